// qv27-bench: how fast the tool's request path is against libmodbus on the
// same simulated controller, how idle it stays while a request waits, and
// how fast and small the window starts. Prints one table; asserts nothing.

#include "busdesign.h"
#include "finding.h"
#include "idlecpu.h"
#include "listening.h"
#include "profile.h"
#include "report.h"
#include "roundtrip.h"
#include "startup.h"
#include "wholecontroller.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

int intOption(const QCommandLineParser &parser, const QString &name, int min)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < min) {
        std::fprintf(stderr, "qv27-bench: --%s takes a whole number from %d up\n", qPrintable(name), min);
        std::exit(2);
    }
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qv27-bench"));

    const QStringList all{QStringLiteral("roundtrip"), QStringLiteral("log"), QStringLiteral("tcp"),
                          QStringLiteral("idle"),
                          QStringLiteral("startup"), QStringLiteral("whole"), QStringLiteral("bus"), QStringLiteral("find"),
                          QStringLiteral("listen")};
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Benchmarks of the QV-27 tool. Runs roundtrip, log, tcp, idle, startup, whole, bus, find and listen unless told which;\n"
        "profile runs only our side of the round trip, for valgrind --tool=callgrind."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("benchmark"),
                                 QStringLiteral("roundtrip, log, tcp, idle, startup, whole, bus, find, listen or profile."),
                                 QStringLiteral("[benchmark...]"));
    parser.addOptions({
        {QStringLiteral("requests"), QStringLiteral("Timed round trips per side and kind; with profile, presses per button (default 1000)."),
         QStringLiteral("n"), QStringLiteral("1000")},
        {QStringLiteral("idle-requests"), QStringLiteral("Unanswered requests for the CPU figure (default 200)."),
         QStringLiteral("n"), QStringLiteral("200")},
        {QStringLiteral("starts"), QStringLiteral("Starts of the window and of the reference (default 10)."),
         QStringLiteral("n"), QStringLiteral("10")},
        {QStringLiteral("backups"), QStringLiteral("Whole backups per side, taking turns (default 5)."),
         QStringLiteral("n"), QStringLiteral("5")},
        {QStringLiteral("no-header"), QStringLiteral("Rows only, to continue a table.")},
        {QStringLiteral("button"), QStringLiteral("With profile: press this button (default Command19 and Command1)."),
         QStringLiteral("name")},
        {QStringLiteral("window"), QStringLiteral("The window program (default: the one built beside this)."),
         QStringLiteral("path"), QStringLiteral(QV27_WINDOW_PROGRAM)},
    });
    parser.process(app);

    QStringList chosen = parser.positionalArguments();
    if (chosen.isEmpty())
        chosen = all;
    for (const QString &name : chosen) {
        if (!all.contains(name) && name != QLatin1String("profile")) {
            std::fprintf(stderr, "qv27-bench: no benchmark called %s\n", qPrintable(name));
            return 2;
        }
    }

    const int requests = intOption(parser, QStringLiteral("requests"), 1);
    if (chosen.contains(QLatin1String("profile"))) {
        const QStringList buttons = parser.isSet(QStringLiteral("button"))
            ? parser.values(QStringLiteral("button"))
            : QStringList{QStringLiteral("Command19"), QStringLiteral("Command1")};
        return runProfileLoad(buttons, requests) ? 0 : 1;
    }

    if (!parser.isSet(QStringLiteral("no-header")))
        printHeader();
    bool ok = true;
    if (chosen.contains(QLatin1String("roundtrip")))
        ok = benchRoundTrips(requests) && ok;
    if (chosen.contains(QLatin1String("log")))
        ok = benchLoggedRoundTrips(requests) && ok;
    if (chosen.contains(QLatin1String("tcp")))
        ok = benchTcpRoundTrips(requests) && ok;
    if (chosen.contains(QLatin1String("idle")))
        ok = benchIdleCpu(intOption(parser, QStringLiteral("idle-requests"), 1)) && ok;
    if (chosen.contains(QLatin1String("whole")))
        ok = benchWholeController(intOption(parser, QStringLiteral("backups"), 1)) && ok;
    if (chosen.contains(QLatin1String("bus")))
        ok = benchBusDesign() && ok;
    if (chosen.contains(QLatin1String("find")))
        ok = benchFinding() && ok;
    if (chosen.contains(QLatin1String("listen")))
        ok = benchListening() && ok;
    if (chosen.contains(QLatin1String("startup")))
        ok = benchStartUp(parser.value(QStringLiteral("window")), intOption(parser, QStringLiteral("starts"), 1)) && ok;
    return ok ? 0 : 1;
}
