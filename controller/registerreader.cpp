#include "registerreader.h"

#include "requestframes.h"

#include <QTimer>

RegisterReader::RegisterReader(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_request(transaction, timing)
{
    connect(&m_request, &RetryingRequest::done, this, &RegisterReader::handleDone);
}

void RegisterReader::start(quint8 station, const QList<quint16> &registers, int longest)
{
    m_station = station;
    m_sentBefore = m_request.sent();
    m_runs = registerRuns(registers, qBound(1, longest, maxReadRegisters));
    m_total = int(registers.size());
    m_done = 0;
    m_cancelled = false;
    m_running = true;
    m_result = {};
    // Reported from the event loop, like every later step, so that the
    // caller has connected before anything is reported.
    QTimer::singleShot(0, this, &RegisterReader::next);
}

void RegisterReader::cancel()
{
    m_cancelled = true;
    if (m_running && !m_request.busy())
        QTimer::singleShot(0, this, &RegisterReader::next);
}

void RegisterReader::next()
{
    if (!m_running || m_request.busy())
        return;
    if (m_cancelled) {
        finish(LineStop::Cancelled);
        return;
    }
    if (m_runs.isEmpty()) {
        finish(LineStop::None);
        return;
    }
    m_current = m_runs.takeFirst();
    m_request.send(readRequest(m_station, m_current.first, m_current.count));
}

void RegisterReader::handleDone(const ExchangeResult &result)
{
    m_result.requests = m_request.sent() - m_sentBefore;
    switch (result.status) {
    case ExchangeResult::Answered: {
        const QList<quint16> values = readReplyValues(result.reply);
        for (qsizetype i = 0; i < values.size(); ++i)
            m_result.values.insert(quint16(m_current.first + i), values[i]);
        m_done += m_current.count;
        emit progress(m_done, m_total);
        break;
    }
    case ExchangeResult::Exception:
        if (m_current.count > 1) {
            m_runs = singleRegisters(m_current) + m_runs;
            break;
        }
        m_result.refused.insert(m_current.first, result.exceptionCode());
        m_done += 1;
        emit progress(m_done, m_total);
        break;
    case ExchangeResult::NoReply:
        if (m_current.count > 1) {
            m_runs = singleRegisters(m_current) + m_runs;
            break;
        }
        m_result.stoppedAt = m_current.first;
        finish(LineStop::Silent);
        return;
    case ExchangeResult::Dropped:
        m_result.stoppedAt = m_current.first;
        finish(LineStop::Lost);
        return;
    }
    next();
}

void RegisterReader::finish(LineStop stop)
{
    m_running = false;
    m_result.stop = stop;
    m_result.requests = m_request.sent() - m_sentBefore;
    emit finished();
}
