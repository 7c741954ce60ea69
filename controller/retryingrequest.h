#pragma once

#include "exchange.h"
#include "linetiming.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <optional>

class Transaction;

// One request of whole-controller work: sent, and sent again while no reply
// comes, up to the timing's retries. A station that has answered most of
// its last requests is on a line that loses some, not gone: it gets three
// times as many tries before it is taken to have stopped answering. A try
// whose wait has ended keeps the
// line for its late window, and the next try waits for that; a late reply to
// an earlier try is the answer, and the try still held is taken back.
class RetryingRequest : public QObject
{
    Q_OBJECT

public:
    RetryingRequest(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    // Whether, after the last try has gone unanswered, done() waits until
    // that try has given up the line, so that a late reply still counts.
    // A scan probing many stations does not wait.
    void setAwaitLateReply(bool await) { m_awaitLate = await; }

    void send(const QByteArray &frame);
    bool busy() const { return !m_tries.isEmpty(); }
    // Requests put on the line so far, retries included.
    int sent() const { return m_sent; }
    // The tries the request last done took.
    int tries() const { return m_lastTries; }
    // Tries so far whose wait ended with no reply: lost on the line when the
    // station answered another try.
    int unansweredTries() const { return m_unansweredTries; }
    Transaction &transaction() const { return m_transaction; }

signals:
    // Answered or Exception as soon as a try gets a reply; NoReply once every
    // try has gone unanswered; Dropped when the port is closed or lost.
    void done(const ExchangeResult &result);

private:
    void handleFinished(const ExchangeResult &result);
    void handleLateReply(const ExchangeResult &result);
    void handleReleased(quint64 id, bool lineLost);
    void submit();
    void conclude(const ExchangeResult &result);
    int allowedTries() const;

    Transaction &m_transaction;
    LineTiming m_timing;
    QByteArray m_frame;
    QList<quint64> m_tries;
    // The last try's NoReply, held until that try gives up the line.
    std::optional<ExchangeResult> m_unanswered;
    bool m_awaitLate = true;
    int m_sent = 0;
    int m_lastTries = 0;
    int m_unansweredTries = 0;
};
