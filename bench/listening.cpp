#include "listening.h"

#include "linesession.h"
#include "report.h"
#include "requestframes.h"
#include "simprocess.h"
#include "stopwatch.h"
#include "transaction.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

namespace {

constexpr int seconds10 = 10;

double cpuSeconds(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

bool benchListening()
{
    QTemporaryDir dir;
    const QString tap = dir.filePath(QStringLiteral("tap"));
    SimProcess simulator({QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--tap"), tap});
    LineSession master;
    if (!simulator.isValid() || !master.open(simulator.slavePath(), 115200)) {
        printNote(QStringLiteral("listening skipped: no simulator or no port"));
        return false;
    }

    rusage before {};
    getrusage(RUSAGE_CHILDREN, &before);
    QProcess monitor;
    monitor.start(QStringLiteral(QV27CTL_PROGRAM),
                  {QStringLiteral("monitor"), QStringLiteral("--port"), tap, QStringLiteral("--baud"),
                   QStringLiteral("115200"), QStringLiteral("--duration"), QString::number(seconds10 + 2)});
    if (!monitor.waitForStarted()) {
        printNote(QStringLiteral("listening skipped: qv27ctl did not start"));
        return false;
    }

    // The master: a read of a 10-register block, again and again, each
    // sent as soon as the last one is answered, for 10 s.
    int answered = 0;
    bool going = true;
    Transaction &line = master.transaction();
    const auto next = [&line] {
        Exchange exchange;
        exchange.frame = readRequest(1, 101, 10);
        line.submit(exchange);
    };
    QObject::connect(&line, &Transaction::finished, &line, [&](const ExchangeResult &result) {
        answered += result.answered();
        if (going)
            next();
    });
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, [&] { next(); }); // once the monitor listens
    QTimer::singleShot(1000 + seconds10 * 1000, &loop, [&] { going = false; });
    QObject::connect(&monitor, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();

    rusage after {};
    getrusage(RUSAGE_CHILDREN, &after);
    const double cpu = cpuSeconds(after) - cpuSeconds(before);
    const QList<QByteArray> lines = monitor.readAllStandardOutput().split('\n');
    int heard = 0;
    int paired = 0;
    for (const QByteArray &l : lines) {
        if (l.isEmpty())
            continue;
        ++heard;
        paired += l.contains("\t01 03 14 ");
    }
    const int lost = answered - paired;
    printRow({QStringLiteral("monitor, line busy at 115200 baud, 10 s"), QStringLiteral("CPU/s"),
              QString::number(cpu / seconds10 * 100, 'f', 2) + QStringLiteral(" %"),
              QStringLiteral("%1 exchanges heard").arg(heard), QString(), QStringLiteral("< 2 %"),
              verdict(cpu / seconds10 < 0.02, false)});
    printRow({QStringLiteral("monitor, line busy at 115200 baud, 10 s"), QStringLiteral("lost"),
              QString::number(lost), QStringLiteral("%1 answered by the master").arg(answered), QString(),
              QStringLiteral("0"), verdict(lost == 0 && heard == paired, false)});
    return true;
}
