#include "busdesign.h"

#include "busapply.h"
#include "buscheck.h"
#include "design.h"
#include "exchange.h"
#include "linesession.h"
#include "replyfit.h"
#include "report.h"
#include "simprocess.h"
#include "stopwatch.h"
#include "transaction.h"

namespace {

constexpr qint32 baud = 9600;
constexpr int stationCount = 12;

const QString golden = QStringLiteral(QV27_BENCH_DESIGN);

// The bytes of every answered exchange, request and reply: what the run
// needed the line for, retries and the silence between frames aside.
class WireCount
{
public:
    explicit WireCount(Transaction &transaction)
    {
        QObject::connect(&transaction, &Transaction::finished, &m_context, [this](const ExchangeResult &result) {
            if (result.replied())
                m_bytes += result.request.size() + result.reply.size();
            ++m_requests;
        });
    }
    double wireSeconds() const { return wireTimeMs(m_bytes, baud) / 1000; }
    qsizetype bytes() const { return m_bytes; }
    int requests() const { return m_requests; }

private:
    QObject m_context;
    qsizetype m_bytes = 0;
    int m_requests = 0;
};

QList<int> bus()
{
    QList<int> stations;
    for (int s = 1; s <= stationCount; ++s)
        stations.append(s);
    return stations;
}

void printRatio(const QString &name, double wall, const WireCount &wire)
{
    const double ratio = wall / wire.wireSeconds();
    printRow({name, QStringLiteral("wall/wire"), seconds(wall), seconds(wire.wireSeconds()) + QStringLiteral(" on the wire"),
              ratioText(ratio), QStringLiteral("<= 1.20"), verdict(ratio <= 1.2, false)});
}

} // namespace

bool benchBusDesign()
{
    const DesignRead design = loadDesign(golden);
    if (!design.ok()) {
        printNote(QStringLiteral("bus design skipped: %1").arg(design.problem));
        return false;
    }
    const QMap<quint16, quint16> target = designTarget(design.design);
    const QString stations = QStringLiteral("1-%1").arg(stationCount);

    // Paced: each reply leaves the simulator at 9600 baud, as on a real line.
    SimProcess simulator({QStringLiteral("--baud"), QString::number(baud), QStringLiteral("--station"), stations});
    LineSession session;
    if (!simulator.isValid() || !session.open(simulator.slavePath(), baud)) {
        printNote(QStringLiteral("bus design skipped: no simulator or no port (%1)").arg(session.error()));
        return false;
    }

    // Factory controllers: apply writes nearly every setting of each.
    double applyWall = 0;
    {
        WireCount wire(session.transaction());
        BusApply apply(session.transaction(), LineTiming{});
        applyWall = secondsOf([&] { runToEnd(apply, [&] { apply.start(bus(), target, false); }); });
        int settings = 0;
        for (const StationApply &applied : apply.results()) {
            if (!applied.inStep()) {
                printNote(QStringLiteral("bus apply: station %1 did not end in step").arg(applied.station));
                return false;
            }
            settings += applied.writes();
        }
        printRatio(QStringLiteral("apply of a design to %1 stations, %2 baud").arg(stationCount).arg(baud), applyWall,
                   wire);
        printNote(QStringLiteral("bus apply: %1 settings written and read back, %2 requests, %3 bytes on the wire")
                      .arg(settings)
                      .arg(wire.requests())
                      .arg(wire.bytes()));
    }

    // Now every station is in step: a check reads each once.
    WireCount wire(session.transaction());
    BusCheck check(session.transaction(), LineTiming{});
    const double wall = secondsOf([&] { runToEnd(check, [&] { check.start(bus(), target); }); });
    for (const StationCheck &result : check.results()) {
        if (result.state != StationCheck::Same) {
            printNote(QStringLiteral("bus check: station %1 not in step after the apply").arg(result.station));
            return false;
        }
    }
    printRatio(QStringLiteral("check of %1 stations against a design, %2 baud").arg(stationCount).arg(baud), wall, wire);
    printNote(QStringLiteral("bus check: %1 requests, %2 bytes on the wire").arg(wire.requests()).arg(wire.bytes()));
    return true;
}
