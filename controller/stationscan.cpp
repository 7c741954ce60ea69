#include "stationscan.h"

#include "registers.h"
#include "requestframes.h"
#include "replyfit.h"
#include "transaction.h"

#include <algorithm>

#include <QTimer>

QList<quint16> followRegisters()
{
    return {Register::channels, Register::relayMode, Register::resolution};
}

StationScan::StationScan(Transaction &transaction, const LineTiming &probe, const LineTiming &follow, QObject *parent)
    : QObject(parent), m_transaction(transaction), m_probe(transaction, probe), m_follow(transaction, follow)
{
    // Most stations of a scan are not there: the next probe goes at once.
    m_probe.setAwaitLateReply(false);
    connect(&m_probe, &RetryingRequest::done, this, &StationScan::probed);
    connect(&m_follow, &RegisterReader::finished, this, &StationScan::followed);
}

void StationScan::start(const QList<int> &stations)
{
    m_stations = stations;
    m_index = 0;
    m_found.clear();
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
    else if (m_running && !m_probe.busy())
        QTimer::singleShot(0, this, &StationScan::next);
}

void StationScan::next()
{
    if (!m_running || m_probe.busy() || m_follow.running())
        return;
    if (m_cancelled) {
        finish(LineStop::Cancelled);
        return;
    }
    if (m_index >= m_stations.size()) {
        finish(LineStop::None);
        return;
    }
    m_current = {m_stations[m_index]};
    m_probe.send(readRequest(quint8(m_current.station), Register::address, 1));
}

void StationScan::probed(const ExchangeResult &result)
{
    switch (result.status) {
    case ExchangeResult::Answered:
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
        break;
    case ExchangeResult::Dropped:
        finish(LineStop::Lost);
        return;
    }
    stationDone();
}

void StationScan::followed()
{
    const RegisterRead &read = m_follow.result();
    if (read.stop == LineStop::Lost || read.stop == LineStop::Cancelled) {
        finish(read.stop);
        return;
    }
    if (read.values.contains(Register::channels))
        m_current.channels = read.values.value(Register::channels);
    else if (read.refused.contains(Register::channels))
        m_current.exception = read.refused.value(Register::channels);
    m_current.doubtful = read.stop == LineStop::Doubtful;
    m_found.append(m_current);
    emit stationFound(m_current);
    stationDone();
}

void StationScan::stationDone()
{
    ++m_index;
    emit progress(m_index, int(m_stations.size()));
    next();
}

void StationScan::finish(LineStop stop)
{
    m_running = false;
    m_stop = stop;
    emit finished();
}
