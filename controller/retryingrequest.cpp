#include "retryingrequest.h"

#include "transaction.h"

#include <utility>

RetryingRequest::RetryingRequest(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_transaction(transaction), m_timing(timing)
{
    connect(&m_transaction, &Transaction::finished, this, &RetryingRequest::handleFinished);
    connect(&m_transaction, &Transaction::lateReply, this, &RetryingRequest::handleLateReply);
    connect(&m_transaction, &Transaction::released, this, &RetryingRequest::handleReleased);
}

void RetryingRequest::send(const QByteArray &frame)
{
    m_frame = frame;
    m_tries.clear();
    m_unanswered.reset();
    submit();
}

void RetryingRequest::submit()
{
    ++m_sent;
    m_tries.append(m_transaction.submit(m_timing.exchange(m_frame)));
}

void RetryingRequest::handleFinished(const ExchangeResult &result)
{
    if (m_tries.isEmpty() || result.id != m_tries.last())
        return;
    if (result.status == ExchangeResult::NoReply)
        ++m_unansweredTries;
    if (result.status == ExchangeResult::NoReply && m_tries.size() < allowedTries()) {
        submit();
        return;
    }
    if (result.status == ExchangeResult::NoReply && m_awaitLate) {
        m_unanswered = result;
        return;
    }
    conclude(result);
}

void RetryingRequest::handleLateReply(const ExchangeResult &result)
{
    // A slow controller answering a try after its wait: the answer is the
    // same whichever try it answers. The try held behind it need not go.
    if (!m_tries.contains(result.id))
        return;
    const quint64 held = m_tries.last();
    const QList<quint64> tries = std::exchange(m_tries, {});
    if (held != result.id && m_transaction.withdraw(held)) {
        --m_sent; // it never left
        m_tries = tries.first(tries.size() - 1);
    } else {
        m_tries = tries;
    }
    conclude(result);
}

void RetryingRequest::handleReleased(quint64 id, bool lineLost)
{
    if (!m_unanswered || m_tries.isEmpty() || id != m_tries.last())
        return;
    ExchangeResult result = *m_unanswered;
    if (lineLost)
        result.status = ExchangeResult::Dropped;
    conclude(result);
}

int RetryingRequest::allowedTries() const
{
    const int tries = m_timing.retries + 1;
    return m_transaction.answersMostly(quint8(m_frame[0])) ? 3 * tries : tries;
}

void RetryingRequest::conclude(const ExchangeResult &result)
{
    m_lastTries = int(m_tries.size());
    m_tries.clear();
    m_unanswered.reset();
    emit done(result);
}
