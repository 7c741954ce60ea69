#include "exchangemeaning.h"

#include "monitortext.h"
#include "registers.h"
#include "requestframes.h"
#include "settingtable.h"
#include "settingtext.h"

#include <QCoreApplication>
#include <QList>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ExchangeMeaning)
};

// The registers a person knows by name besides the settings of a backup:
// live readings and actions.
QString liveName(quint16 reg)
{
    if (reg == Register::eeprom)
        return Text::tr("探头EEPROM");
    if (reg == Register::relayTest)
        return Text::tr("继电器动作测试");
    if (reg >= Register::probeId && reg < Register::probeId + idByteCount)
        return Text::tr("探头ID号");
    return {};
}

// "通道 7 上限值", "通信地址", "表内ID号 2"; empty for an unknown register.
QString placeName(quint16 reg)
{
    const SettingAt at = settingAt(reg);
    if (!at.isValid())
        return liveName(reg);
    const QString name = settingName(*at.setting);
    switch (at.setting->scope) {
    case SettingScope::Device: return name;
    case SettingScope::Channel: return Text::tr("通道 %1 %2").arg(QString::number(at.index), name);
    case SettingScope::IdSlot: return QStringLiteral("%1 %2").arg(name, QString::number(at.index));
    }
    return name;
}

// The value of the registers from `first` on, when they make up exactly one
// setting of one channel or slot; empty otherwise.
QString valueOf(quint16 first, const QList<quint16> &values)
{
    const SettingAt at = settingAt(first);
    if (!at.isValid()) {
        if (first == Register::eeprom && values.size() == 1)
            return QString::number(values.first());
        return {};
    }
    // A setting's registers are consecutive: it starts at `first` and must
    // end with the values.
    const QList<quint16> regs = settingRegisters(*at.setting, at.index);
    if (regs.first() != first || regs.size() != values.size())
        return {};
    return settingValueText(*at.setting, values, ValueNotation::File).value_or(QString());
}

QList<quint16> wordsFrom(const QByteArray &bytes, qsizetype at, qsizetype count)
{
    QList<quint16> words;
    for (qsizetype i = 0; i < count && at + 2 * i + 1 < bytes.size(); ++i)
        words.append(wordAt(bytes, at + 2 * i));
    return words;
}

// "通道 1–50 上限值" when every register of the block is the same setting
// of consecutive channels.
QString blockName(quint16 first, int count)
{
    const SettingAt from = settingAt(first);
    const SettingAt to = settingAt(quint16(first + count - 1));
    if (count > 1 && from.isValid() && to.isValid() && from.setting == to.setting
        && from.setting->scope == SettingScope::Channel)
        return Text::tr("通道 %1–%2 %3")
            .arg(QString::number(from.index), QString::number(to.index), settingName(*from.setting));
    const quint16 last = quint16(first + count - 1);
    const QString name = placeName(first);
    if (count == 1)
        return name.isEmpty() ? Text::tr("寄存器 %1").arg(first) : name;
    const QString lastName = placeName(last);
    if (name.isEmpty() || lastName.isEmpty())
        return Text::tr("寄存器 %1–%2").arg(first).arg(last);
    return Text::tr("寄存器 %1–%2（%3 至 %4）").arg(first).arg(last).arg(name, lastName);
}

} // namespace

QString describeExchange(const QByteArray &request, const QByteArray &reply)
{
    if (request.size() < 8)
        return {};
    if (reply.size() >= 5 && (quint8(reply[1]) & 0x80))
        return Text::tr("异常应答 %1 %2").arg(hexByteText(quint8(reply[2])), exceptionWords(quint8(reply[2])));

    const quint8 function = quint8(request[1]);
    const quint16 first = wordAt(request, 2);
    switch (function) {
    case 3: {
        const int count = wordAt(request, 4);
        const QString name = blockName(first, count);
        if (reply.size() < 5 + 2 * count)
            return Text::tr("读取%1").arg(name);
        const QString value = valueOf(first, wordsFrom(reply, 3, count));
        return value.isEmpty() ? Text::tr("读取%1").arg(name) : QStringLiteral("%1 = %2").arg(name, value);
    }
    case 6: {
        const QString value = valueOf(first, {wordAt(request, 4)});
        const QString name = placeName(first);
        if (name.isEmpty())
            return Text::tr("写入寄存器 %1 = %2").arg(first).arg(wordAt(request, 4));
        return Text::tr("设置%1 = %2").arg(name, value.isEmpty() ? QString::number(wordAt(request, 4)) : value);
    }
    case 16: {
        const int count = wordAt(request, 4);
        const QList<quint16> values = wordsFrom(request, 7, count);
        // One setting of one slot (an ID), or the same value into a block
        // of channels (ALL SET).
        const QString whole = valueOf(first, values);
        if (!whole.isEmpty())
            return Text::tr("设置%1 = %2").arg(placeName(first), whole);
        if (values.size() == count && count > 1 && values.count(values.first()) == count) {
            const QString one = valueOf(first, {values.first()});
            if (!one.isEmpty())
                return Text::tr("设置%1 = %2").arg(blockName(first, count), one);
        }
        return Text::tr("写入%1").arg(blockName(first, count));
    }
    default:
        return {};
    }
}
