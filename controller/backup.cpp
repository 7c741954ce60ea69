#include "backup.h"

#include "settingvalue.h"


QList<quint16> registerValuesOf(const SettingAt &at, const QMap<quint16, quint16> &values)
{
    QList<quint16> regs;
    for (quint16 reg : settingRegisters(*at.setting, at.index))
        if (values.contains(reg))
            regs.append(values.value(reg));
    return regs;
}

std::optional<QJsonValue> settingValueOf(const SettingAt &at, const QMap<quint16, quint16> &values)
{
    const QList<quint16> regs = registerValuesOf(at, values);
    if (regs.size() != settingRegisters(*at.setting, at.index).size())
        return std::nullopt;
    return settingValue(*at.setting, regs);
}

QList<quint16> Backup::registersOf(const SettingAt &at) const
{
    return registerValuesOf(at, values);
}

std::optional<QJsonValue> Backup::valueOf(const SettingAt &at) const
{
    return settingValueOf(at, values);
}

bool Backup::isComplete() const
{
    for (quint16 reg : backupRegisters())
        if (!values.contains(reg))
            return false;
    return true;
}

std::optional<int> channelsInUse(const QMap<quint16, quint16> &values)
{
    const std::optional<QJsonValue> count = settingValueOf({findSetting(QStringLiteral("channels")), 0}, values);
    return count ? std::optional<int>(count->toInt()) : std::nullopt;
}
