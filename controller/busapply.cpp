/*
 * Runs a RestoreJob for one station after another and counts, for each station, how many differing
 * settings were written and verified. start() stores the list and defers next() to the event loop.
 * Each finished job lands in jobFinished, which records a StationApply and calls next() again
 * until every station has a result or a stop is set. Only a Lost or Cancelled job stops the run.
 */
#include "busapply.h"

#include <QTimer>

#include <algorithm>

// A setting counts only when every one of its registers is in write.written; a setting written in
// part does not count.
int StationApply::written() const
{
    const RegisterWrite &write = result.write;
    return int(std::count_if(result.differences.begin(), result.differences.end(), [&](const SettingDifference &d) {
        return std::all_of(d.registers.begin(), d.registers.end(),
                           [&](quint16 reg) { return write.written.contains(reg); });
    }));
}

int StationApply::verified() const
{
    const RegisterWrite &write = result.write;
    return int(std::count_if(result.differences.begin(), result.differences.end(),
                             [&](const SettingDifference &d) { return write.verified(d.registers); }));
}

// Every differing setting not read back as designed, including those whose write never went out.
int StationApply::failed() const
{
    return writes() - verified();
}

BusApply::BusApply(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_job(transaction, timing)
{
    connect(&m_job, &RestoreJob::progress, this, &BusApply::progress);
    connect(&m_job, &RestoreJob::finished, this, &BusApply::jobFinished);
}

void BusApply::start(const QList<int> &stations, const QMap<quint16, quint16> &target, bool dryRun)
{
    m_stations = stations;
    m_target = target;
    m_dryRun = dryRun;
    m_results.clear();
    m_stop = LineStop::None;
    m_cancelled = false;
    m_running = true;
    // Deferred, so start() returns before the first stationStarted is emitted.
    QTimer::singleShot(0, this, &BusApply::next);
}

void BusApply::cancel()
{
    m_cancelled = true;
    if (m_job.running())
        m_job.cancel();
}

void BusApply::next()
{
    // A cancel becomes Cancelled only when no stop is set yet, so a Lost stop from the last job is
    // kept.
    if (m_cancelled && m_stop == LineStop::None)
        m_stop = LineStop::Cancelled;
    if (m_stop != LineStop::None || m_results.size() == m_stations.size()) {
        m_running = false;
        emit finished();
        return;
    }
    const int index = int(m_results.size());
    emit stationStarted(m_stations[index], index, int(m_stations.size()));
    RestoreOptions options;
    options.dryRun = m_dryRun;
    m_job.start(quint8(m_stations[index]), m_target, options);
}

void BusApply::jobFinished()
{
    StationApply applied;
    // One result is appended per finished job, so the count of results is the index of the station
    // just done.
    applied.station = m_stations[m_results.size()];
    applied.result = m_job.result();
    if (applied.result.stop == LineStop::Lost || applied.result.stop == LineStop::Cancelled)
        m_stop = applied.result.stop;
    m_results.append(applied);
    emit stationApplied(applied);
    next();
}
