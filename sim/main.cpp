// qv27-sim: QV-27 controllers on a pseudo-terminal (or a serial device, or
// TCP), for trying the tool and its tests without hardware.

#include "busconsole.h"
#include "language.h"
#include "simcommandline.h"
#include "simulator.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(qv27sim)
};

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

QString lineName(const SimulatorOptions &options)
{
    if (options.tcp)
        return Text::tr("%2 上的 TCP 端口 %1").arg(options.tcpPort).arg(options.tcpAddress.toString());
    return options.device.isEmpty() ? Text::tr("伪终端") : options.device;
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
    // Before the parser builds its help.
    const LanguageChoice language = chooseLanguage(QCoreApplication::arguments());
    useLanguage(language.language);
    if (language.badValue)
        fail(badLanguageMessage(*language.badValue));

    QCommandLineParser parser;
    parser.setApplicationDescription(Text::tr("在伪终端上模拟 QV-27 温度报警控制器（Modbus RTU 从站）。\n"
                                              "第一行给出要在工具中打开的串口，之后记下每个请求和应答，\n"
                                              "并写明应答的站。"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(languageOption());
    parser.addOptions(simulatorOptions());
    // Every usage error ends with 2, an unknown option as a bad value:
    // process() would end those with 1.
    if (!parser.parse(QCoreApplication::arguments()))
        fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        fail(Text::tr("多余的参数 %1").arg(parser.positionalArguments().first()));

    QString error;
    const std::optional<SimulatorOptions> given = readSimulatorOptions(parser, &error);
    if (!given)
        fail(error);
    const SimulatorOptions &options = *given;

    Simulator simulator(options);
    if (!simulator.isValid())
        fail(Text::tr("无法打开 %1：%2").arg(lineName(options), simulator.errorString()));
    QObject::connect(&simulator, &Simulator::logLine, [](const QString &line) { printLine(line); });
    const QString tapLink = parser.value(QStringLiteral("tap"));
    if (options.tap) {
        // A link of the caller's choosing to the tap's device, replaced if
        // an old one is there; never a file of another kind.
        if (QFileInfo(tapLink).isSymLink())
            QFile::remove(tapLink);
        if (!QFile::link(simulator.tapPath(), tapLink))
            fail(Text::tr("无法在 %1 建立指向 %2 的链接").arg(tapLink, simulator.tapPath()));
    }

    QSocketNotifier stopNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [signalFd] {
        signalfd_siginfo info {};
        if (::read(signalFd, &info, sizeof info) == sizeof info)
            printLine(QStringLiteral("qv27-sim: ")
                      + Text::tr("%1，停止").arg(QString::fromLocal8Bit(strsignal(int(info.ssi_signo)))));
        QCoreApplication::quit();
    });

    // Tests and benchmarks take the port from this first line, after " on ":
    // only the hint in brackets is in the operator's language.
    QStringList stations;
    for (const quint8 station : options.stations)
        stations << QString::number(station);
    printLine(QStringLiteral("qv27-sim: %1 %2 on %3%4 (%5)")
                  .arg(stations.size() == 1 ? QStringLiteral("station") : QStringLiteral("stations"),
                       stations.join(QStringLiteral(",")), simulator.slavePath(),
                       options.paced ? QStringLiteral(" at %1 baud").arg(options.baudRate) : QString(),
                       options.tcp ? Text::tr("在此连接 Modbus RTU over TCP 主站；Ctrl-C 停止")
                                   : Text::tr("在工具中打开此串口；Ctrl-C 停止")));
    if (options.tap)
        printLine(QStringLiteral("qv27-sim: tap on %1 (%2)").arg(tapLink, simulator.tapPath()));
    // The sensor bus from the terminal: a line at a time, while standard
    // input stays open. Started in the background of a shell, the terminal
    // is the shell's: the simulator does not read it (a read there would
    // stop the simulator, or take the shell's input).
    std::signal(SIGTTIN, SIG_IGN);
    const bool backgroundOfATerminal = isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) != getpgrp();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(!backgroundOfATerminal);
    QByteArray typed;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input, &typed, &simulator] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        typed.append(buffer, n);
        qsizetype end;
        while ((end = typed.indexOf('\n')) >= 0) {
            const QString said = busCommand(simulator, QString::fromLocal8Bit(typed.left(end)));
            typed.remove(0, end + 1);
            if (!said.isEmpty())
                printLine(QStringLiteral("qv27-sim: ") + said);
        }
    });

    const int code = app.exec();
    if (options.tap)
        QFile::remove(tapLink);
    ::close(signalFd);
    return code;
}
