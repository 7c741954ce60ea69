// qv27-sim: a QV-27 controller on a pseudo-terminal (or a serial device), for
// trying the tool and its tests without hardware.

#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

void printLine(const QString &line, FILE *to = stdout)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), to);
    std::fflush(to);
}

[[noreturn]] void fail(const QString &message)
{
    printLine(QStringLiteral("qv27-sim: ") + message, stderr);
    std::exit(2);
}

int intOption(const QCommandLineParser &parser, const QString &name, int min, int max)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < min || value > max)
        fail(QStringLiteral("--%1 takes a whole number from %2 to %3").arg(name).arg(min).arg(max));
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    // Ctrl-C, kill and a closed terminal arrive as reads on a descriptor, so
    // the event loop ends normally and the pseudo-terminal is closed.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qv27-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A QV-27 temperature alarm controller as a Modbus RTU slave on a pseudo-terminal.\n"
        "Prints the port to open in the tool, then logs every request and reply."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("station"), QStringLiteral("Station address to answer besides 0 (default 1)."),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("device"), QStringLiteral("Serve on this serial device instead of a pseudo-terminal."),
         QStringLiteral("path")},
        {QStringLiteral("baud"), QStringLiteral("Line speed of --device (default 9600)."), QStringLiteral("rate"),
         QStringLiteral("9600")},
        {QStringLiteral("delay"), QStringLiteral("Reply this many ms late."), QStringLiteral("ms"),
         QStringLiteral("0")},
        {QStringLiteral("split"), QStringLiteral("Send each reply in n pieces, 10 ms apart."), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("bad-crc"), QStringLiteral("Spoil the CRC of every reply.")},
        {QStringLiteral("silent"), QStringLiteral("Never reply.")},
        {QStringLiteral("stray"), QStringLiteral("Send these bytes (hex, e.g. 55AA) before every reply."),
         QStringLiteral("hex")},
        {QStringLiteral("zeros"), QStringLiteral("Append n 0x00 bytes to every reply."), QStringLiteral("n"),
         QStringLiteral("0")},
    });
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    SimulatorOptions options;
    options.station = quint8(intOption(parser, QStringLiteral("station"), 0, 255));
    options.device = parser.value(QStringLiteral("device"));
    options.baudRate = intOption(parser, QStringLiteral("baud"), 50, 4000000);
    options.faults.delayMs = intOption(parser, QStringLiteral("delay"), 0, 600000);
    options.faults.pieces = intOption(parser, QStringLiteral("split"), 1, 256);
    options.faults.badCrc = parser.isSet(QStringLiteral("bad-crc"));
    options.faults.silent = parser.isSet(QStringLiteral("silent"));
    options.faults.trailingZeros = intOption(parser, QStringLiteral("zeros"), 0, 4096);
    const QString stray = parser.value(QStringLiteral("stray"));
    options.faults.strayBytes = QByteArray::fromHex(stray.toLatin1());
    if (!stray.isEmpty() && options.faults.strayBytes.toHex().compare(stray.toLatin1(), Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("--stray takes hexadecimal bytes, e.g. 55AA"));

    Simulator simulator(options);
    if (!simulator.isValid())
        fail(QStringLiteral("cannot open %1: %2")
                 .arg(options.device.isEmpty() ? QStringLiteral("a pseudo-terminal") : options.device,
                      simulator.errorString()));
    QObject::connect(&simulator, &Simulator::logLine, [](const QString &line) { printLine(line); });

    QSocketNotifier stopNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [signalFd] {
        signalfd_siginfo info {};
        if (::read(signalFd, &info, sizeof info) == sizeof info)
            printLine(QStringLiteral("qv27-sim: %1, stopping").arg(QString::fromLocal8Bit(strsignal(int(info.ssi_signo)))));
        QCoreApplication::quit();
    });

    printLine(QStringLiteral("qv27-sim: station %1 on %2 (open this port in the tool; Ctrl-C stops)")
                  .arg(options.station)
                  .arg(simulator.slavePath()));
    const int code = app.exec();
    ::close(signalFd);
    return code;
}
