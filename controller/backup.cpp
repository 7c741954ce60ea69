#include "backup.h"

#include "settingvalue.h"

#include <QCoreApplication>
#include <QStringList>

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

QString settingText(const SettingAt &at, const QMap<quint16, quint16> &values)
{
    const QList<quint16> held = registerValuesOf(at, values);
    if (held.size() != settingRegisters(*at.setting, at.index).size())
        return QStringLiteral("?");
    if (const std::optional<QJsonValue> value = settingValue(*at.setting, held))
        return settingValueText(*value);
    QStringList raw;
    for (quint16 reg : held)
        raw.append(QString::number(reg));
    return QCoreApplication::translate("Backup", "寄存器值 %1").arg(raw.join(QLatin1Char(' ')));
}

QString settingLabel(const SettingAt &at)
{
    const QString key = QString::fromLatin1(at.setting->key);
    switch (at.setting->scope) {
    case SettingScope::Device:
        return key;
    case SettingScope::Channel:
        return QCoreApplication::translate("Backup", "通道 %1 %2").arg(at.index).arg(key);
    case SettingScope::IdSlot:
        return QCoreApplication::translate("Backup", "%1 槽位 %2").arg(key).arg(at.index);
    }
    return key;
}
