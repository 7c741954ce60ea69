#include "stationscan.h"

#include "registers.h"
#include "replyfit.h"
#include "requestframes.h"
#include "transaction.h"

#include <QTimer>

#include <algorithm>

QList<quint16> followRegisters()
{
    return {Register::channels, Register::relayMode, Register::resolution};
}

namespace {

const QByteArray probeBody = readRequest(0, Register::address, 1).mid(1, 5);

// The station a probe went to, or -1 for another request.
int probedStation(const QByteArray &request)
{
    return request.size() == 8 && request.mid(1, 5) == probeBody ? quint8(request[0]) : -1;
}

} // namespace

StationScan::StationScan(Transaction &transaction, const LineTiming &probe, const LineTiming &follow, QObject *parent)
    : QObject(parent), m_transaction(transaction), m_probe(transaction, probe), m_follow(transaction, follow),
      m_probeWaitMs(m_transaction.waitFor(probe.exchange(readRequest(1, Register::address, 1))))
{
    // Most stations of a scan are not there: the next probe goes at once.
    m_probe.setAwaitLateReply(false);
    connect(&m_probe, &RetryingRequest::done, this, &StationScan::probed);
    connect(&m_follow, &RegisterReader::finished, this, &StationScan::followed);
    connect(&m_transaction, &Transaction::lateReply, this, &StationScan::lateReply);
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &StationScan::roundSettled);
}

void StationScan::start(const QList<int> &stations)
{
    m_stations = stations;
    m_queue = stations;
    m_index = 0;
    m_round = 1;
    m_roundSettled = false;
    m_asked = 0;
    m_silent.clear();
    m_garbled.clear();
    m_lateFound.clear();
    m_found.clear();
    m_lost = 0;
    m_before = m_transaction.statistics();
    m_stop = LineStop::None;
    m_cancelled = false;
    m_running = true;
    QTimer::singleShot(0, this, &StationScan::next);
}

void StationScan::cancel()
{
    m_cancelled = true;
    if (m_follow.running())
        m_follow.cancel();
    else if (m_running && !m_probe.busy()) {
        m_settle.stop();
        QTimer::singleShot(0, this, &StationScan::next);
    }
}

void StationScan::next()
{
    if (!m_running || m_probe.busy() || m_follow.running() || m_settle.isActive())
        return;
    if (m_cancelled) {
        finish(LineStop::Cancelled);
        return;
    }
    if (!m_lateFound.isEmpty()) {
        m_current = m_lateFound.takeFirst();
        m_follow.start(quint8(m_current.station), followRegisters(), maxReadRegisters, 1);
        return;
    }
    if (m_index < m_queue.size()) {
        m_current = {m_queue[m_index]};
        m_probe.send(readRequest(quint8(m_current.station), Register::address, 1));
        return;
    }
    if (!m_roundSettled) {
        // A probe given up on may still be answered: a moment's look, a few
        // probe waits long.
        m_roundSettled = true;
        if (m_transaction.lateWindowsOpen()) {
            m_settle.start(qBound(LateWindow::marginMs, 4 * m_probeWaitMs, LateWindow::maxMs));
            return;
        }
    }
    if (m_round == 1 && !m_silent.isEmpty() && lineLossy()) {
        m_round = 2;
        m_queue = std::exchange(m_silent, {});
        m_index = 0;
        m_roundSettled = false;
        emit progress(m_asked, int(m_stations.size() + m_queue.size()));
        next();
        return;
    }
    finish(LineStop::None);
}

void StationScan::roundSettled()
{
    next();
}

void StationScan::probed(const ExchangeResult &result)
{
    ++m_asked;
    switch (result.status) {
    case ExchangeResult::Answered:
        // Asked again, it answered: its first probe was lost.
        if (m_round == 2)
            ++m_lost;
        m_current.address = readReplyValues(result.reply).value(0);
        m_current.responseMs = responseAfterRequestMs(result.heardMs, result.request.size(), m_transaction.baudRate());
        m_follow.start(quint8(m_current.station), followRegisters(), maxReadRegisters, 1);
        return;
    case ExchangeResult::Exception:
        m_current.exception = result.exceptionCode();
        m_found.append(m_current);
        emit stationFound(m_current);
        break;
    case ExchangeResult::NoReply:
        m_silent.append(m_current.station);
        if (result.heardOthers())
            m_garbled.insert(m_current.station);
        break;
    case ExchangeResult::Dropped:
        finish(LineStop::Lost);
        return;
    }
    stationDone();
}

void StationScan::lateReply(const ExchangeResult &result)
{
    const int station = probedStation(result.request);
    if (!m_running || station < 0 || !m_silent.contains(station) || result.status != ExchangeResult::Answered)
        return;
    m_silent.removeOne(station);
    StationFound found{station};
    found.address = readReplyValues(result.reply).value(0);
    found.responseMs = responseAfterRequestMs(result.heardMs, result.request.size(), m_transaction.baudRate());
    m_lateFound.append(found);
    if (m_settle.isActive()) {
        m_settle.stop();
        m_roundSettled = false;
        QTimer::singleShot(0, this, &StationScan::next);
    }
}

void StationScan::followed()
{
    const RegisterRead &read = m_follow.result();
    m_lost += read.unanswered;
    if (read.stop == LineStop::Lost || read.stop == LineStop::Cancelled) {
        finish(read.stop);
        return;
    }
    if (read.values.contains(Register::channels))
        m_current.channels = read.values.value(Register::channels);
    else if (read.refused.contains(Register::channels))
        m_current.exception = read.refused.value(Register::channels);
    m_current.doubtful = read.stop == LineStop::Doubtful;
    m_garbled.remove(m_current.station);
    m_found.append(m_current);
    emit stationFound(m_current);
    // A late answer was read between two probes: the probe it interrupted
    // goes on.
    if (m_index < m_queue.size() && m_current.station != m_queue[m_index]) {
        next();
        return;
    }
    stationDone();
}

void StationScan::stationDone()
{
    ++m_index;
    emit progress(m_asked, int(m_stations.size() + (m_round == 2 ? m_queue.size() : 0)));
    next();
}

quint64 StationScan::lineFaults() const
{
    const LineStatistics &now = m_transaction.statistics();
    return (now.spoilt - m_before.spoilt) + (now.misfit - m_before.misfit) + (now.extra - m_before.extra)
           + (now.doubtful - m_before.doubtful);
}

bool StationScan::lineLossy() const
{
    const LineStatistics &now = m_transaction.statistics();
    return m_lost > 0 || lineFaults() > 0 || now.stray != m_before.stray;
}

int StationScan::lostRequests() const
{
    return m_lost + int(lineFaults());
}

bool StationScan::mayBeIncomplete() const
{
    return !m_silent.isEmpty() && lineLossy();
}

QList<int> StationScan::garbledStations() const
{
    const bool othersClean = std::any_of(m_found.cbegin(), m_found.cend(), [](const StationFound &f) { return !f.doubtful; });
    QList<int> garbled;
    if (!othersClean)
        return garbled;
    for (const int station : m_stations)
        if (m_garbled.contains(station) && m_silent.contains(station))
            garbled.append(station);
    return garbled;
}

void StationScan::finish(LineStop stop)
{
    m_settle.stop();
    m_running = false;
    m_stop = stop;
    // In the order asked, late answers and second asks in their places.
    std::stable_sort(m_found.begin(), m_found.end(), [this](const StationFound &a, const StationFound &b) {
        return m_stations.indexOf(a.station) < m_stations.indexOf(b.station);
    });
    emit finished();
}
