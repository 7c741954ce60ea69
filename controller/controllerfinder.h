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
// controller answers: a clean reply is a lone controller, found in one
// request; bytes that make no frame are several answering at once (or
// noise), and then each station is asked, with a probe wait sized from how
// soon those bytes came. The first rate at which a controller is found ends
// the search: the controllers of one line share its rate.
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

signals:
    // "9600 baud: station 0", "9600 baud: station 17 of 247"
    void progress(const QString &what, int done, int total);
    void controllerFound(const FoundController &found);
    void finished();

private:
    void nextRate();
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
    bool m_running = false;
    bool m_cancelled = false;
    LineStop m_stop = LineStop::None;
};
