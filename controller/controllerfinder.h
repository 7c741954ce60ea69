#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "stationscan.h"
#include "stationzeroprobe.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class LineSession;
class Transaction;

struct FoundController
{
    qint32 baud = 0; // 0 over a network gateway
    int station = 0;
    int channels = -1;
    double responseMs = -1;
};

// Finds every controller on a line whose baud rate and stations nobody
// knows. At each rate, in `bauds` order, it asks station 0, which every
// controller answers (the rates where nothing came are asked once more at
// the end, for a request lost on the line): a clean reply is a lone
// controller, found in one request; bytes that make no frame are several
// answering at once (or noise), and then each station is asked, with a
// probe wait sized from how soon those bytes came. The first rate at which a controller is found ends
// the search: the controllers of one line share its rate.
//
// On a noisy line every rate draws bytes, and asking every station at every
// rate would take many minutes: stations are asked one by one at no more
// than maxScannedRates rates, the first that drew bytes.
class ControllerFinder : public QObject
{
    Q_OBJECT

public:
    // The controller's rates, the common ones first: 9600 (the factory
    // setting), then outward from it, the slowest last. 43000, which the
    // controller lists but does not support, is left out.
    static QList<qint32> defaultBauds();
    // Every station a controller may have: 1 to 247.
    static QList<int> defaultStations();
    static constexpr int maxScannedRates = 3;

    // `reopenAt` puts the port at another rate; false when it cannot.
    ControllerFinder(Transaction &transaction, bool network, std::function<bool(qint32 baud)> reopenAt,
                     QObject *parent = nullptr);
    // On qv27ctl's line session.
    explicit ControllerFinder(LineSession &session, QObject *parent = nullptr);
    ~ControllerFinder() override;

    void start(const QList<qint32> &bauds, const QList<int> &stations);
    void cancel();
    bool running() const { return m_running; }

    const QList<FoundController> &found() const { return m_found; }
    LineStop stop() const { return m_stop; }
    // When nothing was found: the likely cause, in words.
    QString cause() const;
    // Rates that drew bytes but were not asked station by station, past the
    // bound on a noisy line.
    const QList<qint32> &unscannedRates() const { return m_unscanned; }
    // Of the station-by-station scan that found the controllers, if one did.
    int lostRequests() const { return m_lostRequests; }
    bool mayBeIncomplete() const { return m_mayBeIncomplete; }
    QList<int> garbledStations() const { return m_garbledStations; }

signals:
    // "9600 baud: station 0", "9600 baud: station 17 of 247"; `step`
    // counts the rates tried.
    void progress(const QString &what, int step, int total);
    void controllerFound(const FoundController &found);
    void finished();

private:
    void nextRate();
    void probeStationZero();
    void probed();
    void channelsRead();
    void scanned();
    void finish(LineStop stop);

    Transaction &m_transaction;
    bool m_network = false;
    std::function<bool(qint32)> m_reopenAt;
    QList<qint32> m_bauds;
    QList<int> m_stations;
    qsizetype m_rate = -1;
    qint32 m_baud = 0;
    std::unique_ptr<StationZeroProbe> m_probe;
    std::unique_ptr<class RegisterReader> m_reader;
    std::unique_ptr<StationScan> m_scan;
    QList<FoundController> m_found;
    qint32 m_garbledAt = 0;
    // The rates of this round: all of them, then those where nothing came.
    QList<qint32> m_round;
    QList<qint32> m_silentRates;
    bool m_askedAgain = false;
    // Rates tried so far, for progress.
    int m_step = 0;
    int m_scannedRates = 0;
    QList<qint32> m_unscanned;
    int m_lostRequests = 0;
    bool m_mayBeIncomplete = false;
    QList<int> m_garbledStations;
    bool m_running = false;
    bool m_cancelled = false;
    LineStop m_stop = LineStop::None;
};
