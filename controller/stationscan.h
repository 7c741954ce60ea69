#pragma once

#include "linestatistics.h"
#include "linestop.h"
#include "linetiming.h"
#include "registerreader.h"
#include "retryingrequest.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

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
// (followRegisters()). A probe's reply that comes after its wait, while its
// late window is open and the scan has gone on to other stations, counts.
//
// On a line that lost or spoilt anything during the scan, a station that
// stayed silent may have had its probe lost: every silent station is asked
// once more. What stayed silent then is likely not there, but the result
// says the list may be incomplete (mayBeIncomplete()).
class StationScan : public QObject
{
    Q_OBJECT

public:
    StationScan(Transaction &transaction, const LineTiming &probe, const LineTiming &follow,
                QObject *parent = nullptr);

    void start(const QList<int> &stations);
    void cancel();
    bool running() const { return m_running; }
    // In the order of the stations asked.
    const QList<StationFound> &found() const { return m_found; }
    LineStop stop() const { return m_stop; }

    // Requests the line lost or spoilt during the scan, as far as they
    // showed: tries a controller left unanswered before answering one,
    // probes answered only when asked again, waits that heard bytes that
    // made no frame, frames that fit no request.
    int lostRequests() const;
    // Stations stayed silent on a line that lost requests: a controller
    // may be there all the same, its probes lost twice.
    bool mayBeIncomplete() const;
    // Stations that never answered with a frame, but whose every probe heard
    // bytes, while others answered cleanly: most likely two controllers at
    // one address, their replies colliding.
    QList<int> garbledStations() const;

signals:
    void progress(int done, int total);
    void stationFound(const StationFound &found);
    void finished();

private:
    void next();
    void probed(const ExchangeResult &result);
    void lateReply(const ExchangeResult &result);
    void followed();
    void stationDone();
    void roundSettled();
    bool lineLossy() const;
    quint64 lineFaults() const;
    void finish(LineStop stop);

    Transaction &m_transaction;
    RetryingRequest m_probe;
    RegisterReader m_follow;
    int m_probeWaitMs = 0;
    QList<int> m_stations;
    // This round's stations: all of them, then the silent ones again.
    QList<int> m_queue;
    int m_index = 0;
    int m_round = 1;
    bool m_roundSettled = false;
    int m_asked = 0;
    QList<int> m_silent;
    QSet<int> m_garbled;
    // Answers to probes that came after their wait, to be read in turn.
    QList<StationFound> m_lateFound;
    StationFound m_current;
    bool m_running = false;
    bool m_cancelled = false;
    QList<StationFound> m_found;
    LineStop m_stop = LineStop::None;
    int m_lost = 0;
    LineStatistics m_before;
    // A last look for late probe replies at the end of a round.
    QTimer m_settle;
};
