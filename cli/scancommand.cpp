#include "scancommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

void ScanCommand::start()
{
    if (!openLine()) {
        done(ExitFailed);
        return;
    }
    m_scan = std::make_unique<StationScan>(m_session.transaction(), timing(0, probeMarginMs), timing());
    connect(m_scan.get(), &StationScan::progress, this, [this](int asked, int total) {
        m_console.progress(tr("扫描中：已询问 %1/%2 个站").arg(asked).arg(total));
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
    if (station.doubtful)
        m_console.print(tr("站 %1：有应答，但线路出错，重读的结果每次都不同").arg(station.station));
    else if (station.channels >= 0)
        m_console.print(tr("站 %1：%2 个通道").arg(station.station).arg(station.channels));
    else
        m_console.print(tr("站 %1：有应答，但不给出通道数（异常码 %2）")
                            .arg(station.station)
                            .arg(exceptionCode(station.exception)));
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
        m_console.error(tr("扫描时串口 %1 连接中断：%2").arg(m_session.portText(), m_session.error()));
        done(ExitFailed);
        return;
    }
    if (m_scan->stop() == LineStop::Cancelled) {
        m_console.error(tr("%1 的扫描已取消").arg(m_session.portText()));
        done(ExitFailed);
        return;
    }
    const QList<StationFound> &found = m_scan->found();
    if (std::any_of(found.cbegin(), found.cend(), [](const StationFound &f) { return f.doubtful; })) {
        m_console.error(tr("%1 上的线路出错，有的站读到的值不可信").arg(m_session.portText()));
        done(ExitFailed);
        return;
    }
    if (found.isEmpty()) {
        m_console.error(tr("%1 上没有控制器以 %2 波特应答").arg(m_session.portText()).arg(m_options.baud));
        done(ExitFailed);
        return;
    }
    done(ExitOk);
}
