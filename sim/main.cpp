// qv27-sim: QV-27 controllers on a pseudo-terminal (or a serial device, or
// TCP), for trying the tool and its tests without hardware.

#include "language.h"
#include "optiontext.h"
#include "simulator.h"
#include "stationlist.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <limits>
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

int intOption(const QCommandLineParser &parser, const QString &name, int min, int max)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < min || value > max)
        fail(Text::tr("--%1 须为 %2 到 %3 之间的整数").arg(name).arg(min).arg(max));
    return value;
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
    parser.addOptions({
        languageOption(),
        {QStringLiteral("station"),
         Text::tr("除 0 以外要应答的站地址，每站一个有自己寄存器的控制器：列表，如 1,4,7-12（默认 1）。"
                  "站 0 只由第一个控制器应答；在真实总线上每个控制器都会应答它，应答会相互冲突。"),
         QStringLiteral("list"), QStringLiteral("1")},
        {QStringLiteral("device"), Text::tr("在此串口设备上服务，不用伪终端。"),
         QStringLiteral("path")},
        {QStringLiteral("tcp"),
         Text::tr("在 TCP 上服务，不用伪终端，如同透明的串口转以太网网关：RTU 帧原样在数据流中传送，"
                  "没有 MBAP 头。ADDR 默认为 127.0.0.1，IPv6 地址放在方括号内（[::1]:1502）；"
                  "端口 0 表示任选一个空闲端口。一次只接受一个客户端：其间连入的另一个会被立即关闭。"),
         QStringLiteral("[addr:]port")},
        {QStringLiteral("baud"),
         Text::tr("--device 的线路速率（默认 9600）。没有 --device 时，应答按此速率线路的节奏发出："
                  "在请求本应完整到达时才开始，每字节 10 位。不给出时不控制节奏。"),
         QStringLiteral("rate"), QStringLiteral("9600")},
        {QStringLiteral("delay"), Text::tr("应答推迟这么多毫秒。"), QStringLiteral("ms"),
         QStringLiteral("0")},
        {QStringLiteral("split"), Text::tr("每个应答分 n 段发送，相隔 10 ms。"), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("bad-crc"), Text::tr("破坏每个应答的 CRC。")},
        {QStringLiteral("silent"), Text::tr("从不应答。")},
        {QStringLiteral("silent-after"),
         Text::tr("每个控制器在前 k 个应答之后不再应答，如同在恢复中途停止应答的控制器。"),
         QStringLiteral("k")},
        {QStringLiteral("max-block"),
         Text::tr("以异常码 03（非法数据值）拒绝超过 n 个寄存器的读取（功能码 3）或块写入（16）；"
                  "较小的块和单个寄存器照常工作。"),
         QStringLiteral("n")},
        {QStringLiteral("stray"), Text::tr("每个应答前先发送这些字节（十六进制，如 55AA）。"),
         QStringLiteral("hex")},
        {QStringLiteral("zeros"), Text::tr("在每个应答后附加 n 个 0x00 字节。"), QStringLiteral("n"),
         QStringLiteral("0")},
        {QStringLiteral("cut"), Text::tr("每个应答去掉末尾 n 个字节，如同被截断。"), QStringLiteral("n"),
         QStringLiteral("0")},
        {QStringLiteral("duplicate"), Text::tr("每个应答结束 ms 毫秒后再发送一次。"), QStringLiteral("ms")},
        {QStringLiteral("stray-frame"),
         Text::tr("每个应答之前先出现站 n 的一个应答帧，如同总线上另一个控制器在应答。"), QStringLiteral("n")},
        {QStringLiteral("only"),
         Text::tr("以上各项故障（--delay 到 --stray-frame）只作用于这些请求：按收到的顺序从 1 计数的列表，"
                  "如 3,7-9。"),
         QStringLiteral("list")},
        {QStringLiteral("drop"),
         Text::tr("每个请求以 p% 的机会在线路上丢失，不作应答；丢失哪些由 --seed 决定。"), QStringLiteral("p"),
         QStringLiteral("0")},
        {QStringLiteral("seed"), Text::tr("--drop 的随机数种子：同一种子丢失同样的请求（默认 1）。"),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("tap"),
         Text::tr("另开一个伪终端，听到线路上来往的每个字节，如同总线上的第三个转换器；在 path 建立指向它的符号链接，"
                  "供 qv27ctl monitor 监听。"),
         QStringLiteral("path")},
        {QStringLiteral("collide"),
         Text::tr("几个站时，每个控制器都同时应答站 0，应答相互冲突，成为不成帧的字节。")},
    });
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        fail(Text::tr("多余的参数 %1").arg(parser.positionalArguments().first()));

    SimulatorOptions options;
    QString error;
    options.stations = readStationList(parser.value(QStringLiteral("station")), &error);
    if (options.stations.isEmpty())
        fail(Text::tr("--station：%1").arg(error));
    options.device = parser.value(QStringLiteral("device"));
    options.baudRate = intOption(parser, QStringLiteral("baud"), 50, 4000000);
    options.tcp = parser.isSet(QStringLiteral("tcp"));
    if (options.tcp && !options.device.isEmpty())
        fail(Text::tr("--tcp 和 --device 不能同时使用"));
    if (options.tcp
        && !readListenAddress(parser.value(QStringLiteral("tcp")), &options.tcpAddress, &options.tcpPort, &error))
        fail(Text::tr("--tcp：%1").arg(error));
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
    options.faults.cutShort = intOption(parser, QStringLiteral("cut"), 0, 4096);
    if (parser.isSet(QStringLiteral("duplicate")))
        options.faults.duplicateAfterMs = intOption(parser, QStringLiteral("duplicate"), 0, 600000);
    if (parser.isSet(QStringLiteral("stray-frame")))
        options.faults.strayStation = quint8(intOption(parser, QStringLiteral("stray-frame"), 1, 247));
    if (parser.isSet(QStringLiteral("only"))) {
        const std::optional<QList<int>> only =
            parseStationList(parser.value(QStringLiteral("only")), 1, 1000000000);
        if (!only)
            fail(Text::tr("--only 须为从 1 起的请求序号列表，如 3,7-9"));
        options.faults.only = QSet<int>(only->cbegin(), only->cend());
    }
    options.collide = parser.isSet(QStringLiteral("collide"));
    options.tap = parser.isSet(QStringLiteral("tap"));
    if (options.tap && (options.tcp || !options.device.isEmpty()))
        fail(Text::tr("--tap 只用于伪终端"));
    options.faults.dropChance = intOption(parser, QStringLiteral("drop"), 0, 100) / 100.0;
    options.faults.seed = quint32(intOption(parser, QStringLiteral("seed"), 0, std::numeric_limits<int>::max()));
    const QString stray = parser.value(QStringLiteral("stray"));
    options.faults.strayBytes = QByteArray::fromHex(stray.toLatin1());
    if (!stray.isEmpty() && options.faults.strayBytes.toHex().compare(stray.toLatin1(), Qt::CaseInsensitive) != 0)
        fail(Text::tr("--stray 须为十六进制字节，如 55AA"));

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
    const int code = app.exec();
    if (options.tap)
        QFile::remove(tapLink);
    ::close(signalFd);
    return code;
}
