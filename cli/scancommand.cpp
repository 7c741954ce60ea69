#include "scancommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

void ScanCommand::start()
{
    if (!openLine()) {
        done(ExitFailed);
        return;
    }
    // Station 0 first, which every controller answers: how soon the line
    // answers sizes the wait at each station (unless --timeout fixes it).
    m_probe = std::make_unique<StationZeroProbe>(m_session.transaction(), timing(0));
    connect(m_probe.get(), &StationZeroProbe::finished, this, &ScanCommand::scanStations);
    m_probe->start();
}

void ScanCommand::scanStations()
{
    if (m_probe->result().kind == ZeroProbe::Lost) {
        m_console.error(tr("扫描时串口 %1 连接中断：%2").arg(m_session.portText(), m_session.error()));
        done(ExitFailed);
        return;
    }
    const LineTiming usual = timing(0, LineTiming::probeMarginMs);
    const LineTiming probe = m_options.timeoutMs > 0 ? usual : scanProbeTiming(m_probe->result(), usual);
    m_scan = std::make_unique<StationScan>(m_session.transaction(), probe, timing());
    connect(m_scan.get(), &StationScan::progress, this, [this](int asked, int total) {
        m_console.progress(tr("扫描中：已询问 %1/%2 个站").arg(asked).arg(total));
    });
    connect(m_scan.get(), &StationScan::stationFound, this, &ScanCommand::found);
    connect(m_scan.get(), &StationScan::finished, this, &ScanCommand::scanned);
    m_scan->start(m_options.scanStations);
}

void ScanCommand::cancel()
{
    if (m_scan) {
        m_scan->cancel();
        return;
    }
    if (m_probe) {
        // The probe's one request ends on its own; no scan follows it.
        disconnect(m_probe.get(), nullptr, this, nullptr);
        connect(m_probe.get(), &StationZeroProbe::finished, this, [this] {
            m_console.error(tr("%1 的扫描已取消").arg(m_session.portText()));
            done(ExitFailed);
        });
    }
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
            entry.insert(QStringLiteral("response_ms"),
                         station.responseMs >= 0 ? QJsonValue(std::round(station.responseMs * 10) / 10) : QJsonValue());
            array.append(entry);
        }
        QJsonArray garbled;
        for (const int station : m_scan->garbledStations())
            garbled.append(station);
        m_console.write(jsonText(QJsonDocument(QJsonObject{{QStringLiteral("stations"), array},
                                                  {QStringLiteral("lost_requests"), m_scan->lostRequests()},
                                                  {QStringLiteral("may_be_incomplete"), m_scan->mayBeIncomplete()},
                                                  {QStringLiteral("garbled"), garbled}})));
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
    reportScanDoubts(m_scan->garbledStations(), m_scan->mayBeIncomplete(), m_scan->lostRequests());
    if (std::any_of(found.cbegin(), found.cend(), [](const StationFound &f) { return f.doubtful; })) {
        m_console.error(tr("%1 上的线路出错，有的站读到的值不可信").arg(m_session.portText()));
        done(ExitFailed);
        return;
    }
    if (found.isEmpty()) {
        QString cause;
        switch (m_probe->result().kind) {
        case ZeroProbe::Answered:
            cause = tr("站 0 有控制器应答，它的站地址是 %1，不在所询问的站中").arg(m_probe->result().address);
            break;
        case ZeroProbe::Garbled:
            cause = tr("有设备应答，但它的帧无法读出：波特率不对、有干扰，或 A、B 线接反");
            break;
        case ZeroProbe::Silent:
        case ZeroProbe::Lost:
            cause = tr("没有收到一个字节：请检查控制器的电源和接线、A 和 B 线是否接反、转换器，"
                       "以及波特率（qv27ctl find 会逐个尝试）");
            break;
        }
        m_console.error(tr("%1 上没有控制器以 %2 波特应答：%3").arg(m_session.portText()).arg(m_options.baud).arg(cause));
        done(ExitFailed);
        return;
    }
    done(ExitOk);
}
