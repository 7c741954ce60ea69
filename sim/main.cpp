// qv27-sim: QV-27 controllers on a pseudo-terminal (or a serial device, or
// TCP), for trying the tool and its tests without hardware.

#include "optiontext.h"
#include "simulator.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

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

QString lineName(const SimulatorOptions &options)
{
    if (options.tcp)
        return QStringLiteral("TCP port %1 on %2").arg(options.tcpPort).arg(options.tcpAddress.toString());
    return options.device.isEmpty() ? QStringLiteral("a pseudo-terminal") : options.device;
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
    QCoreApplication::setApplicationVersion(QStringLiteral(QV27_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "QV-27 temperature alarm controllers as Modbus RTU slaves on a pseudo-terminal.\n"
        "Prints the port to open in the tool on its first line, then logs every request\n"
        "and reply, naming the station that answered."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("station"),
         QStringLiteral("Station addresses to answer besides 0, one controller with registers of its own "
                        "for each: a list such as 1,4,7-12 (default 1). Station 0 is answered by the "
                        "first controller only; on a real bus every controller would answer it and the "
                        "replies would collide."),
         QStringLiteral("list"), QStringLiteral("1")},
        {QStringLiteral("device"), QStringLiteral("Serve on this serial device instead of a pseudo-terminal."),
         QStringLiteral("path")},
        {QStringLiteral("tcp"),
         QStringLiteral("Serve on TCP instead of a pseudo-terminal, as a transparent serial-to-Ethernet "
                        "gateway: RTU frames unchanged in the stream, no MBAP header. ADDR defaults to "
                        "127.0.0.1, IPv6 in brackets ([::1]:1502); port 0 picks a free port. One client "
                        "at a time: another that connects meanwhile is closed at once."),
         QStringLiteral("[addr:]port")},
        {QStringLiteral("baud"),
         QStringLiteral("Line speed of --device (default 9600). Without --device, replies leave at the "
                        "pace of a line at this speed: each starts once its request would have arrived "
                        "whole, and takes 10 bits a byte. Not given: no pacing."),
         QStringLiteral("rate"), QStringLiteral("9600")},
        {QStringLiteral("delay"), QStringLiteral("Reply this many ms late."), QStringLiteral("ms"),
         QStringLiteral("0")},
        {QStringLiteral("split"), QStringLiteral("Send each reply in n pieces, 10 ms apart."), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("bad-crc"), QStringLiteral("Spoil the CRC of every reply.")},
        {QStringLiteral("silent"), QStringLiteral("Never reply.")},
        {QStringLiteral("silent-after"),
         QStringLiteral("Each controller falls silent after its first k replies, as one that stops "
                        "answering in the middle of a restore."),
         QStringLiteral("k")},
        {QStringLiteral("max-block"),
         QStringLiteral("Refuse a read (function 3) or block write (16) of more than n registers with "
                        "exception 03, illegal data value; smaller blocks and single registers still work."),
         QStringLiteral("n")},
        {QStringLiteral("stray"), QStringLiteral("Send these bytes (hex, e.g. 55AA) before every reply."),
         QStringLiteral("hex")},
        {QStringLiteral("zeros"), QStringLiteral("Append n 0x00 bytes to every reply."), QStringLiteral("n"),
         QStringLiteral("0")},
    });
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    SimulatorOptions options;
    QString error;
    options.stations = readStationList(parser.value(QStringLiteral("station")), &error);
    if (options.stations.isEmpty())
        fail(QStringLiteral("--station: ") + error);
    options.device = parser.value(QStringLiteral("device"));
    options.baudRate = intOption(parser, QStringLiteral("baud"), 50, 4000000);
    options.tcp = parser.isSet(QStringLiteral("tcp"));
    if (options.tcp && !options.device.isEmpty())
        fail(QStringLiteral("--tcp and --device exclude each other"));
    if (options.tcp
        && !readListenAddress(parser.value(QStringLiteral("tcp")), &options.tcpAddress, &options.tcpPort, &error))
        fail(QStringLiteral("--tcp: ") + error);
    options.paced = parser.isSet(QStringLiteral("baud")) && options.device.isEmpty();
    options.faults.delayMs = intOption(parser, QStringLiteral("delay"), 0, 600000);
    options.faults.pieces = intOption(parser, QStringLiteral("split"), 1, 256);
    options.faults.badCrc = parser.isSet(QStringLiteral("bad-crc"));
    options.faults.silent = parser.isSet(QStringLiteral("silent"));
    options.faults.trailingZeros = intOption(parser, QStringLiteral("zeros"), 0, 4096);
    if (parser.isSet(QStringLiteral("silent-after")))
        options.faults.silentAfter = intOption(parser, QStringLiteral("silent-after"), 0, 1000000000);
    if (parser.isSet(QStringLiteral("max-block")))
        options.faults.maxBlock = intOption(parser, QStringLiteral("max-block"), 1, 125);
    const QString stray = parser.value(QStringLiteral("stray"));
    options.faults.strayBytes = QByteArray::fromHex(stray.toLatin1());
    if (!stray.isEmpty() && options.faults.strayBytes.toHex().compare(stray.toLatin1(), Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("--stray takes hexadecimal bytes, e.g. 55AA"));

    Simulator simulator(options);
    if (!simulator.isValid())
        fail(QStringLiteral("cannot open %1: %2").arg(lineName(options), simulator.errorString()));
    QObject::connect(&simulator, &Simulator::logLine, [](const QString &line) { printLine(line); });

    QSocketNotifier stopNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [signalFd] {
        signalfd_siginfo info {};
        if (::read(signalFd, &info, sizeof info) == sizeof info)
            printLine(QStringLiteral("qv27-sim: %1, stopping").arg(QString::fromLocal8Bit(strsignal(int(info.ssi_signo)))));
        QCoreApplication::quit();
    });

    // Tests and benchmarks take the port from this first line, after " on ".
    QStringList stations;
    for (const quint8 station : options.stations)
        stations << QString::number(station);
    printLine(QStringLiteral("qv27-sim: %1 %2 on %3%4 (%5; Ctrl-C stops)")
                  .arg(stations.size() == 1 ? QStringLiteral("station") : QStringLiteral("stations"),
                       stations.join(QStringLiteral(",")), simulator.slavePath(),
                       options.paced ? QStringLiteral(" at %1 baud").arg(options.baudRate) : QString(),
                       options.tcp ? QStringLiteral("connect a Modbus RTU over TCP master here")
                                   : QStringLiteral("open this port in the tool")));
    const int code = app.exec();
    ::close(signalFd);
    return code;
}
