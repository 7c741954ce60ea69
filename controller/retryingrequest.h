#pragma once

#include "exchange.h"
#include "linetiming.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class Transaction;

// One request of whole-controller work: sent, and sent again while no reply
// comes, up to the timing's retries. A reply that comes after its try's wait
// still counts when it comes before the last try has ended.
class RetryingRequest : public QObject
{
    Q_OBJECT

public:
    RetryingRequest(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    void send(const QByteArray &frame);
    bool busy() const { return !m_tries.isEmpty(); }
    // Requests put on the line so far, retries included.
    int sent() const { return m_sent; }

signals:
    // Answered or Exception as soon as a try gets a reply; NoReply once every
    // try has gone unanswered; Dropped when the port is closed or lost.
    void done(const ExchangeResult &result);

private:
    void handleFinished(const ExchangeResult &result);
    void handleLateReply(const ExchangeResult &result);
    void submit();
    void conclude(const ExchangeResult &result);

    Transaction &m_transaction;
    LineTiming m_timing;
    QByteArray m_frame;
    QList<quint64> m_tries;
    int m_sent = 0;
};
