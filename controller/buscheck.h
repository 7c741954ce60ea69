#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "registerreader.h"
#include "settingdifference.h"

#include <QList>
#include <QMap>
#include <QObject>

class Transaction;

// One station of a bus compared with a design.
struct StationCheck
{
    enum State : quint8 { Same, Differs, Silent, Failed };

    int station = 0;
    State state = Same;
    RegisterRead read;                     // the design's registers as the station holds them
    QList<SettingDifference> differences;  // design against station, in the setting table's order
};

// Reads the design's registers from each station in turn, one request on
// the line at a time, and compares. A station that does not answer, or
// refuses a register, is noted and the next one asked; only a lost port or
// cancel() ends the run early.
class BusCheck : public QObject
{
    Q_OBJECT

public:
    BusCheck(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    void start(const QList<int> &stations, const QMap<quint16, quint16> &target);
    void cancel();
    bool running() const { return m_running; }
    const QList<StationCheck> &results() const { return m_results; }
    // Why the run ended before the last station: Lost or Cancelled.
    LineStop stop() const { return m_stop; }

signals:
    // Before each station is asked: its place in the list, from 0.
    void stationStarted(int station, int index, int count);
    void stationRead(int done, int total);
    void stationChecked(const StationCheck &result);
    void finished();

private:
    void next();
    void readerFinished();

    RegisterReader m_reader;
    QList<int> m_stations;
    QMap<quint16, quint16> m_target;
    QList<StationCheck> m_results;
    LineStop m_stop = LineStop::None;
    bool m_running = false;
    bool m_cancelled = false;
};
