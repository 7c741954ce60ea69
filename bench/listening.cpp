#include "listening.h"

#include "linesession.h"
#include "report.h"
#include "requestframes.h"
#include "simprocess.h"
#include "transaction.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int busySeconds = 10;

// A running process's time on a CPU and the times it slept and was woken,
// from /proc: measured over the busy seconds alone, its start-up left out.
struct Usage
{
    bool read = false;
    qint64 cpuNs = 0;
    qint64 wakeUps = 0;
};

Usage usageOf(qint64 pid)
{
    Usage usage;
    QFile schedstat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
        return usage;
    usage.cpuNs = schedstat.readAll().split(' ').value(0).toLongLong(&usage.read);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            usage.wakeUps = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return usage;
}

struct Listened
{
    bool ran = false;
    double cpuPercent = 0; // of one core, over the busy seconds
    qint64 wakeUps = 0;    // times it slept and was woken meanwhile
    int answered = 0;      // exchanges the master had answered
    QByteArray out;        // what the listener printed
};

// `program` listening on the simulator's tap (the tap's path after
// `arguments`) while a master reads a 10-register block again and again,
// each read sent as soon as the last one is answered, for the busy seconds.
Listened listenWhileBusy(const QString &program, const QStringList &arguments)
{
    Listened listened;
    QTemporaryDir dir;
    const QString tap = dir.filePath(QStringLiteral("tap"));
    SimProcess simulator({QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--tap"), tap});
    LineSession master;
    if (!simulator.isValid() || !master.open(simulator.slavePath(), 115200))
        return listened;
    QProcess listener;
    listener.start(program, arguments + QStringList{tap});
    if (!listener.waitForStarted())
        return listened;

    bool going = true;
    Usage before;
    Usage after;
    Transaction &line = master.transaction();
    const auto next = [&line] {
        Exchange exchange;
        exchange.frame = readRequest(1, 101, 10);
        line.submit(exchange);
    };
    QObject::connect(&line, &Transaction::finished, &line, [&](const ExchangeResult &result) {
        listened.answered += result.answered();
        if (going)
            next();
    });
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, [&] { // once the listener listens
        before = usageOf(listener.processId());
        next();
    });
    QTimer::singleShot(1000 + busySeconds * 1000, &loop, [&] {
        after = usageOf(listener.processId());
        going = false;
    });
    QObject::connect(&listener, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();

    listened.ran = before.read && after.read && listener.exitStatus() == QProcess::NormalExit && listener.exitCode() == 0;
    listened.cpuPercent = double(after.cpuNs - before.cpuNs) / 1e9 / busySeconds * 100;
    listened.wakeUps = after.wakeUps - before.wakeUps;
    listened.out = listener.readAllStandardOutput();
    return listened;
}

QString percent(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" %");
}

} // namespace

bool benchListening()
{
    const QString name = QStringLiteral("monitor, line busy at 115200 baud, 10 s");
    const QString seconds = QString::number(busySeconds + 2);
    // The reference first: the least a Qt program does to hear the tap.
    const Listened bare = listenWhileBusy(QStringLiteral(QV27_TAP_READER_PROGRAM),
                                          {QStringLiteral("--baud"), QStringLiteral("115200"),
                                           QStringLiteral("--duration"), seconds, QStringLiteral("--port")});
    const Listened ours = listenWhileBusy(QStringLiteral(QV27CTL_PROGRAM),
                                          {QStringLiteral("monitor"), QStringLiteral("--baud"), QStringLiteral("115200"),
                                           QStringLiteral("--duration"), seconds, QStringLiteral("--port")});
    if (!bare.ran || !ours.ran) {
        printNote(QStringLiteral("listening skipped: no simulator, no port, or a listener that failed"));
        return false;
    }

    int heard = 0;
    int paired = 0;
    for (const QByteArray &line : ours.out.split('\n')) {
        if (line.isEmpty())
            continue;
        ++heard;
        paired += line.contains("\t01 03 14 ");
    }
    const int lost = ours.answered - paired;
    printRow({name, QStringLiteral("CPU/s"), percent(ours.cpuPercent), percent(bare.cpuPercent) + QStringLiteral(" bare reader"),
              ratioText(ours.cpuPercent / qMax(bare.cpuPercent, 1e-6)), QStringLiteral("< 2 %"),
              verdict(ours.cpuPercent < 2, false)});
    // Two frames an exchange: a reader woken for each byte the line hands
    // on wakes several times a frame.
    const auto perExchange = [](const Listened &l) { return double(l.wakeUps) / qMax(l.answered, 1); };
    printRow({name, QStringLiteral("wakes/exch"), ratioText(perExchange(ours)),
              ratioText(perExchange(bare)) + QStringLiteral(" bare reader"),
              ratioText(perExchange(ours) / qMax(perExchange(bare), 1e-6)), QStringLiteral("(report)")});
    printRow({name, QStringLiteral("lost"), QString::number(lost), QStringLiteral("%1 answered by the master").arg(ours.answered),
              QString(), QStringLiteral("0"), verdict(lost == 0 && heard == paired, false)});
    return true;
}
