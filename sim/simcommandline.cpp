/*
 * Declares the simulator's command-line options with their translated help texts and defaults, and
 * turns a parsed command line into SimulatorOptions. OptionReader wraps the parser so that each
 * value is read and range-checked in turn, keeping only the first complaint. This lets
 * readSimulatorOptions() read every option straight through and decide only at the end whether to
 * return the options or the error. Options read under isSet() leave the SimulatorOptions and
 * Faults defaults in place when not given.
 */
#include "simcommandline.h"

#include "optiontext.h"

#include <QCoreApplication>

#include <limits>

namespace {

struct Text
{
    // Gives tr() a translation context without a QObject, the same context that sensorbus.cpp
    // uses.
    Q_DECLARE_TR_FUNCTIONS(qv27sim)
};

// Reads the options' values one by one; the first bad value is the one
// told, and what is read after it no longer matters.
class OptionReader
{
public:
    explicit OptionReader(const QCommandLineParser &parser) : m_parser(parser) {}

    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString value(const QString &name) const { return m_parser.value(name); }
    const QString &error() const { return m_error; }
    void refuse(const QString &message)
    {
        // The message kept is the first refusal in the order readSimulatorOptions() reads the
        // options, not in command-line order.
        if (m_error.isEmpty())
            m_error = message;
    }

    // Returns the value even when it is refused, 0 for text toInt() cannot read. Callers store it
    // anyway, since any refusal discards the whole result.
    int number(const QString &name, int min, int max)
    {
        bool ok = false;
        const int value = m_parser.value(name).toInt(&ok);
        if (!ok || value < min || value > max)
            refuse(Text::tr("--%1 须为 %2 到 %3 之间的整数").arg(name).arg(min).arg(max));
        return value;
    }

    // On a bad list this refuses and returns an empty set. The set is stored but never used,
    // because the error is returned instead.
    QSet<int> requests(const QString &name)
    {
        QString why;
        const std::optional<QSet<int>> list = readRequestList(m_parser.value(name), &why);
        if (!list)
            refuse(Text::tr("--%1：%2").arg(name, why));
        return list.value_or(QSet<int>());
    }

    QByteArray hexBytes(const QString &name)
    {
        QString why;
        const std::optional<QByteArray> bytes = readHexBytes(m_parser.value(name), &why);
        if (!bytes)
            refuse(Text::tr("--%1：%2").arg(name, why));
        return bytes.value_or(QByteArray());
    }

private:
    const QCommandLineParser &m_parser;
    QString m_error;
};

} // namespace

QList<QCommandLineOption> simulatorOptions()
{
    // Each entry is a name and help text, plus a value name and default for options that take a
    // value. A default does not make isSet() true, so isSet() tells whether the user gave the
    // option.
    return {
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
        {QStringLiteral("stray"), Text::tr("每个应答前先发送这些字节（十六进制，如 55AA）。"),
         QStringLiteral("hex")},
        {QStringLiteral("after"),
         Text::tr("每个应答后紧接着发送这些字节（十六进制，如 FF），与应答一起发出，在 --zeros 的 0x00 之前。"),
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
        {QStringLiteral("only-station"),
         Text::tr("以上各项故障也只作用于发给这些站的请求：列表，如 1 或 0-2（站 0 也可列出）。"),
         QStringLiteral("list")},
        {QStringLiteral("silent-after"),
         Text::tr("每个控制器在前 k 个应答之后不再应答，如同在恢复中途停止应答的控制器。"),
         QStringLiteral("k")},
        {QStringLiteral("max-block"),
         Text::tr("以异常码 03（非法数据值）拒绝超过 n 个寄存器的读取（功能码 3）或块写入（16）；"
                  "较小的块和单个寄存器照常工作。"),
         QStringLiteral("n")},
        {QStringLiteral("lose"),
         Text::tr("这些请求在线路上丢失，不作应答：按收到的顺序从 1 计数的列表，如 5,9，与 --only 无关。"),
         QStringLiteral("list")},
        {QStringLiteral("unapplied"),
         Text::tr("这些请求若是写入（功能码 6 或 16），照常回显，但寄存器保持原值，如同确认了写入又将其丢弃的控制器："
                  "按收到的顺序从 1 计数的列表，与 --only 无关。"),
         QStringLiteral("list")},
        {QStringLiteral("strict"),
         Text::tr("严格的控制器：请求的第一个字节若在本程序放到线路上的最后一个字节（重发的应答和杂散字节也算）之后"
                  "不足 3.5 个字符时间（每字符 11 位，按 --baud 的速率，默认 9600；高于 19200 波特时为 1.75 ms），"
                  "或在本程序仍在发送时到来，就听不到这个请求，不作应答。")},
        {QStringLiteral("drop"),
         Text::tr("每个请求以 p% 的机会在线路上丢失，不作应答；丢失哪些由 --seed 决定。"), QStringLiteral("p"),
         QStringLiteral("0")},
        {QStringLiteral("seed"), Text::tr("--drop 的随机数种子：同一种子丢失同样的请求（默认 1）。"),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("tap"),
         Text::tr("另开一个伪终端，听到线路上来往的每个字节，如同总线上的第三个转换器；在 path 建立指向它的符号链接，"
                  "供 qv27ctl monitor 监听。"),
         QStringLiteral("path")},
        {QStringLiteral("probes"),
         Text::tr("传感器总线上来去的探头，按读取寄存器 30 到 37 的次数计：以逗号分隔的各段，每段为一个 ID"
                  "（总线顺序不带空格，或 28-0416615a7cff 等写法）或 none（无探头），*N 表示持续 N 次读取，"
                  "最后一段一直保持；如 286D1D2D000000EA*5,none*3,22B9B20500000049。"
                  "无探头时寄存器 30 到 37 均为 FF。也可在运行中在标准输入上键入 probe ID 或 probe none。"),
         QStringLiteral("schedule")},
        {QStringLiteral("misread"),
         Text::tr("每 n 次读取探头 ID 中有一次翻转 ID 的一位，如同干扰或上拉电阻太弱，CRC 不符。"),
         QStringLiteral("n")},
        {QStringLiteral("collide"),
         Text::tr("几个站时，每个控制器都同时应答站 0，应答相互冲突，成为不成帧的字节。")},
    };
}

std::optional<SimulatorOptions> readSimulatorOptions(const QCommandLineParser &parser, QString *error)
{
    OptionReader read(parser);
    SimulatorOptions options;
    QString why;
    options.stations = readStationList(read.value(QStringLiteral("station")), &why);
    // An empty list is how readStationList reports failure, with why holding the reason.
    if (options.stations.isEmpty())
        read.refuse(Text::tr("--station：%1").arg(why));
    options.device = read.value(QStringLiteral("device"));
    // This is read even without --device, because the simulator also derives its frame gap and
    // --strict timing from it.
    options.baudRate = read.number(QStringLiteral("baud"), 50, 4000000);
    options.tcp = read.isSet(QStringLiteral("tcp"));
    if (options.tcp && !options.device.isEmpty())
        read.refuse(Text::tr("--tcp 和 --device 不能同时使用"));
    // This is only parsed when --tcp is present, so the address and port stay untouched otherwise.
    if (options.tcp
        && !readListenAddress(read.value(QStringLiteral("tcp")), &options.tcpAddress, &options.tcpPort, &why))
        read.refuse(Text::tr("--tcp：%1").arg(why));
    // The default 9600 does not count as set, so pacing happens only when --baud is typed and no
    // --device is given.
    options.paced = read.isSet(QStringLiteral("baud")) && options.device.isEmpty();
    options.collide = read.isSet(QStringLiteral("collide"));
    options.tap = read.isSet(QStringLiteral("tap"));
    // The tap is a second pseudo-terminal beside the served one, so it is refused with --tcp or
    // --device.
    if (options.tap && (options.tcp || !options.device.isEmpty()))
        read.refuse(Text::tr("--tap 只用于伪终端"));

    if (read.isSet(QStringLiteral("probes"))) {
        const std::optional<QList<SensorBus::Step>> steps = readProbeSchedule(read.value(QStringLiteral("probes")), &why);
        if (!steps)
            read.refuse(Text::tr("--probes：%1").arg(why));
        // A schedule that fails to parse stores an empty list; the refusal already recorded is
        // what gets reported.
        options.probes = steps.value_or(QList<SensorBus::Step>());
    }
    if (read.isSet(QStringLiteral("misread")))
        options.misreadEvery = read.number(QStringLiteral("misread"), 1, 1000000);

    Faults &faults = options.faults;
    faults.delayMs = read.number(QStringLiteral("delay"), 0, 600000);
    // At least one piece. The simulator further bounds the count by the length of what it sends,
    // so 256 pieces of a 9-byte reply become 9.
    faults.pieces = read.number(QStringLiteral("split"), 1, 256);
    faults.badCrc = read.isSet(QStringLiteral("bad-crc"));
    faults.silent = read.isSet(QStringLiteral("silent"));
    if (read.isSet(QStringLiteral("stray")))
        faults.strayBytes = read.hexBytes(QStringLiteral("stray"));
    if (read.isSet(QStringLiteral("after")))
        faults.trailingBytes = read.hexBytes(QStringLiteral("after"));
    faults.trailingZeros = read.number(QStringLiteral("zeros"), 0, 4096);
    faults.cutShort = read.number(QStringLiteral("cut"), 0, 4096);
    // The simulator resends whenever duplicateAfterMs is 0 or more, so it is set only when
    // --duplicate is given. A value of 0 resends as soon as the reply has gone.
    if (read.isSet(QStringLiteral("duplicate")))
        faults.duplicateAfterMs = read.number(QStringLiteral("duplicate"), 0, 600000);
    if (read.isSet(QStringLiteral("stray-frame")))
        faults.strayStation = quint8(read.number(QStringLiteral("stray-frame"), 1, 247));
    if (read.isSet(QStringLiteral("only")))
        faults.only = read.requests(QStringLiteral("only"));
    if (read.isSet(QStringLiteral("only-station"))) {
        const QList<quint8> stations = readStationList(read.value(QStringLiteral("only-station")), &why);
        if (stations.isEmpty())
            read.refuse(Text::tr("--%1：%2").arg(QStringLiteral("only-station"), why));
        // Duplicates in the list collapse into one set entry.
        faults.onlyStations = QSet<quint8>(stations.cbegin(), stations.cend());
    }
    if (read.isSet(QStringLiteral("silent-after")))
        faults.silentAfter = read.number(QStringLiteral("silent-after"), 0, 1000000000);
    if (read.isSet(QStringLiteral("max-block")))
        faults.maxBlock = read.number(QStringLiteral("max-block"), 1, 125);
    if (read.isSet(QStringLiteral("lose")))
        faults.lose = read.requests(QStringLiteral("lose"));
    if (read.isSet(QStringLiteral("unapplied")))
        faults.unappliedWrites = read.requests(QStringLiteral("unapplied"));
    faults.strict = read.isSet(QStringLiteral("strict"));
    // A whole percentage becomes a fraction: --drop 25 gives 0.25, compared against a draw in [0,
    // 1).
    faults.dropChance = read.number(QStringLiteral("drop"), 0, 100) / 100.0;
    // Bounded to the non-negative int range, so the conversion to quint32 keeps the value.
    faults.seed = quint32(read.number(QStringLiteral("seed"), 0, std::numeric_limits<int>::max()));

    // Every option has now been read. error must point to a string, as it is written without a
    // check.
    if (!read.error().isEmpty()) {
        *error = read.error();
        return std::nullopt;
    }
    return options;
}
