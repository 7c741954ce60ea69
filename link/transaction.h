#pragma once

#include "exchange.h"
#include "latewindow.h"
#include "linestatistics.h"
#include "replykind.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVarLengthArray>

class QEventLoop;

#include <limits>
#include <optional>

class Transport;

// One request on the line at a time, and its reply back.
//
// A reply to function 3 names no register, so two reads whose replies have
// the same length can be told apart only by when their replies come. The
// line therefore takes turns: a request owns it from its first byte until
// its reply has been accepted or, once its wait has ended, until the line
// has stayed quiet for its late window (see LateWindow); bytes still
// arriving keep the window open, since a reply is on its way. Only then may
// another request to the same controller go, retries included, so a late
// reply always finds its own request. A request to another station may go
// at once: the station byte keeps their replies apart. Station 0 reaches
// whichever controller is there, so it shares the line with no one.
//
// A reply is found by the length its request implies (5 + 2n bytes for a
// read of n registers, 8 for a write's echo, 5 for an exception reply): it
// is taken when that many bytes stand after a byte that can start it and
// its CRC holds, never cut short where a CRC happens to hold inside it.
// Bytes before it that cannot start it (noise, another station's tail) are
// skipped and counted; bytes after it are set aside. A frame that fits
// none of the requests owning the line, or more than one, belongs to none:
// it is shown and set aside. So is any frame that comes after the reply has
// been accepted and before the next request leaves: a duplicate or a stray.
// Everything of the kind is counted in statistics(), so whole-controller
// work knows when the line misbehaved and reads again to make sure.
//
// No request leaves before the line has been quiet for 3.5 characters
// (1.75 ms above 19200 baud), counted from the last byte heard or sent:
// RTU ends a frame by that silence, and a controller still turning its
// transceiver round, or still listening for the end of the last frame,
// would lose a request that came sooner.
//
// The wait is the base wait plus the time the request and its expected reply
// take on the wire at the port's baud rate.
//
// SendFrame is the window's form: it submits and runs the event loop until
// its own request has finished. submit() is the asynchronous form for whole-
// controller work, which follows finished() and lateReply().
class Transaction : public QObject
{
    Q_OBJECT

public:
    // Bytes kept between two sends. A reply is at most a few hundred bytes;
    // anything past this is unsolicited traffic and is dropped.
    static constexpr qsizetype maxBufferedBytes = 32767;
    // The monitor box holds the last request and its replies; a peer that
    // keeps completing frames with 0x00 bytes cannot make it grow past this.
    static constexpr qsizetype maxMonitorChars = 1 << 18;

    explicit Transaction(Transport &port, QObject *parent = nullptr);
    ~Transaction() override;

    // Seals the frame with its CRC (it stays in `frame`), then sends it, or
    // holds it while the line is another request's, and returns once it has
    // been answered, timed out or dropped. `waitMs` is the base wait. A
    // closed port drops the request, saying so in the monitor alone; `kind`
    // is then in force all the same.
    void SendFrame(QByteArray &frame, qint16 count, qint16 waitMs, ReplyKind kind);
    // The same, under the kind set last with setReplyKind().
    void SendFrame(QByteArray &frame, qint16 count, qint16 waitMs);

    // Queues a request and returns its id (never 0); finished() reports it.
    // A closed port reports it Dropped, after this call has returned.
    quint64 submit(Exchange exchange);
    // Takes back a request that has not left yet (reported Dropped); false
    // when it has left or is unknown.
    bool withdraw(quint64 id);
    // Drops the held requests, ends the wait in progress and closes every
    // late window (port closed or lost, window closing); each request still
    // to be reported is reported Dropped.
    void abandon();
    // A request is waiting for its reply or requests are held.
    bool busy() const { return m_waiting || !m_held.isEmpty() || m_turnaround.isActive(); }
    // Requests given up on whose late replies may still come.
    bool lateWindowsOpen() const { return !m_late.isEmpty(); }

    ReplyKind replyKind() const { return m_replyKind; }
    void setReplyKind(ReplyKind kind) { m_replyKind = kind; }
    bool replyDone() const { return m_replyDone; }
    const QByteArray &rxBuffer() const { return m_rxBuffer; }
    const QByteArray &rxBytes() const { return m_rxBytes; }
    bool logEnabled() const { return m_logEnabled; }
    void setLogEnabled(bool enabled) { m_logEnabled = enabled; }
    const QString &monitorText() const { return m_monitorText; }

    // The line's speed, 0 over a network.
    qint32 baudRate() const;
    // The wait a request would get on the port as it is now.
    int waitFor(const Exchange &exchange) const;
    // How long the line stays reserved for a late reply from this station.
    int lateWindowMs(quint8 station) const { return m_lateWindow.windowMs(station); }
    // The station answered at least half of its last requests.
    bool answersMostly(quint8 station) const { return m_lateWindow.answersMostly(station); }
    const LineStatistics &statistics() const { return m_statistics; }
    void resetStatistics() { m_statistics = {}; }
    // Puts back counts taken before a run whose requests are not the line's
    // own traffic (a search's probes).
    void setStatistics(const LineStatistics &statistics) { m_statistics = statistics; }

public slots:
    // Runs whenever the port has bytes waiting.
    void handleReceived();

public:
    // The receive handler's work on bytes that have just arrived.
    void receive(const QByteArray &incoming);

signals:
    // A fitting frame with a valid CRC that is not an exception reply, and
    // the kind of the request it answers; the reply decoder runs here,
    // before the receive line is logged.
    void replyAccepted(const QByteArray &rxBytes, ReplyKind kind);
    // Any fitting frame with a valid CRC, exception replies included.
    void frameAccepted();
    // A request has been answered, refused, timed out or dropped.
    void finished(const ExchangeResult &result);
    // A fitting reply that came after its request's wait had ended, while
    // the request still held the line.
    void lateReply(const ExchangeResult &result);
    // A request whose wait ended with no reply has given up the line: no
    // frame will be taken for it any more. `lineLost`: because the port was
    // closed or lost.
    void released(quint64 id, bool lineLost);
    // A frame with a valid CRC given to no request: it fit none that waited,
    // more than one, or came while none did.
    void frameSetAside(const QByteArray &frame);
    void monitorTextChanged(const QString &text);

private:
    struct Pending
    {
        quint64 id = 0;
        Exchange exchange;
        int waitMs = 0;
        QElapsedTimer sentAt;
        qint64 heardNs = -1; // the last byte heard while it waited
        // After its wait: when its late window closes if the line stays
        // quiet, and the latest it may close however busy the line is.
        int lateMs = 0;
        QDeadlineTimer closes;
        QDeadlineTimer lastClose;
    };

    struct Waiter
    {
        quint64 id;
        QEventLoop *loop;
    };

    quint64 enqueue(Exchange exchange);
    void WaitReply(quint64 id);
    void report(const ExchangeResult &result);
    void startNext();
    bool mayGo(const Pending &pending) const;
    void start(const Pending &pending);
    void deadlinePassed();
    void closeLateWindows();
    void armLateTimer();
    void finish(ExchangeResult::Status status, const QByteArray &reply);
    ExchangeResult resultOf(const Pending &pending, ExchangeResult::Status status, const QByteArray &reply) const;
    // How long the line must stay quiet yet before a request may leave.
    qint64 silenceLeftNs() const;

    // A reply found in the buffer: where it starts, how long it is, and the
    // requests it fits (more than one: in doubt).
    struct FoundReply
    {
        qsizetype start = -1;
        qsizetype length = 0;
        QVarLengthArray<const Pending *, 4> owners;
    };
    using Owners = QVarLengthArray<const Pending *, 4>;
    // The requests a frame may answer now: the one waiting, the late ones.
    Owners owners() const;
    // Takes, skips and sets aside frames in what has come, as far as it goes.
    void examine();
    FoundReply findReply(const Owners &waiting);
    void skipTo(qsizetype start, const Pending &reference);
    void setAside(const QString &why, quint64 LineStatistics::*counter, qsizetype end);
    void nextFrameFrom(qsizetype index);
    void accept(const Pending &owner, bool again);
    void measure(const Pending &owner, const QByteArray &reply);
    void scheduleNext();
    void resetBuffer();
    // Bytes came since the last frame taken that made no frame of their own.
    bool unframedBytes() const { return m_rxBuffer.size() > m_frameFrom && !m_acceptedKind; }
    void appendMonitor(const QString &line);

    Transport &m_port;
    ReplyKind m_replyKind = ReplyKind::None;
    bool m_replyDone = false;
    // Every byte since the last send; the frame being gathered starts at
    // m_frameFrom, past the frames already accepted or set aside. Before
    // m_scanFrom no reply to a request waiting now can start.
    QByteArray m_rxBuffer;
    qsizetype m_frameFrom = 0;
    qsizetype m_scanFrom = 0;
    // Counts the buffer's resets: a report may start the next request,
    // which empties the buffer under the receive handler's feet.
    quint64 m_bufferGeneration = 0;
    // The frame taken or set aside last.
    QByteArray m_rxBytes;
    // Running CRC register over the bytes from m_frameFrom: a frame followed
    // by its own CRC leaves the register at zero, so telling a whole frame
    // when no request waits costs nothing per event however large the
    // buffer grows.
    quint16 m_rxCrc = 0xFFFF;
    bool m_logEnabled = false;
    QString m_monitorText;

    quint64 m_nextId = 1;
    // The request sent last, whose wait may be running.
    std::optional<Pending> m_inForce;
    bool m_waiting = false;
    // Requests whose wait ended with no reply and whose late window is open:
    // a fitting frame may still be theirs.
    QList<Pending> m_late;
    // The kind of the frame accepted last, while it is still in the buffer:
    // 0x00 bytes after it make it pass the check again.
    std::optional<ReplyKind> m_acceptedKind;
    qsizetype m_acceptedStart = 0;
    qsizetype m_acceptedEnd = 0;
    // The request in force last was answered: bytes left after it are
    // around a reply, not a reply spoilt.
    bool m_lastAnswered = false;
    // The bytes left in the buffer have been counted as a spoilt reply.
    bool m_leftoverCounted = false;
    // When the line's last byte, heard or sent, ended, on m_clock.
    QElapsedTimer m_clock;
    // Long quiet before the first byte.
    qint64 m_quietFromNs = std::numeric_limits<qint64>::min() / 4;
    QList<Pending> m_held;
    // The held request whose wait for a late window has been shown.
    quint64 m_heldShown = 0;
    // The presses whose SendFrame is running the event loop until its own
    // request has finished; nested when a press comes during another's wait.
    QList<Waiter> m_waiters;
    QTimer m_deadline;
    // The silence a held request keeps before it leaves.
    QTimer m_turnaround;
    QTimer m_lateTimer;
    LateWindow m_lateWindow;
    LineStatistics m_statistics;
};
