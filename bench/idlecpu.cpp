#include "idlecpu.h"

#include "report.h"
#include "simprocess.h"
#include "toolline.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Percent of one core that `work` keeps busy while it runs.
template <typename Work>
double cpuPercent(Work &&work)
{
    const double cpuBefore = cpuSeconds();
    const Clock::time_point start = Clock::now();
    work();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return 100 * (cpuSeconds() - cpuBefore) / wall;
}

QString percent(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" %");
}

} // namespace

bool benchIdleCpu(int requests)
{
    const QString name = QStringLiteral("CPU while waiting, %1 x 100 ms, %2").arg(requests).arg(eventLoopName());
    SimProcess simulator({QStringLiteral("--silent")});
    if (!simulator.isValid()) {
        printNote(QStringLiteral("CPU while waiting skipped: no simulator (%1)").arg(simulator.errorString()));
        return false;
    }
    ToolLine tool(simulator.slavePath());
    if (!tool.open()) {
        printNote(QStringLiteral("CPU while waiting skipped: our port does not open (%1)").arg(tool.errorString()));
        return false;
    }

    int answered = 0;
    const double ours = cpuPercent([&] {
        for (int i = 0; i < requests; ++i)
            answered += tool.press(QStringLiteral("Command19")) ? 1 : 0;
    });
    // A quarter as many bare waits: their share of CPU is as steady and
    // shorter to measure.
    const double reference = cpuPercent([&] {
        for (int i = 0; i < qMax(requests / 4, 1); ++i) {
            QEventLoop loop;
            QTimer::singleShot(100, Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        }
    });

    printRow({name, QStringLiteral("CPU/wall"), percent(ours), percent(reference) + QStringLiteral(" bare timer"),
              ratioText(ours / qMax(reference, 1e-6)), QStringLiteral("< 2 %"), verdict(ours < 2.0)});
    if (answered)
        printNote(QStringLiteral("%1 of the requests to the silent controller got an answer").arg(answered));
    return true;
}
