#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "registerreader.h"
#include "retryingrequest.h"

#include <QList>
#include <QObject>

class Transaction;

// A controller that answered the scan.
struct StationFound
{
    int station = 0;
    int address = -1;   // register 1 as it answered; -1 if it refused
    int channels = -1;  // register 6; -1 if it refused, fell silent or its replies could not be trusted
    quint8 exception = 0;
    bool doubtful = false; // it answered, but on a line so disturbed that reading again gave other values
    double responseMs = -1; // how soon it answered its probe
    bool operator==(const StationFound &other) const
    {
        return station == other.station && address == other.address && channels == other.channels
               && exception == other.exception && doubtful == other.doubtful;
    }
};

// The registers read from a controller once it has answered a probe of its
// address: its channel count (register 6), in a block of three (6 to 8).
// The probe's reply has one register's shape; read alone, the count's
// would have it too, and a duplicate of the address would pass for the
// count.
QList<quint16> followRegisters();

// Asks each station for its address (register 1) with a short wait and no
// retry, since most stations of a scan are not there; one that answers has
// its channel count read properly, with the usual retries
// (followRegisters()).
class StationScan : public QObject
{
    Q_OBJECT

public:
    StationScan(Transaction &transaction, const LineTiming &probe, const LineTiming &follow,
                QObject *parent = nullptr);

    void start(const QList<int> &stations);
    void cancel();
    bool running() const { return m_running; }
    const QList<StationFound> &found() const { return m_found; }
    LineStop stop() const { return m_stop; }

signals:
    void progress(int done, int total);
    void stationFound(const StationFound &found);
    void finished();

private:
    void next();
    void probed(const ExchangeResult &result);
    void followed();
    void stationDone();
    void finish(LineStop stop);

    Transaction &m_transaction;
    RetryingRequest m_probe;
    RegisterReader m_follow;
    QList<int> m_stations;
    int m_index = 0;
    StationFound m_current;
    bool m_running = false;
    bool m_cancelled = false;
    QList<StationFound> m_found;
    LineStop m_stop = LineStop::None;
};
