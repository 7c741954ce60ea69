#include "finding.h"

#include "controllerfinder.h"
#include "linesession.h"
#include "replyfit.h"
#include "report.h"
#include "simprocess.h"
#include "stopwatch.h"
#include "stationscan.h"
#include "stationzeroprobe.h"

#include <QEventLoop>

#include <functional>

namespace {

// A one-register read and its reply, 8 + 7 bytes, at each rate tried up to
// and including `baud`, and the channel count read there.
double probeWireSeconds(qint32 baud)
{
    double ms = 0;
    for (const qint32 rate : ControllerFinder::defaultBauds()) {
        ms += wireTimeMs(15, rate);
        if (rate == baud)
            break;
    }
    return (ms + wireTimeMs(15, baud)) / 1000;
}

bool benchLoneController(qint32 baud, int station)
{
    SimProcess simulator({QStringLiteral("--baud"), QString::number(baud), QStringLiteral("--station"),
                          QString::number(station)});
    LineSession session;
    if (!simulator.isValid() || !session.open(simulator.slavePath(), 9600)) {
        printNote(QStringLiteral("find skipped: no simulator or no port"));
        return false;
    }
    ControllerFinder finder(session);
    const QList<int> stations = ControllerFinder::defaultStations();
    const double wall = secondsOf([&] {
        runToEnd(finder, [&] { finder.start(ControllerFinder::defaultBauds(), stations); });
    });
    if (finder.found().size() != 1 || finder.found().first().baud != baud || finder.found().first().station != station) {
        printNote(QStringLiteral("find at %1 baud: not found").arg(baud));
        return false;
    }
    const double wire = probeWireSeconds(baud);
    printRow({QStringLiteral("find a lone controller at %1 baud").arg(baud), QStringLiteral("wall"), seconds(wall),
              seconds(wire) + QStringLiteral(" probes' wire"), ratioText(wall / wire), QStringLiteral("< 3 s"),
              verdict(wall < 3, false)});
    return true;
}

// The scan as qv27ctl scan runs it: station 0 first, then each station with
// the probe wait it showed; or each station with the usual wait.
double scanSeconds(LineSession &session, bool timedAtStationZero, qsizetype *found)
{
    const LineTiming usual = LineTiming::forPort(false, 0, LineTiming::probeMarginMs);
    const QList<int> stations = ControllerFinder::defaultStations();
    return secondsOf([&] {
        LineTiming probe = usual;
        if (timedAtStationZero) {
            StationZeroProbe zero(session.transaction(), LineTiming::forPort(false, 0));
            runToEnd(zero, [&] { zero.start(); });
            probe = scanProbeTiming(zero.result(), usual);
        }
        StationScan scan(session.transaction(), probe, LineTiming::forPort(false));
        runToEnd(scan, [&] { scan.start(stations); });
        *found = scan.found().size();
    });
}

bool benchScan()
{
    SimProcess simulator({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--station"),
                          QStringLiteral("2,100,200")});
    LineSession session;
    if (!simulator.isValid() || !session.open(simulator.slavePath(), 9600)) {
        printNote(QStringLiteral("scan skipped: no simulator or no port"));
        return false;
    }
    qsizetype timedFound = 0;
    qsizetype usualFound = 0;
    const double timed = scanSeconds(session, true, &timedFound);
    session.reopen(9600); // a fresh line: no late windows left from the first scan
    const double usual = scanSeconds(session, false, &usualFound);
    if (timedFound != 3 || usualFound != 3) {
        printNote(QStringLiteral("scan: found %1 and %2 of 3").arg(timedFound).arg(usualFound));
        return false;
    }
    printRow({QStringLiteral("scan 1-247, 3 controllers, 9600 baud"), QStringLiteral("wall"), seconds(timed),
              seconds(usual) + QStringLiteral(" usual wait"), ratioText(timed / usual), QStringLiteral("<= 8 s"),
              verdict(timed <= 8, false)});
    return true;
}

} // namespace

bool benchFinding()
{
    const bool first = benchLoneController(9600, 37);
    const bool last = benchLoneController(300, 5);
    const bool slow = benchLoneController(600, 17);
    return benchScan() && first && last && slow;
}
