#include "scancommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void ScanCommand::start()
{
    if (!openLine()) {
        done(ExitFailed);
        return;
    }
    m_scan = std::make_unique<StationScan>(m_session.transaction(), timing(0, probeMarginMs), timing());
    connect(m_scan.get(), &StationScan::progress, this, [this](int asked, int total) {
        m_console.progress(tr("scanning: %1/%2 stations asked").arg(asked).arg(total));
    });
    connect(m_scan.get(), &StationScan::stationFound, this, &ScanCommand::found);
    connect(m_scan.get(), &StationScan::finished, this, &ScanCommand::scanned);
    m_scan->start(m_options.scanStations);
}

void ScanCommand::cancel()
{
    if (m_scan)
        m_scan->cancel();
}

void ScanCommand::found(const StationFound &station)
{
    if (m_options.json)
        return;
    if (station.channels >= 0)
        m_console.print(tr("station %1: %2 channels").arg(station.station).arg(station.channels));
    else
        m_console.print(tr("station %1: answers, but not with its channel count (exception %2)")
                            .arg(station.station)
                            .arg(station.exception, 2, 10, QLatin1Char('0')));
}

void ScanCommand::scanned()
{
    m_console.endProgress();
    if (m_options.json) {
        QJsonArray array;
        for (const StationFound &station : m_scan->found()) {
            QJsonObject entry{{QStringLiteral("station"), station.station}};
            entry.insert(QStringLiteral("channels"), station.channels >= 0 ? QJsonValue(station.channels) : QJsonValue());
            array.append(entry);
        }
        m_console.write(QJsonDocument(array).toJson());
    }
    if (m_scan->stop() == LineStop::Lost) {
        m_console.error(tr("port %1 was lost during the scan: %2").arg(m_session.portText(), m_session.error()));
        done(ExitFailed);
        return;
    }
    if (m_scan->stop() == LineStop::Cancelled) {
        m_console.error(tr("scan of %1 cancelled").arg(m_session.portText()));
        done(ExitFailed);
        return;
    }
    if (m_scan->found().isEmpty()) {
        m_console.error(tr("no controller answered on %1 at %2 baud").arg(m_session.portText()).arg(m_options.baud));
        done(ExitFailed);
        return;
    }
    done(ExitOk);
}
