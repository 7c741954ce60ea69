#include "restorerow.h"

#include "ctlcommand.h"
#include "settingtext.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The words are restore's, and stay in its context.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(RestoreCommand)
};

} // namespace

RestoreRow restoreRow(const RestoreResult &result, const SettingDifference &difference)
{
    const RegisterWrite &write = result.write;
    const bool heldBack = std::any_of(result.heldBack.begin(), result.heldBack.end(),
                                      [&](const SettingDifference &d) { return d.at == difference.at; });
    if (heldBack)
        return {RestoreRow::HeldBack, Text::tr("否：需要 --include-address")};
    const QList<quint16> &regs = difference.registers;
    for (quint16 reg : regs)
        if (write.refused.contains(reg))
            return {RestoreRow::Refused,
                    Text::tr("否：被拒绝（异常码 %1）").arg(exceptionCode(write.refused.value(reg)))};
    if (write.verified(regs))
        return {RestoreRow::Verified, Text::tr("是")};
    if (std::any_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.unanswered.contains(reg); }))
        return {RestoreRow::Unanswered, Text::tr("不明：已发送，无应答")};
    if (!std::all_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.written.contains(reg); }))
        return {RestoreRow::NotWritten, Text::tr("未写入")};
    if (std::all_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.readBack.contains(reg); }))
        return {RestoreRow::Differs,
                Text::tr("否：读回 %1").arg(settingText(difference.at, result.controllerValues(), ValueNotation::File))};
    return {RestoreRow::NotReadBack, Text::tr("已写入，未读回")};
}
