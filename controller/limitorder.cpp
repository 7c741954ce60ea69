/*
 * Checks each channel's limits in a register map and words a warning for each pair in the wrong
 * order.
 */
#include "limitorder.h"

#include "registers.h"
#include "settingtable.h"
#include "settingtext.h"

#include <QCoreApplication>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(LimitOrder)
};

} // namespace

QStringList limitOrderWarnings(const QMap<quint16, quint16> &values)
{
    const Setting *upper = findSetting(QStringLiteral("upper_limit"));
    const Setting *lower = findSetting(QStringLiteral("lower_limit"));
    QStringList warnings;
    for (int channel = 1; channel <= channelCount; ++channel) {
        const quint16 upperReg = quint16(Register::upperLimitBase + channel);
        const quint16 lowerReg = quint16(Register::lowerLimitBase + channel);
        // A channel is checked only when both of its limits are in the map.
        if (!values.contains(upperReg) || !values.contains(lowerReg))
            continue;
        // The values are compared as signed 16-bit numbers, so 0xFFFF counts as -1. Equal limits
        // give no warning.
        if (qint16(values.value(upperReg)) >= qint16(values.value(lowerReg)))
            continue;
        warnings.append(Text::tr("通道 %1：upper_limit %2 低于 lower_limit %3。控制器的手册没有规定两者的大小，控制器照写入的值保存；"
                                 "这个通道在任何温度下都会报警")
                            .arg(channel)
                            .arg(settingText({upper, channel}, values, ValueNotation::File),
                                 settingText({lower, channel}, values, ValueNotation::File)));
    }
    return warnings;
}
