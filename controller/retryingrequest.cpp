#include "retryingrequest.h"

#include "transaction.h"

RetryingRequest::RetryingRequest(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_transaction(transaction), m_timing(timing)
{
    connect(&m_transaction, &Transaction::finished, this, &RetryingRequest::handleFinished);
    connect(&m_transaction, &Transaction::lateReply, this, &RetryingRequest::handleLateReply);
}

void RetryingRequest::send(const QByteArray &frame)
{
    m_frame = frame;
    m_tries.clear();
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
    if (result.status == ExchangeResult::NoReply && m_tries.size() <= m_timing.retries) {
        submit();
        return;
    }
    conclude(result);
}

void RetryingRequest::handleLateReply(const ExchangeResult &result)
{
    // A slow controller answering an earlier try while a later one waits:
    // the answer is the same.
    if (m_tries.contains(result.id) && result.id != m_tries.last())
        conclude(result);
}

void RetryingRequest::conclude(const ExchangeResult &result)
{
    m_tries.clear();
    emit done(result);
}
