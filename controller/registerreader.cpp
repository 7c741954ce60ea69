#include "registerreader.h"

#include "readplan.h"
#include "replyfit.h"
#include "requestframes.h"
#include "transaction.h"

#include <algorithm>

namespace {

qsizetype replyLength(const RegisterRun &run)
{
    return 5 + 2 * qsizetype(run.count);
}

} // namespace

RegisterReader::RegisterReader(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_request(transaction, timing), m_transaction(transaction)
{
    connect(&m_request, &RetryingRequest::done, this, &RegisterReader::handleDone);
    connect(&m_transaction, &Transaction::frameSetAside, this, &RegisterReader::frameSetAside);
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &RegisterReader::passSettled);
}

void RegisterReader::start(quint8 station, const QList<quint16> &registers, int longest, int avoidCount)
{
    m_station = station;
    m_sentBefore = m_request.sent();
    m_unansweredBefore = m_request.unansweredTries();
    m_longest = qBound(1, longest, maxReadRegisters);
    m_wanted = QSet<quint16>(registers.cbegin(), registers.cend());
    m_passRegisters = registers;
    m_total = int(registers.size());
    m_done = 0;
    m_cancelled = false;
    m_running = true;
    m_result = {};
    m_previous.reset();
    m_settle.stop();
    startPass(readPlan(registers, m_longest, avoidCount));
}

void RegisterReader::startPass(const QList<RegisterRun> &plan)
{
    ++m_result.passes;
    m_runs = plan;
    m_read.clear();
    m_requests.clear();
    m_replies.clear();
    m_setAside.clear();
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
    // A block widened past the registers asked for is cut back to them
    // when it must be read one by one.
    const auto singlesAsked = [this] {
        QList<RegisterRun> singles = singleRegisters(m_current);
        singles.removeIf([this](const RegisterRun &run) { return !m_wanted.contains(run.first); });
        return singles;
    };
    switch (result.status) {
    case ExchangeResult::Answered: {
        m_replies.append(result.reply);
        m_read.append(m_current);
        const QList<quint16> values = readReplyValues(result.reply);
        int asked = 0;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const quint16 reg = quint16(m_current.first + i);
            if (!m_wanted.contains(reg))
                continue;
            m_result.values.insert(reg, values[i]);
            ++asked;
        }
        m_done += asked;
        emit progress(m_done, m_total);
        break;
    }
    case ExchangeResult::Exception:
        m_replies.append(result.reply);
        m_read.append(m_current);
        if (m_current.count > 1) {
            m_runs = singlesAsked() + m_runs;
            break;
        }
        m_result.refused.insert(m_current.first, result.exceptionCode());
        m_done += 1;
        emit progress(m_done, m_total);
        break;
    case ExchangeResult::NoReply:
        m_replies.append(QByteArray());
        if (m_current.count > 1) {
            m_runs = singlesAsked() + m_runs;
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

void RegisterReader::frameSetAside(const QByteArray &frame)
{
    // Only a frame of this station's read replies, or of its refusals,
    // could have been taken for one of them; station 0 hears anyone.
    if (!m_running || frame.size() < 5)
        return;
    const bool ours = m_station == 0 || quint8(frame[0]) == m_station;
    const quint8 function = quint8(frame[1]);
    if (ours && (function == 3 || function == 0x83))
        m_setAside.append(frame);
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

QList<quint16> RegisterReader::touched() const
{
    QSet<quint16> regs;
    for (const QByteArray &frame : m_setAside) {
        // Refusals have one shape whatever was asked.
        if (quint8(frame[1]) & 0x80) {
            for (auto it = m_result.refused.cbegin(); it != m_result.refused.cend(); ++it)
                regs.insert(it.key());
            continue;
        }
        for (const RegisterRun &run : m_read) {
            if (replyLength(run) != frame.size())
                continue;
            for (quint16 i = 0; i < run.count; ++i)
                if (m_wanted.contains(quint16(run.first + i)))
                    regs.insert(quint16(run.first + i));
        }
    }
    QList<quint16> sorted(regs.cbegin(), regs.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

RegisterReader::Pass RegisterReader::passValues(const QList<quint16> &registers) const
{
    Pass pass;
    for (const quint16 reg : registers) {
        if (m_result.values.contains(reg))
            pass.values.insert(reg, m_result.values.value(reg));
        if (m_result.refused.contains(reg))
            pass.refused.insert(reg, m_result.refused.value(reg));
    }
    return pass;
}

void RegisterReader::passSettled()
{
    if (!m_running)
        return;
    if (m_cancelled) {
        finish(LineStop::Cancelled);
        return;
    }
    const Pass read = passValues(m_passRegisters);
    if (m_previous) {
        if (m_previous->values == read.values && m_previous->refused == read.refused) {
            finish(LineStop::None);
            return;
        }
        if (m_result.passes >= mostPasses) {
            m_result.stoppedAt = firstDisagreement(*m_previous, read);
            finish(LineStop::Doubtful);
            return;
        }
    } else {
        const QList<quint16> again = touched();
        if (again.isEmpty()) {
            finish(LineStop::None);
            return;
        }
        m_passRegisters = again;
        m_result.reread = int(again.size());
    }
    m_previous = passValues(m_passRegisters);
    for (const quint16 reg : std::as_const(m_passRegisters)) {
        m_result.values.remove(reg);
        m_result.refused.remove(reg);
    }
    m_total += int(m_passRegisters.size());
    const int lastCount = m_read.isEmpty() ? 0 : m_read.last().count;
    startPass(readPlan(m_passRegisters, m_longest, lastCount));
}

quint16 RegisterReader::firstDisagreement(const Pass &a, const Pass &b) const
{
    for (const quint16 reg : m_passRegisters)
        if (a.values.value(reg) != b.values.value(reg) || a.values.contains(reg) != b.values.contains(reg)
            || a.refused.value(reg) != b.refused.value(reg))
            return reg;
    return 0;
}

void RegisterReader::finish(LineStop stop)
{
    m_settle.stop();
    m_running = false;
    // A read stopped while registers were being read again keeps, of
    // those, only what two reads agreed on.
    if (stop != LineStop::None && m_previous) {
        for (const quint16 reg : std::as_const(m_passRegisters)) {
            if (m_result.values.value(reg, quint16(~m_previous->values.value(reg))) != m_previous->values.value(reg)
                || !m_previous->values.contains(reg))
                m_result.values.remove(reg);
            if (m_result.refused.value(reg) != m_previous->refused.value(reg) || !m_previous->refused.contains(reg))
                m_result.refused.remove(reg);
        }
    }
    m_result.stop = stop;
    m_result.requests = m_request.sent() - m_sentBefore;
    m_result.unanswered = m_request.unansweredTries() - m_unansweredBefore;
    emit finished();
}
