#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "restorejob.h"

#include <QList>
#include <QMap>
#include <QObject>

class Transaction;

// One station brought to a design: what the restore found and did.
struct StationApply
{
    int station = 0;
    RestoreResult result;

    // Settings that differed and were not written: all of them on a dry run.
    int writes() const { return int(result.differences.size()); }
    int written() const;   // settings whose every register the station acknowledged
    int verified() const;  // settings read back as the design has them
    int failed() const;    // differed, and not verified
    // Read, everything that differed written and read back as designed.
    bool inStep() const { return result.succeeded(); }
};

// Writes a design to each station in turn as restore does: reads the
// design's registers, writes those that differ, reads them back. A station
// that fails is noted and the next one taken, so a second run after a
// failure writes only what the first did not get in. The address and baud
// rate are never in the target (designTarget()), and nothing here changes
// how a station is reached.
class BusApply : public QObject
{
    Q_OBJECT

public:
    BusApply(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    void start(const QList<int> &stations, const QMap<quint16, quint16> &target, bool dryRun);
    // Ends the run after the request in flight; the stations not yet begun
    // are not asked.
    void cancel();
    // Ends the run once the station at work is done.
    void cancelBetweenStations() { m_cancelled = true; }
    bool running() const { return m_running; }
    const QList<StationApply> &results() const { return m_results; }
    LineStop stop() const { return m_stop; }

signals:
    void stationStarted(int station, int index, int count);
    void progress(RestoreResult::Stage stage, int done, int total);
    void stationApplied(const StationApply &result);
    void finished();

private:
    void next();
    void jobFinished();

    RestoreJob m_job;
    QList<int> m_stations;
    QMap<quint16, quint16> m_target;
    bool m_dryRun = false;
    QList<StationApply> m_results;
    LineStop m_stop = LineStop::None;
    bool m_running = false;
    bool m_cancelled = false;
};
