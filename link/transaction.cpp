#include "transaction.h"

#include "crc.h"
#include "monitortext.h"
#include "replyfit.h"
#include "transport.h"

#include <QEventLoop>

#include <algorithm>
#include <limits>

#include <cmath>
#include <utility>

namespace {

// RTU separates frames by 3.5 characters of silence (11 bits each); above
// 19200 baud the protocol fixes it at 1.75 ms. A gateway keeps the serial
// side's silence itself.
qint64 interFrameGapNs(qint32 baudRate)
{
    if (baudRate <= 0)
        return 0;
    if (baudRate > 19200)
        return 1'750'000;
    return qint64(std::ceil(3.5 * 11 * 1e9 / baudRate));
}

QString noReplyLine(int waitMs, bool unframedBytes)
{
    // Bytes came, but no frame: the likeliest causes, said where the
    // technician looks.
    if (unframedBytes)
        return Transaction::tr("无应答（%1 ms）：收到的字节不成帧——波特率不对、有干扰，或 A、B 线接反").arg(waitMs)
               + QStringLiteral("\r\n");
    return Transaction::tr("无应答（%1 ms）").arg(waitMs) + QStringLiteral("\r\n");
}

QString portClosedLine()
{
    return Transaction::tr("串口未打开，请求未发送") + QStringLiteral("\r\n");
}

QString misfitLine(const QString &why)
{
    return Transaction::tr("应答与请求不符（%1），未采用").arg(why) + QStringLiteral("\r\n");
}

QString extraLine()
{
    return Transaction::tr("没有请求在等待应答：重复的应答或他站的帧，未采用") + QStringLiteral("\r\n");
}

QString doubtLine()
{
    return Transaction::tr("应答可能属于不止一个请求，未采用") + QStringLiteral("\r\n");
}

QString strayLine(const QByteArray &bytes)
{
    QString text;
    appendHexText(text, bytes);
    return Transaction::tr("不成帧的字节，已跳过：%1").arg(text) + QStringLiteral("\r\n");
}

QString heldLine(qint64 ms)
{
    return Transaction::tr("等待上一请求的迟到应答（最多 %1 ms）").arg(ms) + QStringLiteral("\r\n");
}

bool allZero(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == '\0'; });
}

// Two requests may own the line together only when their replies cannot be
// taken for each other's: both to stations of their own, and not the same
// one. Station 0 reaches whichever controller is there.
bool shareLine(const Exchange &a, const Exchange &b)
{
    const quint8 sa = quint8(a.frame[0]);
    const quint8 sb = quint8(b.frame[0]);
    return sa != 0 && sb != 0 && sa != sb;
}

QString lateLine(const QByteArray &request)
{
    QString bytes;
    appendHexText(bytes, request);
    return Transaction::tr("以上为此前请求的迟到应答：%1").arg(bytes) + QStringLiteral("\r\n");
}

} // namespace


Transaction::Transaction(Transport &port, QObject *parent) : QObject(parent), m_port(port)
{
    qRegisterMetaType<ExchangeResult>();
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    m_turnaround.setSingleShot(true);
    m_turnaround.setTimerType(Qt::PreciseTimer);
    m_lateTimer.setSingleShot(true);
    m_lateTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &Transaction::deadlinePassed);
    connect(&m_turnaround, &QTimer::timeout, this, &Transaction::startNext);
    connect(&m_lateTimer, &QTimer::timeout, this, &Transaction::closeLateWindows);
    connect(&m_port, &Transport::received, this, &Transaction::handleReceived);
    connect(&m_port, &Transport::lost, this, &Transaction::abandon);
    m_clock.start();
}

Transaction::~Transaction() = default;

void Transaction::SendFrame(QByteArray &frame, qint16 count, qint16 waitMs)
{
    SendFrame(frame, count, waitMs, m_replyKind);
}

void Transaction::SendFrame(QByteArray &frame, qint16 count, qint16 waitMs, ReplyKind kind)
{
    sealFrame(frame);
    if (!m_port.portOpen()) {
        // Said in the monitor, so that the last exchange shown there is not
        // taken for this press's.
        m_replyKind = kind;
        m_monitorText = portClosedLine();
        emit monitorTextChanged(m_monitorText);
        return;
    }
    WaitReply(enqueue({frame, kind, waitMs, true, count}));
}

void Transaction::WaitReply(quint64 id)
{
    // The event loop runs on while the request is held and while it waits:
    // the window stays responsive, and the loop sleeps until an event comes.
    const bool pending = (m_waiting && m_inForce && m_inForce->id == id)
                         || std::any_of(m_held.cbegin(), m_held.cend(), [id](const Pending &p) { return p.id == id; });
    if (!pending)
        return;
    QEventLoop loop;
    m_waiters.append({id, &loop});
    loop.exec();
    m_waiters.removeIf([&loop](const Waiter &w) { return w.loop == &loop; });
}

void Transaction::report(const ExchangeResult &result)
{
    for (const Waiter &waiter : std::as_const(m_waiters))
        if (waiter.id == result.id)
            waiter.loop->quit();
    emit finished(result);
}

quint64 Transaction::submit(Exchange exchange)
{
    sealFrame(exchange.frame);
    return enqueue(std::move(exchange));
}

quint64 Transaction::enqueue(Exchange exchange)
{
    Pending pending{m_nextId++, std::move(exchange), 0};
    if (!m_port.portOpen() || pending.exchange.frame.isEmpty()) {
        const ExchangeResult result = resultOf(pending, ExchangeResult::Dropped, {});
        QTimer::singleShot(0, this, [this, result] { report(result); });
        return pending.id;
    }
    m_held.append(std::move(pending));
    const quint64 id = m_held.last().id;
    if (!m_waiting && !m_turnaround.isActive())
        startNext();
    return id;
}

bool Transaction::withdraw(quint64 id)
{
    const auto it = std::find_if(m_held.begin(), m_held.end(), [id](const Pending &p) { return p.id == id; });
    if (it == m_held.end())
        return false;
    const Pending pending = *it;
    m_held.erase(it);
    report(resultOf(pending, ExchangeResult::Dropped, {}));
    return true;
}

qint32 Transaction::baudRate() const
{
    return m_port.baudRate();
}

int Transaction::waitFor(const Exchange &exchange) const
{
    return exchange.addWireTime ? replyWaitMs(exchange.frame, exchange.waitMs, m_port.baudRate()) : exchange.waitMs;
}

void Transaction::startNext()
{
    while (!m_held.isEmpty() && !m_waiting) {
        const Pending &next = m_held.first();
        if (!mayGo(next)) {
            // Say once why the press seems to do nothing: the line is kept
            // for a reply that may still come.
            if (m_logEnabled && m_heldShown != next.id) {
                m_heldShown = next.id;
                qint64 longest = 0;
                for (const Pending &late : std::as_const(m_late))
                    if (!shareLine(late.exchange, next.exchange))
                        longest = qMax(longest, late.closes.remainingTime());
                appendMonitor(heldLine(longest));
            }
            return;
        }
        // Not before the line has been quiet a frame gap: a controller takes
        // a request that starts sooner for the tail of what it heard last.
        const qint64 quietLeft = silenceLeftNs();
        if (quietLeft > 0) {
            m_turnaround.start(int((quietLeft + 999'999) / 1'000'000));
            return;
        }
        start(m_held.takeFirst());
    }
}

qint64 Transaction::silenceLeftNs() const
{
    return m_quietFromNs + interFrameGapNs(m_port.baudRate()) - m_clock.nsecsElapsed();
}

bool Transaction::mayGo(const Pending &pending) const
{
    return std::all_of(m_late.cbegin(), m_late.cend(),
                       [&pending](const Pending &late) { return shareLine(late.exchange, pending.exchange); });
}

void Transaction::start(const Pending &pending)
{
    if (!m_port.portOpen()) {
        report(resultOf(pending, ExchangeResult::Dropped, {}));
        return;
    }

    m_inForce = pending;
    m_inForce->waitMs = waitFor(pending.exchange);
    m_replyKind = pending.exchange.kind;
    // Bytes left from before that made no frame: a reply spoilt on the way,
    // or bytes around a reply taken (noise, a tail, bytes in the silence).
    if (unframedBytes() && !m_leftoverCounted)
        ++(m_lastAnswered ? m_statistics.stray : m_statistics.spoilt);
    resetBuffer();
    m_replyDone = false;

    // A failed write means the port is gone; the port reports that itself.
    // Nothing went out, so there is nothing to log and no reply to wait for.
    const QByteArray &frame = pending.exchange.frame;
    if (!m_port.output(frame)) {
        report(resultOf(pending, ExchangeResult::Dropped, {}));
        return;
    }
    ++m_statistics.sent;
    m_waiting = true;
    m_lastAnswered = false;
    // The line is busy until the request's last byte has left.
    m_quietFromNs = m_clock.nsecsElapsed() + qint64(wireTimeMs(frame.size(), m_port.baudRate()) * 1e6);
    m_inForce->sentAt.start();
    m_deadline.start(m_inForce->waitMs);

    m_monitorText.clear();
    if (m_logEnabled) {
        const qsizetype shown = pending.exchange.shownBytes < 0 ? frame.size() : pending.exchange.shownBytes;
        m_monitorText = sendLine(frame, shown);
    }
    emit monitorTextChanged(m_monitorText);
}

void Transaction::deadlinePassed()
{
    if (!m_waiting)
        return;
    // The request keeps the line for its late window: a reply still on its
    // way must find it, not the next request.
    Pending late = *m_inForce;
    const quint8 station = quint8(late.exchange.frame[0]);
    m_lateWindow.silent(station);
    late.lateMs = m_lateWindow.windowMs(station);
    late.closes = QDeadlineTimer(late.lateMs, Qt::PreciseTimer);
    late.lastClose = QDeadlineTimer(late.lateMs + LateWindow::maxMs, Qt::PreciseTimer);
    m_late.append(late);
    armLateTimer();

    ++m_statistics.noReply;
    // Bytes came, and no reply: spoilt, counted now (they stay, for a late
    // reply they may be the start of).
    if (unframedBytes()) {
        ++m_statistics.spoilt;
        m_leftoverCounted = true;
    }
    if (m_logEnabled)
        appendMonitor(noReplyLine(m_inForce->waitMs, unframedBytes()));
    finish(ExchangeResult::NoReply, {});
}

void Transaction::closeLateWindows()
{
    QList<quint64> closed;
    m_late.removeIf([&closed](const Pending &p) {
        const bool over = p.closes.hasExpired() || p.lastClose.hasExpired();
        if (over)
            closed.append(p.id);
        return over;
    });
    armLateTimer();
    for (const quint64 id : std::as_const(closed))
        emit released(id, false);
    if (!closed.isEmpty() && !m_waiting && !m_turnaround.isActive())
        startNext();
}

void Transaction::armLateTimer()
{
    if (m_late.isEmpty()) {
        m_lateTimer.stop();
        return;
    }
    qint64 soonest = std::numeric_limits<qint64>::max();
    for (const Pending &p : std::as_const(m_late))
        soonest = qMin(soonest, qMin(p.closes.remainingTime(), p.lastClose.remainingTime()));
    m_lateTimer.start(int(qBound(qint64(0), soonest, qint64(LateWindow::maxMs * 2))));
}

ExchangeResult Transaction::resultOf(const Pending &pending, ExchangeResult::Status status,
                                     const QByteArray &reply) const
{
    ExchangeResult result;
    result.id = pending.id;
    result.status = status;
    result.request = pending.exchange.frame;
    result.reply = reply;
    result.waitMs = pending.waitMs;
    result.elapsedMs = pending.sentAt.isValid() ? pending.sentAt.elapsed() : 0;
    result.heardMs = pending.heardNs < 0 ? -1 : double(pending.heardNs) / 1e6;
    return result;
}

void Transaction::finish(ExchangeResult::Status status, const QByteArray &reply)
{
    m_deadline.stop();
    m_waiting = false;
    m_lastAnswered = status == ExchangeResult::Answered || status == ExchangeResult::Exception;
    const ExchangeResult result = resultOf(*m_inForce, status, reply);
    scheduleNext();
    report(result);
}

void Transaction::scheduleNext()
{
    // From the event loop, never inside the report of the request before;
    // startNext() keeps the silence.
    if (!m_held.isEmpty())
        m_turnaround.start(0);
}

void Transaction::abandon()
{
    m_turnaround.stop();
    // The port is closed or gone: no reply can come any more.
    const QList<Pending> late = std::exchange(m_late, {});
    m_lateTimer.stop();
    const QList<Pending> held = std::exchange(m_held, {});
    if (m_waiting)
        finish(ExchangeResult::Dropped, {});
    for (const Pending &pending : held)
        report(resultOf(pending, ExchangeResult::Dropped, {}));
    for (const Pending &pending : late)
        emit released(pending.id, true);
}

void Transaction::handleReceived()
{
    receive(m_port.input());
}

void Transaction::resetBuffer()
{
    m_rxBuffer.clear();
    m_rxBytes.clear();
    m_frameFrom = 0;
    m_scanFrom = 0;
    m_rxCrc = 0xFFFF;
    m_acceptedKind.reset();
    m_leftoverCounted = false;
    ++m_bufferGeneration;
}

void Transaction::nextFrameFrom(qsizetype index)
{
    m_frameFrom = index;
    m_scanFrom = qMax(m_scanFrom, index);
    m_rxCrc = crc16Update(0xFFFF, m_rxBuffer.constData() + index, m_rxBuffer.size() - index);
    m_acceptedKind.reset();
}

void Transaction::receive(const QByteArray &incoming)
{
    // Whatever comes, the line was busy until now.
    if (!incoming.isEmpty())
        m_quietFromNs = m_clock.nsecsElapsed();
    const qsizetype room = maxBufferedBytes - m_rxBuffer.size();
    const qsizetype taken = qMin(room, incoming.size());
    if (taken <= 0)
        return;
    m_rxBuffer.append(incoming.constData(), taken);
    m_rxCrc = crc16Update(m_rxCrc, incoming.constData(), taken);
    if (m_waiting)
        m_inForce->heardNs = m_inForce->sentAt.nsecsElapsed();

    // Bytes on the line keep every late window open: a reply is on its way.
    if (!m_late.isEmpty()) {
        for (Pending &late : m_late)
            late.closes = QDeadlineTimer(qMin(qint64(late.lateMs), late.lastClose.remainingTime()), Qt::PreciseTimer);
        armLateTimer();
    }

    if (m_acceptedKind) {
        // The frame accepted last, now followed by 0x00 bytes: a line that
        // idles low. The frame passes its check again, as it always has.
        if (allZero(incoming.first(taken))) {
            m_rxBytes = m_rxBuffer.mid(m_acceptedStart);
            accept(Pending{0, {m_rxBytes, *m_acceptedKind}}, true);
            return;
        }
        // Anything else after it is bytes of their own: a tail, a duplicate.
        nextFrameFrom(m_acceptedEnd);
    }
    examine();
}

Transaction::Owners Transaction::owners() const
{
    Owners owners;
    if (m_waiting)
        owners.append(&*m_inForce);
    for (const Pending &late : m_late)
        owners.append(&late);
    return owners;
}

void Transaction::examine()
{
    const quint64 generation = m_bufferGeneration;
    while (m_frameFrom < m_rxBuffer.size() && generation == m_bufferGeneration) {
        const Owners waiting = owners();
        if (waiting.isEmpty()) {
            // No request waits: a whole frame is a duplicate or a stray.
            m_rxBytes = m_rxBuffer.mid(m_frameFrom);
            if (m_rxBytes.size() >= 3 && m_rxCrc == 0)
                setAside(extraLine(), &LineStatistics::extra, m_rxBuffer.size());
            return;
        }
        const FoundReply found = findReply(waiting);
        if (found.owners.isEmpty()) {
            // A whole frame that no waiting request could start: another
            // station's, or a reply to a request long given up.
            m_rxBytes = m_rxBuffer.mid(m_frameFrom);
            if (m_scanFrom > m_frameFrom && m_rxBytes.size() >= 4 && m_rxCrc == 0) {
                const Pending &reference = m_waiting ? *m_inForce : m_late.last();
                setAside(misfitLine(checkReplyFit(reference.exchange.frame, m_rxBytes).why), &LineStatistics::misfit,
                         m_rxBuffer.size());
            }
            return;
        }
        if (found.start > m_frameFrom)
            skipTo(found.start, *found.owners.first());

        qsizetype end = found.start + found.length;
        // 0x00 bytes right behind it belong to it, as on a line that idles low.
        if (end < m_rxBuffer.size() && allZero(m_rxBuffer.sliced(end)))
            end = m_rxBuffer.size();
        // The whole buffer, as it mostly is, shares its bytes.
        m_rxBytes = found.start == 0 && end == m_rxBuffer.size() ? m_rxBuffer
                                                                 : m_rxBuffer.sliced(found.start, end - found.start);
        if (found.owners.size() > 1) {
            setAside(doubtLine(), &LineStatistics::doubtful, end);
            continue;
        }
        const Pending answered = *found.owners.first();
        if (!m_late.isEmpty()) {
            m_late.removeIf([&answered](const Pending &p) { return p.id == answered.id; });
            armLateTimer();
        }
        m_acceptedStart = found.start;
        m_acceptedEnd = end;
        m_frameFrom = end;
        m_scanFrom = end;
        m_rxCrc = 0xFFFF;
        accept(answered, false);
        if (generation != m_bufferGeneration || m_acceptedEnd == m_rxBuffer.size())
            return;
        // Bytes after the reply in the same burst: their own frame, or none.
        nextFrameFrom(m_acceptedEnd);
    }
}

Transaction::FoundReply Transaction::findReply(const Owners &waiting)
{
    const QByteArrayView buffer(m_rxBuffer);
    for (qsizetype start = qMax(m_scanFrom, m_frameFrom); start < buffer.size(); ++start) {
        FoundReply found{start};
        bool undecided = false;
        for (const Pending *pending : waiting) {
            const QByteArray &request = pending->exchange.frame;
            const qsizetype length = replyLengthAt(request, buffer.sliced(start));
            if (length == 0)
                continue;
            if (length < 0 || start + length > buffer.size()) {
                undecided = true;
                continue;
            }
            // All that came since the last frame is this one, as it mostly
            // is: the running CRC has checked it already.
            const bool whole = start == m_frameFrom && start + length == buffer.size();
            const bool crcHolds = whole ? m_rxCrc == 0 : crc16Update(0xFFFF, buffer.data() + start, length) == 0;
            if (crcHolds
                && checkReplyFit(request, whole && start == 0 ? m_rxBuffer : m_rxBuffer.sliced(start, length)).fits) {
                found.length = length;
                found.owners.append(pending);
            }
        }
        if (!found.owners.isEmpty())
            return found;
        if (undecided) {
            // A reply may start here; the bytes still to come will tell.
            m_scanFrom = start;
            return {};
        }
    }
    m_scanFrom = buffer.size();
    return {};
}

void Transaction::skipTo(qsizetype start, const Pending &reference)
{
    m_rxBytes = m_rxBuffer.sliced(m_frameFrom, start - m_frameFrom);
    if (m_rxBytes.size() >= 4 && CheckCRC(m_rxBytes, qint16(m_rxBytes.size()))) {
        setAside(misfitLine(checkReplyFit(reference.exchange.frame, m_rxBytes).why), &LineStatistics::misfit, start);
        return;
    }
    // Noise ahead of the reply (a transceiver switching on, another
    // station's tail): it costs only itself.
    ++m_statistics.stray;
    if (m_logEnabled)
        appendMonitor(strayLine(m_rxBytes));
    nextFrameFrom(start);
}

void Transaction::setAside(const QString &why, quint64 LineStatistics::*counter, qsizetype end)
{
    ++(m_statistics.*counter);
    if (m_logEnabled) {
        appendMonitor(receiveLine(m_rxBytes));
        appendMonitor(why);
    }
    const QByteArray frame = m_rxBytes;
    nextFrameFrom(end);
    emit frameSetAside(frame);
}

void Transaction::accept(const Pending &owner, bool again)
{
    const bool newest = again || (m_inForce && owner.id == m_inForce->id);
    const ReplyKind kind = owner.exchange.kind;
    if (newest)
        m_replyDone = true;
    // Kept for the 0x00 bytes that may follow it.
    m_acceptedKind = kind;
    if (again)
        m_acceptedEnd = m_rxBuffer.size();

    // An exception reply (function code with its top bit set) carries an
    // error code, not register contents: it is logged but never decoded.
    const QByteArray frame = m_rxBytes;
    const bool isException = (quint8(frame[1]) & 0x80) != 0;
    if (!isException)
        emit replyAccepted(frame, kind);
    if (m_logEnabled) {
        appendMonitor(receiveLine(frame));
        if (isException)
            appendMonitor(exceptionLine(quint8(frame[1]), frame.size() >= 5 ? quint8(frame[2]) : 0));
        if (!newest)
            appendMonitor(lateLine(owner.exchange.frame));
    }
    emit frameAccepted();
    if (again)
        return;

    measure(owner, frame);
    if (isException)
        ++m_statistics.exceptions;
    const auto status = isException ? ExchangeResult::Exception : ExchangeResult::Answered;
    if (m_waiting && owner.id == m_inForce->id) {
        ++m_statistics.answered;
        finish(status, frame);
        return;
    }
    // A late reply: its request gives up the line. Its time is now, not
    // when its wait ended.
    ++m_statistics.late;
    Pending answered = owner;
    answered.heardNs = owner.sentAt.nsecsElapsed();
    emit lateReply(resultOf(answered, status, frame));
    if (!m_waiting && !m_turnaround.isActive())
        scheduleNext();
}

void Transaction::measure(const Pending &owner, const QByteArray &reply)
{
    const qint32 baud = m_port.baudRate();
    const double elapsed = double(owner.sentAt.nsecsElapsed()) / 1e6;
    // The request's last byte leaves its wire time after the send. A reply
    // sooner than that comes over a line that keeps no time (a
    // pseudo-terminal): its time is all response.
    const double requestWire = wireTimeMs(owner.exchange.frame.size(), baud);
    m_statistics.responses.record(elapsed >= requestWire ? elapsed - requestWire : elapsed);
    m_lateWindow.answered(quint8(owner.exchange.frame[0]),
                          int(elapsed - wireTimeMs(owner.exchange.frame.size() + reply.size(), baud)));
}

void Transaction::appendMonitor(const QString &line)
{
    m_monitorText += line;
    if (m_monitorText.size() > maxMonitorChars) {
        // Keep whole lines: cut after the first line break past the excess.
        qsizetype cut = m_monitorText.indexOf(QLatin1Char('\n'), m_monitorText.size() - maxMonitorChars);
        m_monitorText.remove(0, cut < 0 ? m_monitorText.size() - maxMonitorChars : cut + 1);
    }
    emit monitorTextChanged(m_monitorText);
}
