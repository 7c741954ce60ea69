#include "getcommand.h"

#include "backup.h"
#include "settingvalue.h"

#include <QJsonDocument>
#include <QJsonObject>

void GetCommand::start()
{
    if (!openLine()) {
        done(ExitFailed);
        return;
    }
    m_reader = std::make_unique<RegisterReader>(m_session.transaction(), timing());
    connect(m_reader.get(), &RegisterReader::finished, this, &GetCommand::read);
    m_reader->start(quint8(m_options.station()), settingRegisters(*m_options.setting, m_options.index));
}

void GetCommand::read()
{
    const RegisterRead &result = m_reader->result();
    if (const QString failure = readFailure(result, m_options.station()); !failure.isEmpty()) {
        m_console.error(failure);
        done(ExitFailed);
        return;
    }
    const SettingAt at{m_options.setting, m_options.index};
    const std::optional<QJsonValue> value = settingValueOf(at, result.values);
    if (!value) {
        m_console.error(tr("%1 的 %3 为 %2，超出范围 %4")
                            .arg(place(m_options.station()), settingText(at, result.values, ValueNotation::File), settingLabel(at),
                                 settingRangeText(*at.setting, ValueNotation::File)));
        done(ExitFailed);
        return;
    }
    if (!m_options.json) {
        m_console.print(settingText(at, result.values, ValueNotation::File));
        done(ExitOk);
        return;
    }
    QJsonObject object{{QStringLiteral("station"), m_options.station()},
                       {QStringLiteral("setting"), QString::fromLatin1(at.setting->key)},
                       {QStringLiteral("value"), *value}};
    if (at.setting->scope == SettingScope::Channel)
        object.insert(QStringLiteral("channel"), at.index);
    else if (at.setting->scope == SettingScope::IdSlot)
        object.insert(QStringLiteral("slot"), at.index);
    if (*at.setting->unit)
        object.insert(QStringLiteral("unit"), QString::fromUtf8(at.setting->unit));
    m_console.write(jsonText(QJsonDocument(object)));
    done(ExitOk);
}
