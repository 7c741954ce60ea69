#include "monitorcommand.h"

#include "heardtext.h"

#include <QJsonDocument>

#include <utility>

void MonitorCommand::start()
{
    QString error;
    if (!m_options.pcap.isEmpty() && !m_pcap.open(m_options.pcap, &error)) {
        m_console.error(tr("无法写入 %1：%2").arg(m_options.pcap, error));
        done(ExitFailed);
        return;
    }
    if (!m_listener.open(m_options.port, m_options.baud, &error)) {
        m_console.error(tr("无法打开串口 %1：%2").arg(m_options.port, error));
        done(ExitFailed);
        return;
    }
    m_writingPcap = !m_options.pcap.isEmpty();
    connect(&m_listener, &BusListener::exchangeHeard, this, &MonitorCommand::heard);
    connect(&m_listener, &BusListener::frameHeard, this, &MonitorCommand::frame);
    connect(&m_listener, &BusListener::caughtUp, this, &MonitorCommand::flushLines);
    connect(&m_listener, &BusListener::lost, this, [this](const QString &description) {
        m_console.error(tr("串口 %1 连接中断：%2").arg(m_options.port, description));
        finish(ExitFailed);
    });
    m_console.note(tr("正在监听 %1（%2 波特），只听不发；Ctrl-C 停止").arg(m_options.port).arg(m_options.baud));
    if (m_options.durationS > 0) {
        m_duration.setSingleShot(true);
        connect(&m_duration, &QTimer::timeout, this, [this] { finish(ExitOk); });
        m_duration.start(m_options.durationS * 1000);
    }
}

void MonitorCommand::cancel()
{
    finish(ExitOk);
}

void MonitorCommand::frame(const HeardFrame &frame)
{
    if (!m_writingPcap || m_pcap.write(frame.bytes, m_listener.clock().epochUsecs(frame.atNs), frame.role))
        return;
    // A record that cannot be kept ends the listening, from the event loop:
    // the listener is still handing frames on.
    m_console.error(tr("无法写入 %1：%2").arg(m_options.pcap, m_pcap.errorString()));
    m_writingPcap = false;
    m_pcapFailed = true;
    QTimer::singleShot(0, this, [this] { finish(ExitFailed); });
}

void MonitorCommand::heard(const HeardExchange &exchange)
{
    if (m_finished)
        return;
    const int station = exchange.station();
    Counts &counts = m_stations[station];
    for (Counts *c : {&m_total, &counts}) {
        c->exchanges += exchange.kind != HeardExchange::Lone;
        c->noReply += exchange.kind == HeardExchange::NoReply;
        c->spoilt += exchange.spoilt();
        c->inDoubt += exchange.inDoubt;
    }
    if (m_options.logQuery.station && *m_options.logQuery.station != station)
        return;
    if (m_options.logQuery.writesOnly && !exchange.isWrite())
        return;
    const QString time = m_listener.clock().isoText(exchange.request.atNs);
    if (m_options.json)
        m_lines += jsonText(QJsonDocument(heardJson(time, exchange)));
    else
        m_lines += (heardLine(time, exchange) + QLatin1Char('\n')).toUtf8();
}

void MonitorCommand::flushLines()
{
    // One write for all a read brought, rather than one a line.
    if (!m_lines.isEmpty())
        m_console.write(std::exchange(m_lines, {}));
}

void MonitorCommand::finish(int exitCode)
{
    if (m_finished)
        return;
    // What the listener still holds is said before the summary.
    m_duration.stop();
    m_listener.stop();
    flushLines();
    m_finished = true;
    m_pcap.close();
    if (m_pcapFailed)
        exitCode = ExitFailed;
    m_console.report(tr("%1 次交换，%2 个坏帧，%3 次无应答，%4 次应答存疑")
                         .arg(m_total.exchanges)
                         .arg(m_total.spoilt)
                         .arg(m_total.noReply)
                         .arg(m_total.inDoubt));
    for (auto it = m_stations.cbegin(); it != m_stations.cend(); ++it)
        m_console.report(tr("站 %1：%2 次交换，%3 个坏帧，%4 次无应答，%5 次应答存疑")
                             .arg(it.key())
                             .arg(it->exchanges)
                             .arg(it->spoilt)
                             .arg(it->noReply)
                             .arg(it->inDoubt));
    done(exitCode);
}
