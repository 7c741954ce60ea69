#include "transaction.h"

#include "crc.h"
#include "monitortext.h"
#include "replyfit.h"
#include "transport.h"

#include <QEventLoop>

#include <algorithm>

#include <cmath>
#include <utility>

namespace {

// RTU separates frames by 3.5 characters of silence (11 bits each); above
// 19200 baud the protocol fixes it at 1.75 ms.
int interFrameGapMs(qint32 baudRate)
{
    if (baudRate <= 0)
        return 0;
    if (baudRate > 19200)
        return 2;
    return int(std::ceil(3.5 * 11 * 1000 / baudRate));
}

QString noReplyLine(int waitMs)
{
    return Transaction::tr("无应答（%1 ms）").arg(waitMs) + QStringLiteral("\r\n");
}

QString misfitLine(const QString &why)
{
    return Transaction::tr("应答与请求不符（%1），未采用").arg(why) + QStringLiteral("\r\n");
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
    connect(&m_deadline, &QTimer::timeout, this, &Transaction::deadlinePassed);
    connect(&m_turnaround, &QTimer::timeout, this, &Transaction::startNext);
    connect(&m_port, &Transport::received, this, &Transaction::handleReceived);
    connect(&m_port, &Transport::lost, this, &Transaction::abandon);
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
        m_replyKind = kind;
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
    if (!m_port.portOpen()) {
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

int Transaction::waitFor(const Exchange &exchange) const
{
    return exchange.addWireTime ? replyWaitMs(exchange.frame, exchange.waitMs, m_port.baudRate()) : exchange.waitMs;
}

void Transaction::startNext()
{
    while (!m_held.isEmpty() && !m_waiting)
        start(m_held.takeFirst());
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
    resetBuffer();
    m_replyDone = false;
    // Older requests past their window, or whose reply came spoilt, will
    // not be answered any more.
    m_unanswered.removeIf([](const Pending &p) { return p.heard || p.sentAt.elapsed() > lateReplyWindowMs; });

    // A failed write means the port is gone; the port reports that itself.
    // Nothing went out, so there is nothing to log and no reply to wait for.
    const QByteArray &frame = pending.exchange.frame;
    if (!m_port.output(frame)) {
        report(resultOf(pending, ExchangeResult::Dropped, {}));
        return;
    }
    m_waiting = true;
    m_inForce->sentAt.start();
    m_unanswered.append(*m_inForce);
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
    m_unanswered.removeIf([](const Pending &p) { return p.heard; });
    if (m_logEnabled)
        appendMonitor(noReplyLine(m_inForce->waitMs));
    finish(ExchangeResult::NoReply, {});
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
    return result;
}

void Transaction::finish(ExchangeResult::Status status, const QByteArray &reply)
{
    m_deadline.stop();
    m_waiting = false;
    if (status == ExchangeResult::Dropped)
        m_unanswered.clear();
    const ExchangeResult result = resultOf(*m_inForce, status, reply);
    scheduleNext();
    report(result);
}

void Transaction::scheduleNext()
{
    if (!m_held.isEmpty())
        m_turnaround.start(interFrameGapMs(m_port.baudRate()));
}

void Transaction::abandon()
{
    m_turnaround.stop();
    const QList<Pending> held = std::exchange(m_held, {});
    if (m_waiting)
        finish(ExchangeResult::Dropped, {});
    for (const Pending &pending : held)
        report(resultOf(pending, ExchangeResult::Dropped, {}));
}

void Transaction::handleReceived()
{
    receive(m_port.input());
}

void Transaction::resetBuffer()
{
    m_rxBuffer.clear();
    m_rxBytes.clear();
    m_rxCrc = 0xFFFF;
    m_acceptedKind.reset();
}

void Transaction::receive(const QByteArray &incoming)
{
    const qsizetype room = maxBufferedBytes - m_rxBuffer.size();
    const qsizetype taken = qMin(room, incoming.size());
    if (taken <= 0)
        return;
    m_rxBuffer.append(incoming.constData(), taken);
    m_rxCrc = crc16Update(m_rxCrc, incoming.constData(), taken);
    for (Pending &pending : m_unanswered)
        pending.heard = true;

    m_rxBytes = m_rxBuffer;
    if (m_rxBytes.size() < 3 || m_rxCrc != 0)
        return;

    // The frame accepted last, now followed by 0x00 bytes: the same reply.
    if (m_acceptedKind) {
        accept(Pending{0, {m_rxBytes, *m_acceptedKind}}, true);
        return;
    }
    // Nothing sent is waiting for an answer: decode under the kind in force.
    if (m_unanswered.isEmpty()) {
        accept(Pending{0, {m_rxBytes, m_replyKind}}, true);
        return;
    }

    const qsizetype newest = m_unanswered.size() - 1;
    qsizetype owner = -1;
    for (qsizetype i = 0; i <= newest && owner < 0; ++i) {
        const bool claims = i == newest || m_unanswered[i].sentAt.elapsed() <= lateReplyWindowMs;
        if (claims && checkReplyFit(m_unanswered[i].exchange.frame, m_rxBytes).fits)
            owner = i;
    }
    if (owner < 0) {
        // A frame that answers none of them (another station's traffic, a
        // reply to a request long given up) must not land in a field. It is
        // shown and set aside, so that the right reply can still follow.
        if (m_logEnabled) {
            appendMonitor(receiveLine(m_rxBytes));
            appendMonitor(misfitLine(checkReplyFit(m_unanswered[newest].exchange.frame, m_rxBytes).why));
        }
        resetBuffer();
        return;
    }

    // Requests before the owner will not be answered: the controller
    // answers in order.
    const Pending answered = m_unanswered[owner];
    m_unanswered.remove(0, owner + 1);
    for (Pending &pending : m_unanswered)
        pending.heard = false; // what they heard was this frame
    accept(answered, false);
}

void Transaction::accept(const Pending &owner, bool again)
{
    const bool newest = again || (m_inForce && owner.id == m_inForce->id);
    const ReplyKind kind = owner.exchange.kind;
    if (newest) {
        m_replyDone = true;
        m_acceptedKind = kind;
    }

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

    const auto status = isException ? ExchangeResult::Exception : ExchangeResult::Answered;
    if (m_waiting && newest) {
        finish(status, frame);
        return;
    }
    // A late reply. One to an older request leaves the buffer to the reply
    // of the request now waiting.
    if (!newest)
        resetBuffer();
    emit lateReply(resultOf(owner, status, frame));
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
