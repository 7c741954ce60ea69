#include "settingdifference.h"

QList<SettingDifference> settingDifferences(const QMap<quint16, quint16> &before,
                                            const QMap<quint16, quint16> &after)
{
    QList<SettingDifference> differences;
    for (const SettingAt &at : allSettings()) {
        const QList<quint16> regs = settingRegisters(*at.setting, at.index);
        bool whole = true;
        QList<quint16> differing;
        for (quint16 reg : regs) {
            whole = whole && after.contains(reg);
            if (after.contains(reg) && (!before.contains(reg) || before.value(reg) != after.value(reg)))
                differing.append(reg);
        }
        if (whole && !differing.isEmpty())
            differences.append({at, differing});
    }
    return differences;
}
