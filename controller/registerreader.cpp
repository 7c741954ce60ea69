#include "registerreader.h"

#include "replyfit.h"
#include "requestframes.h"
#include "transaction.h"

#include <algorithm>
#include <numeric>

RegisterReader::RegisterReader(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_request(transaction, timing), m_transaction(transaction)
{
    connect(&m_request, &RetryingRequest::done, this, &RegisterReader::handleDone);
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &RegisterReader::passSettled);
}

void RegisterReader::start(quint8 station, const QList<quint16> &registers, int longest)
{
    m_station = station;
    m_sentBefore = m_request.sent();
    m_plan = registerRuns(registers, qBound(1, longest, maxReadRegisters));
    m_total = int(registers.size());
    m_done = 0;
    m_cancelled = false;
    m_running = true;
    m_result = {};
    m_previous.reset();
    m_settle.stop();
    startPass();
}

void RegisterReader::startPass()
{
    ++m_result.passes;
    m_result.values.clear();
    m_result.refused.clear();
    m_runs = m_plan;
    if (m_result.passes % 2 == 0)
        std::reverse(m_runs.begin(), m_runs.end());
    m_requests.clear();
    m_replies.clear();
    m_disturbances = m_transaction.statistics().disturbances();
    // Reported from the event loop, like every later step, so that the
    // caller has connected before anything is reported.
    QTimer::singleShot(0, this, &RegisterReader::next);
}

void RegisterReader::cancel()
{
    m_cancelled = true;
    if (m_running && !m_request.busy() && !m_settle.isActive())
        QTimer::singleShot(0, this, &RegisterReader::next);
}

void RegisterReader::next()
{
    if (!m_running || m_request.busy() || m_settle.isActive())
        return;
    if (m_cancelled) {
        finish(LineStop::Cancelled);
        return;
    }
    if (m_runs.isEmpty()) {
        passRead();
        return;
    }
    m_current = m_runs.takeFirst();
    m_requests.append(readRequest(m_station, m_current.first, m_current.count));
    m_request.send(m_requests.last());
}

void RegisterReader::handleDone(const ExchangeResult &result)
{
    m_result.requests = m_request.sent() - m_sentBefore;
    switch (result.status) {
    case ExchangeResult::Answered: {
        m_replies.append(result.reply);
        const QList<quint16> values = readReplyValues(result.reply);
        for (qsizetype i = 0; i < values.size(); ++i)
            m_result.values.insert(quint16(m_current.first + i), values[i]);
        m_done += m_current.count;
        emit progress(m_done, m_total);
        break;
    }
    case ExchangeResult::Exception:
        m_replies.append(result.reply);
        if (m_current.count > 1) {
            m_runs = singleRegisters(m_current) + m_runs;
            break;
        }
        m_result.refused.insert(m_current.first, result.exceptionCode());
        m_done += 1;
        emit progress(m_done, m_total);
        break;
    case ExchangeResult::NoReply:
        m_replies.append(QByteArray());
        if (m_current.count > 1) {
            m_runs = singleRegisters(m_current) + m_runs;
            break;
        }
        m_result.stoppedAt = m_current.first;
        m_result.stoppedTries = m_request.tries();
        finish(LineStop::Silent);
        return;
    case ExchangeResult::Dropped:
        m_result.stoppedAt = m_current.first;
        finish(LineStop::Lost);
        return;
    }
    next();
}

// Whether the last reply of the pass could have been a copy of an earlier
// reply (same station, function and length): then its own reply would still
// be on its way, and only a moment's quiet on the line tells.
bool RegisterReader::mayHaveTakenAnother() const
{
    if (m_requests.isEmpty() || m_replies.size() != m_requests.size())
        return false;
    const QByteArray &last = m_requests.last();
    return std::any_of(m_replies.cbegin(), m_replies.cend() - 1,
                       [&last](const QByteArray &reply) { return !reply.isEmpty() && checkReplyFit(last, reply).fits; });
}

void RegisterReader::passRead()
{
    if (mayHaveTakenAnother()) {
        m_settle.start(m_transaction.lateWindowMs(m_station));
        return;
    }
    passSettled();
}

void RegisterReader::passSettled()
{
    if (!m_running)
        return;
    if (m_cancelled) {
        finish(LineStop::Cancelled);
        return;
    }
    const bool disturbed = m_transaction.statistics().disturbances() != m_disturbances;
    const Pass read{m_result.values, m_result.refused};
    if (m_previous) {
        const bool agree = m_previous->values == read.values && m_previous->refused == read.refused;
        if (agree) {
            finish(LineStop::None);
            return;
        }
    } else if (!disturbed) {
        finish(LineStop::None);
        return;
    }
    if (m_previous && m_result.passes >= mostPasses) {
        m_result.stoppedAt = firstDisagreement(*m_previous, read);
        finish(LineStop::Doubtful);
        return;
    }
    m_previous = read;
    m_total += int(std::accumulate(m_plan.cbegin(), m_plan.cend(), 0,
                                   [](int sum, const RegisterRun &run) { return sum + run.count; }));
    startPass();
}

quint16 RegisterReader::firstDisagreement(const Pass &a, const Pass &b) const
{
    for (const RegisterRun &run : m_plan)
        for (quint16 reg = run.first; reg < run.first + run.count; ++reg)
            if (a.values.value(reg) != b.values.value(reg) || a.values.contains(reg) != b.values.contains(reg)
                || a.refused.value(reg) != b.refused.value(reg))
                return reg;
    return 0;
}

void RegisterReader::finish(LineStop stop)
{
    m_settle.stop();
    m_running = false;
    // A read stopped after the line misbehaved keeps only what two reads
    // agreed on.
    if (stop != LineStop::None && m_previous) {
        for (auto it = m_result.values.begin(); it != m_result.values.end();)
            it = m_previous->values.value(it.key(), ~it.value()) == it.value() ? std::next(it) : m_result.values.erase(it);
        for (auto it = m_result.refused.begin(); it != m_result.refused.end();)
            it = m_previous->refused.value(it.key(), 0) == it.value() ? std::next(it) : m_result.refused.erase(it);
    }
    m_result.stop = stop;
    m_result.requests = m_request.sent() - m_sentBefore;
    emit finished();
}
