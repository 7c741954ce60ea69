#include "registerwriter.h"

#include "requestframes.h"

#include <QTimer>

#include <algorithm>

RegisterWriter::RegisterWriter(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_request(transaction, timing), m_reader(transaction, timing)
{
    connect(&m_request, &RetryingRequest::done, this, &RegisterWriter::handleDone);
    connect(&m_reader, &RegisterReader::progress, this,
            [this](int done, int) { emit progress(m_done + done, m_total); });
    connect(&m_reader, &RegisterReader::finished, this, &RegisterWriter::readBackFinished);
}

void RegisterWriter::start(quint8 station, const QMap<quint16, quint16> &values, bool readBack, int longest)
{
    m_station = station;
    m_sentBefore = m_request.sent();
    m_readBack = readBack;
    m_runs = registerRuns(values.keys(), qBound(1, longest, maxWriteRegisters));
    m_total = int(values.size()) * (readBack ? 2 : 1);
    m_done = 0;
    m_cancelled = false;
    m_running = true;
    m_result = {};
    m_result.wanted = values;
    QTimer::singleShot(0, this, &RegisterWriter::next);
}

void RegisterWriter::cancel()
{
    m_cancelled = true;
    if (m_reader.running())
        m_reader.cancel();
    else if (m_running && !m_request.busy())
        QTimer::singleShot(0, this, &RegisterWriter::next);
}

void RegisterWriter::next()
{
    if (!m_running || m_request.busy() || m_reader.running())
        return;
    if (m_cancelled) {
        finish(LineStop::Cancelled);
        return;
    }
    if (m_runs.isEmpty()) {
        readBack();
        return;
    }
    m_current = m_runs.takeFirst();
    if (m_current.count == 1) {
        m_request.send(writeRequest(m_station, m_current.first, m_result.wanted.value(m_current.first)));
        return;
    }
    QList<quint16> values;
    for (quint16 i = 0; i < m_current.count; ++i)
        values.append(m_result.wanted.value(quint16(m_current.first + i)));
    m_request.send(writeBlockRequest(m_station, m_current.first, values));
}

void RegisterWriter::handleDone(const ExchangeResult &result)
{
    m_result.writeRequests = m_request.sent() - m_sentBefore;
    switch (result.status) {
    case ExchangeResult::Answered:
        for (quint16 i = 0; i < m_current.count; ++i) {
            m_result.written.insert(quint16(m_current.first + i));
            m_result.unanswered.remove(quint16(m_current.first + i));
        }
        m_done += m_current.count;
        emit progress(m_done, m_total);
        break;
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
        for (quint16 i = 0; i < m_current.count; ++i)
            m_result.unanswered.insert(quint16(m_current.first + i));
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

void RegisterWriter::readBack()
{
    QList<quint16> written(m_result.written.begin(), m_result.written.end());
    if (!m_readBack || written.isEmpty()) {
        finish(LineStop::None);
        return;
    }
    std::sort(written.begin(), written.end());
    // Refused registers are not read back; count them done.
    m_done = int(m_result.wanted.size()) + int(m_result.refused.size());
    m_reader.start(m_station, written);
}

void RegisterWriter::readBackFinished()
{
    const RegisterRead &read = m_reader.result();
    m_result.readBack = read.values;
    m_result.readRequests = read.requests;
    m_result.stoppedAt = read.stoppedAt;
    m_result.stoppedTries = read.stoppedTries;
    finish(read.stop);
}

void RegisterWriter::finish(LineStop stop)
{
    m_running = false;
    m_result.stop = stop;
    m_result.writeRequests = m_request.sent() - m_sentBefore;
    emit finished();
}
