#pragma once

#include "exchange.h"
#include "replykind.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QEventLoop;

#include <optional>

class Transport;

// One request on the line at a time, and its reply back.
//
// The RS-485 line is half-duplex: a request sent while another's reply is
// still on its way would collide with it, and its reply could be taken for
// the other's. So a request submitted while one is waiting is held, and sent
// once that wait ends (reply accepted or deadline), in the order submitted.
//
// The receive handler gathers bytes until the whole buffer carries a valid
// CRC. The controller answers in order and at most once per request, so
// that frame belongs to the oldest request still unanswered that it fits: a
// controller slower than the wait answers a request after its wait has
// ended, while the next request already waits, and that late reply still
// goes to its own request's field. Only a request met by silence waits for
// a late reply: one whose reply came spoilt (noise, a bad CRC) is done with.
// A frame that fits no unanswered request is shown and set aside. The wait is the base wait plus the time the
// request and its expected reply take on the wire at the port's baud rate.
//
// SendFrame is the window's form: it submits and runs the event loop until
// its own request has finished. submit() is the asynchronous form for whole-
// controller work, which follows finished().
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
    // An unanswered request stops claiming replies this long after it was
    // sent, once a newer request has been sent; the newest request claims a
    // fitting reply however late it comes.
    static constexpr int lateReplyWindowMs = 1000;

    explicit Transaction(Transport &port, QObject *parent = nullptr);
    ~Transaction() override;

    // Seals the frame with its CRC (it stays in `frame`), then sends it, or
    // holds it while another request waits, and returns once it has been
    // answered, timed out or dropped. `waitMs` is the base wait. A closed
    // port drops the request silently; `kind` is then in force all the same.
    void SendFrame(QByteArray &frame, qint16 count, qint16 waitMs, ReplyKind kind);
    // The same, under the kind set last with setReplyKind().
    void SendFrame(QByteArray &frame, qint16 count, qint16 waitMs);

    // Queues a request and returns its id (never 0); finished() reports it.
    // A closed port reports it Dropped, after this call has returned.
    quint64 submit(Exchange exchange);
    // Drops the held requests and ends the wait in progress (port closed or
    // lost, window closing); each is reported Dropped.
    void abandon();
    // A request is waiting for its reply or requests are held.
    bool busy() const { return m_waiting || !m_held.isEmpty() || m_turnaround.isActive(); }

    ReplyKind replyKind() const { return m_replyKind; }
    void setReplyKind(ReplyKind kind) { m_replyKind = kind; }
    bool replyDone() const { return m_replyDone; }
    const QByteArray &rxBuffer() const { return m_rxBuffer; }
    const QByteArray &rxBytes() const { return m_rxBytes; }
    bool logEnabled() const { return m_logEnabled; }
    void setLogEnabled(bool enabled) { m_logEnabled = enabled; }
    const QString &monitorText() const { return m_monitorText; }

    // The wait a request would get on the port as it is now.
    int waitFor(const Exchange &exchange) const;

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
    // A fitting reply that came after its request's wait had ended.
    void lateReply(const ExchangeResult &result);
    void monitorTextChanged(const QString &text);

private:
    struct Pending
    {
        quint64 id = 0;
        Exchange exchange;
        int waitMs = 0;
        QElapsedTimer sentAt;
        // Bytes have come since it was sent that made no frame for anyone:
        // its reply came and was spoilt, so no later frame is its reply.
        bool heard = false;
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
    void start(const Pending &pending);
    void deadlinePassed();
    void finish(ExchangeResult::Status status, const QByteArray &reply);
    ExchangeResult resultOf(const Pending &pending, ExchangeResult::Status status, const QByteArray &reply) const;
    void accept(const Pending &owner, bool again);
    void scheduleNext();
    void resetBuffer();
    void appendMonitor(const QString &line);

    Transport &m_port;
    ReplyKind m_replyKind = ReplyKind::None;
    bool m_replyDone = false;
    QByteArray m_rxBuffer;
    QByteArray m_rxBytes;
    // Running CRC register over m_rxBuffer: a frame followed by its own CRC
    // leaves the register at zero, so the whole-buffer check costs nothing
    // per event however large the buffer grows.
    quint16 m_rxCrc = 0xFFFF;
    bool m_logEnabled = false;
    QString m_monitorText;

    quint64 m_nextId = 1;
    // The request sent last, whose wait may be running.
    std::optional<Pending> m_inForce;
    bool m_waiting = false;
    // Requests sent and not yet answered, oldest first.
    QList<Pending> m_unanswered;
    // The kind of the frame accepted last, while it is still in the buffer:
    // 0x00 bytes after it make it pass the check again.
    std::optional<ReplyKind> m_acceptedKind;
    QList<Pending> m_held;
    // The presses whose SendFrame is running the event loop until its own
    // request has finished; nested when a press comes during another's wait.
    QList<Waiter> m_waiters;
    QTimer m_deadline;
    // The silence a held request leaves after the reply before it.
    QTimer m_turnaround;
};
