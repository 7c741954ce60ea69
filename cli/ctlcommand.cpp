/*
 * Holds what every qv27ctl command shares: opening the line, the exchange log, a reader of whole
 * controllers, the reply timing, and the sentences said when a read stops or is refused. A
 * command's start calls openLine or openReader and ends by calling done, which clears progress,
 * prints --stats if the line was opened, and emits finished from the event loop. For a silent
 * station, silenceCause runs a nested event loop that asks station 0 and turns what comes back
 * into a likely cause.
 */
#include "ctlcommand.h"

#include "backup.h"
#include "exchangelog.h"
#include "exchangemeaning.h"
#include "linestatistics.h"
#include "registerreader.h"
#include "settingtable.h"
#include "stationzeroprobe.h"

#include <QEventLoop>

#include <QCoreApplication>
#include <QTimer>

CtlCommand::CtlCommand(const CtlOptions &options, Console &console, QObject *parent)
    : QObject(parent), m_options(options), m_console(console)
{
}

CtlCommand::~CtlCommand() = default;

bool CtlCommand::openLine(qint32 baud)
{
    // A baud of zero or less falls back to --baud; m_opened later lets done print statistics.
    if (m_session.open(m_options.port, baud > 0 ? baud : m_options.baud)) {
        m_opened = true;
        if (!m_options.noLog)
            startExchangeLog();
        return true;
    }
    m_console.error(tr("无法打开串口 %1：%2").arg(m_options.port, m_session.error()));
    return false;
}

bool CtlCommand::openReader(std::function<void()> finished)
{
    if (!openLine())
        return false;
    // The reader works through the session's transaction, so it can only be made once the line is
    // open.
    m_reader = std::make_unique<RegisterReader>(m_session.transaction(), timing());
    RegisterReader *r = m_reader.get();
    // The reader is captured so the text names whichever station it is reading at the time.
    connect(r, &RegisterReader::progress, this, [this, r](int read, int total) {
        m_console.progress(tr("站 %1：正在读取寄存器 %2/%3").arg(r->station()).arg(read).arg(total));
    });
    connect(r, &RegisterReader::finished, this, std::move(finished));
    return true;
}

void CtlCommand::cancel()
{
    if (m_reader)
        m_reader->cancel();
}

void CtlCommand::startExchangeLog()
{
    // One log per command: a second call keeps the first log and does not attach again.
    if (m_log)
        return;
    m_log = std::make_unique<ExchangeLog>(QStringLiteral("qv27ctl"));
    m_log->removeOldFiles();
    m_log->setPortText(m_options.port.trimmed());
    m_log->setDescribe(describeExchange);
    // Attached last, once the port text and the describer are set, so every recorded exchange has
    // both.
    m_log->attach(m_session.transaction());
    // Said once; the command goes on without a log.
    connect(m_log.get(), &ExchangeLog::unavailable, this, [this](const QString &message) { m_console.error(message); });
}

LineTiming CtlCommand::timing(int retries, int marginMs) const
{
    // A --timeout above zero overrides everything; zero lets the wait follow the kind of port.
    if (m_options.timeoutMs > 0)
        return LineTiming::fixed(m_options.timeoutMs, retries);
    return LineTiming::forPort(m_session.isNetwork(), retries, marginMs);
}

QString CtlCommand::place(int station) const
{
    // arg(station) fills %1 and arg(portText) fills %2, whatever their order in the text.
    return tr("%2 上的站 %1").arg(station).arg(m_session.portText());
}

QString CtlCommand::stopSentence(int station, LineStop stop, quint16 reg, int tries)
{
    switch (stop) {
    case LineStop::None:
        break;
    case LineStop::Silent: {
        const QString sentence = tr("%1 没有应答（%2，已试 %3 次）")
                                     .arg(place(station), registerName(reg))
                                     .arg(tries > 0 ? tries : timing().retries + 1);
        const QString cause = silenceCause(station);
        return cause.isEmpty() ? sentence : tr("%1：%2").arg(sentence, cause);
    }
    case LineStop::Lost:
        return tr("串口 %1 在询问%2 的 %3 时中断：%4")
            .arg(m_session.portText(), tr("站 %1").arg(station), registerName(reg), m_session.error());
    case LineStop::Cancelled:
        return tr("已取消；%1 保持上面所示的状态").arg(place(station));
    case LineStop::Doubtful:
        return tr("%1 的应答不可信：线路出错，重读 %2 的结果每次都不同").arg(place(station), registerName(reg));
    }
    return {};
}

QString CtlCommand::silenceCause(int station)
{
    // No cause when nothing was ever sent on the line or station 0 is not to be asked.
    if (!m_session.transaction().statistics().sent || !m_askStationZero)
        return {};
    // A nested loop: the sentence is wanted now, and the command has
    // finished its own work on the line.
    StationZeroProbe probe(m_session.transaction(), timing(0));
    QEventLoop loop;
    connect(&probe, &StationZeroProbe::finished, &loop, &QEventLoop::quit);
    probe.start();
    loop.exec();
    const ZeroProbe &found = probe.result();
    switch (found.kind) {
    case ZeroProbe::Answered:
        // Asked of station 5 and answered with address 7, the sentence names 7; when station 0
        // itself was asked, any address fits.
        if (found.address != station && station != 0)
            return tr("站 0 有控制器应答，它的站地址是 %1，不是 %2").arg(found.address).arg(station);
        return tr("站 0 有应答，线路是通的：控制器可能正忙，或这些寄存器不应答");
    case ZeroProbe::Garbled:
        return tr("站 0 有应答，但它的帧无法读出：几个控制器同时应答，或波特率不对、有干扰、A、B 线接反");
    case ZeroProbe::Silent:
        return tr("没有收到一个字节：请检查控制器的电源和接线、A 和 B 线是否接反、转换器，"
                  "以及波特率（qv27ctl find 会逐个尝试）");
    // A lost line gives no cause; the stop sentence already says so.
    case ZeroProbe::Lost:
        break;
    }
    return {};
}

QString CtlCommand::refusalSentence(int station, quint16 reg, int code) const
{
    return tr("%1 拒绝读取 %2（异常码 %3）").arg(place(station), registerName(reg)).arg(exceptionCode(code));
}

QString CtlCommand::readFailure(const RegisterRead &read, int station)
{
    // A stop outranks refusals; refused is a map, so firstKey is its lowest register and first()
    // that register's code.
    if (read.stop != LineStop::None)
        return stopSentence(station, read.stop, read.stoppedAt, read.stoppedTries);
    if (!read.refused.isEmpty())
        return refusalSentence(station, read.refused.firstKey(), read.refused.first());
    return {};
}

void CtlCommand::reportScanDoubts(const QList<int> &garbled, bool mayBeIncomplete, int lostRequests)
{
    for (const int station : garbled)
        m_console.error(tr("站 %1 每次应答都无法读出，而其他站应答正常：可能有两个控制器使用同一个站地址 %1").arg(station));
    if (mayBeIncomplete)
        m_console.error(tr("线路丢失了 %1 个请求：列表可能不全（无应答的站已各问过两次）").arg(lostRequests));
}

void CtlCommand::done(int exitCode)
{
    m_console.endProgress();
    if (m_options.stats && m_opened)
        m_console.report(statisticsLine(m_session.transaction().statistics()));
    // The signal is emitted on a later turn of the event loop, after the current call has
    // returned.
    QTimer::singleShot(0, this, [this, exitCode] { emit finished(exitCode); });
}

QString registerName(quint16 reg)
{
    const SettingAt at = settingAt(reg);
    if (!at.isValid())
        return QCoreApplication::translate("CtlCommand", "寄存器 %1").arg(reg);
    return QCoreApplication::translate("CtlCommand", "%1（寄存器 %2）").arg(settingLabel(at)).arg(reg);
}

QString exceptionCode(int code)
{
    // Width 2, base 10, padded with '0': 2 gives "02", 11 gives "11".
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}
