/*
 * Loads the design into a map from register to wanted value, opens the line, and lets BusCheck
 * read each listed station and compare it with that map, showing per-station progress. When
 * BusCheck finishes, checked() reports stations that were silent or unreadable, prints text or
 * JSON, and picks the exit code. Results follow the order of m_options.stations. A check that
 * stops early leaves later stations without a result, and the text output lists those as not
 * asked.
 */
#include "checkcommand.h"

#include "designoutput.h"
#include "settingtext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

void CheckCommand::start()
{
    // The design is read whole before the port is opened.
    const std::optional<BusDesign> bus =
        loadBusDesign(m_options.design, DesignScope{m_options.includeProbes}, m_console,
                      tr("%1 只有每站各自的参数（%2），没有可比较的；未发送任何请求"));
    if (!bus) {
        done(ExitFailed);
        return;
    }
    // The design is kept beside the target map after loadBusDesign succeeds; nothing is sent to
    // the bus until this point.
    m_design = bus->design;
    m_target = bus->target;
    if (!openLine()) {
        done(ExitFailed);
        return;
    }
    m_askStationZero = m_options.stations.size() == 1;
    m_check = std::make_unique<BusCheck>(m_session.transaction(), timing());
    connect(m_check.get(), &BusCheck::stationStarted, this, [this](int station) {
        m_console.progress(tr("站 %1：正在读取寄存器 %2/%3").arg(station).arg(0).arg(m_target.size()));
    });
    // The station being read is the one after those already finished, so results().size() indexes
    // m_options.stations. With stations 1,4,7 and one result, the progress line names station 4.
    connect(m_check.get(), &BusCheck::stationRead, this, [this](int read, int total) {
        m_console.progress(tr("站 %1：正在读取寄存器 %2/%3")
                               .arg(m_options.stations.value(m_check->results().size()))
                               .arg(read)
                               .arg(total));
    });
    connect(m_check.get(), &BusCheck::finished, this, &CheckCommand::checked);
    m_check->start(m_options.stations, m_target);
}

void CheckCommand::cancel()
{
    if (m_check)
        m_check->cancel();
}

void CheckCommand::checked()
{
    m_console.endProgress();
    // A line stop fails the run even when every station that answered matched the design.
    bool failed = m_check->stop() != LineStop::None;
    bool differs = false;
    for (const StationCheck &check : m_check->results()) {
        if (check.state == StationCheck::Silent || check.state == StationCheck::Failed) {
            failed = true;
            m_console.error(readFailure(check.read, check.station));
        }
        differs = differs || check.state == StationCheck::Differs;
    }
    if (m_options.json)
        printJson();
    else
        printText();
    // Failure wins over differences: one silent station and one differing station exit with
    // ExitFailed, not ExitDiffer.
    done(failed ? ExitFailed : differs ? ExitDiffer : ExitOk);
}

void CheckCommand::printText()
{
    const QList<StationCheck> &results = m_check->results();
    for (const StationCheck &check : results) {
        switch (check.state) {
        case StationCheck::Same:
            m_console.print(tr("站 %1：与设计一致").arg(check.station));
            break;
        case StationCheck::Differs:
            m_console.print(tr("站 %1：%n 项不同", nullptr, int(check.differences.size())).arg(check.station));
            break;
        case StationCheck::Silent:
            m_console.print(tr("站 %1：无应答").arg(check.station));
            break;
        case StationCheck::Failed:
            m_console.print(tr("站 %1：未能读出").arg(check.station));
            break;
        }
    }
    // Stations beyond the results were never reached. With stations 1,4,7 and two results, station
    // 7 is printed as not asked.
    for (int station : m_options.stations.mid(results.size()))
        m_console.print(tr("站 %1：未询问").arg(station));

    // One line per setting, in the setting table's order, naming every
    // station that differs in it.
    QList<SettingAt> order;
    // Keyed by the setting's first register, so each setting and index gets one line. The separate
    // order list keeps allSettings() order, which iterating the QMap by register number would not
    // guarantee.
    QMap<quint16, QStringList> byFirstRegister;
    for (const SettingAt &at : allSettings()) {
        const quint16 first = settingRegisters(*at.setting, at.index).first();
        for (const StationCheck &check : results)
            for (const SettingDifference &difference : check.differences)
                if (difference.at == at) {
                    if (!byFirstRegister.contains(first))
                        order.append(at);
                    byFirstRegister[first].append(
                        tr("站 %1 为 %2").arg(check.station).arg(settingText(at, check.read.values, ValueNotation::File)));
                }
    }
    if (order.isEmpty())
        return;
    m_console.print(QString());
    for (const SettingAt &at : order) {
        const quint16 first = settingRegisters(*at.setting, at.index).first();
        m_console.print(tr("%1：设计为 %2；%3")
                            .arg(settingLabel(at), settingText(at, m_target, ValueNotation::File),
                                 byFirstRegister.value(first).join(tr("，"))));
    }
}

void CheckCommand::printJson()
{
    QJsonArray stations;
    for (const StationCheck &check : m_check->results()) {
        // The array is indexed by check.state, so its order must match StationCheck's state
        // values.
        static const char *const states[] = {"same", "differs", "silent", "failed"};
        QJsonArray differences;
        for (const SettingDifference &difference : check.differences)
            differences.append(differenceJson(difference, m_target, check.read.values));
        stations.append(QJsonObject{{QStringLiteral("station"), check.station},
                                    {QStringLiteral("state"), QString::fromLatin1(states[check.state])},
                                    {QStringLiteral("differences"), differences}});
    }
    m_console.write(QJsonDocument(stations).toJson());
}
