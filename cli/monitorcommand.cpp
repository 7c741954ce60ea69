#include "monitorcommand.h"

#include "heardtext.h"

#include <QDateTime>
#include <QJsonDocument>

void MonitorCommand::start()
{
    QString error;
    if (!m_listener.open(m_options.port, m_options.baud, &error)) {
        m_console.error(tr("无法打开串口 %1：%2").arg(m_options.port, error));
        done(ExitFailed);
        return;
    }
    if (!m_options.pcap.isEmpty()) {
        if (!m_pcap.open(m_options.pcap, &error)) {
            m_console.error(tr("无法写入 %1：%2").arg(m_options.pcap, error));
            done(ExitFailed);
            return;
        }
        m_writingPcap = true;
    }
    connect(&m_listener, &BusListener::exchangeHeard, this, &MonitorCommand::heard);
    connect(&m_listener, &BusListener::frameHeard, this, &MonitorCommand::frame);
    connect(&m_listener, &BusListener::lost, this, [this](const QString &description) {
        m_console.error(tr("串口 %1 连接中断：%2").arg(m_options.port, description));
        finish();
    });
    m_console.note(tr("正在监听 %1（%2 波特），只听不发；Ctrl-C 停止").arg(m_options.port).arg(m_options.baud));
    if (m_options.durationS > 0) {
        m_duration.setSingleShot(true);
        connect(&m_duration, &QTimer::timeout, this, &MonitorCommand::finish);
        m_duration.start(m_options.durationS * 1000);
    }
}

void MonitorCommand::cancel()
{
    finish();
}

void MonitorCommand::frame(const HeardFrame &frame)
{
    if (m_writingPcap && !m_pcap.write(frame.bytes, QDateTime::currentMSecsSinceEpoch() * 1000)) {
        m_console.error(tr("无法写入 %1").arg(m_options.pcap));
        m_writingPcap = false;
    }
}

void MonitorCommand::heard(const HeardExchange &exchange)
{
    const int station = exchange.station();
    Counts &counts = m_stations[station];
    for (Counts *c : {&m_total, &counts}) {
        c->exchanges += exchange.kind != HeardExchange::Lone;
        c->noReply += exchange.kind == HeardExchange::NoReply;
        c->spoilt += exchange.spoilt();
    }
    if (m_options.logQuery.station && *m_options.logQuery.station != station)
        return;
    if (m_options.logQuery.writesOnly && !exchange.isWrite())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    if (m_options.json)
        m_console.write(QJsonDocument(heardJson(now, exchange)).toJson(QJsonDocument::Compact) + '\n');
    else
        m_console.print(heardLine(now, exchange));
}

void MonitorCommand::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_duration.stop();
    m_listener.stop();
    m_pcap.close();
    m_console.report(tr("%1 次交换，%2 个坏帧，%3 次无应答").arg(m_total.exchanges).arg(m_total.spoilt).arg(m_total.noReply));
    for (auto it = m_stations.cbegin(); it != m_stations.cend(); ++it)
        m_console.report(tr("站 %1：%2 次交换，%3 个坏帧，%4 次无应答")
                             .arg(it.key())
                             .arg(it->exchanges)
                             .arg(it->spoilt)
                             .arg(it->noReply));
    done(ExitOk);
}
