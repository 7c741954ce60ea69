/*
 * Turns qv27ctl's arguments into a ParsedCommandLine that holds either CtlOptions with ExitOk, or
 * an exit code with the text to print. commandOf and parseCommandLine build the same
 * QCommandLineParser through describeCommandLine. parseCommandLine then looks up the command,
 * checks the count of positional arguments, and rejects any option that belongs() says the command
 * does not take. Values are then checked in groups. Export and import from files, log and monitor
 * return early. The remaining commands share the port, baud, timeout, station-list and finder-baud
 * checks before their own fields are filled in. Help and version return ExitOk with their text and
 * no options.
 */
#include "commandline.h"

#include "controllerfinder.h"
#include "language.h"
#include "requesttable.h"
#include "settingtable.h"
#include "settingtext.h"
#include "stationlist.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <map>

namespace {

// Gives tr() the qv27ctl translation context for the free functions in this file.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(qv27ctl)
};

// Looked up with the first positional word. A word not listed here is reported as no such command.
const std::map<QString, Command> commands{
    {QStringLiteral("backup"), Command::Backup}, {QStringLiteral("restore"), Command::Restore},
    {QStringLiteral("diff"), Command::Diff},     {QStringLiteral("scan"), Command::Scan},
    {QStringLiteral("find"), Command::Find},
    {QStringLiteral("monitor"), Command::Monitor},
    {QStringLiteral("get"), Command::Get},       {QStringLiteral("set"), Command::Set},
    {QStringLiteral("log"), Command::Log},       {QStringLiteral("report"), Command::Report},
    {QStringLiteral("export"), Command::Export}, {QStringLiteral("import"), Command::Import},
    {QStringLiteral("check"), Command::Check},   {QStringLiteral("apply"), Command::Apply},
};

namespace Opt {
// Option names as QCommandLineParser stores them, without dashes. The one-letter o is spelled -o
// in errors, the rest with two dashes.
const QString port = QStringLiteral("port");
const QString baud = QStringLiteral("baud");
const QString station = QStringLiteral("station");
const QString output = QStringLiteral("o");
const QString dryRun = QStringLiteral("dry-run");
const QString includeAddress = QStringLiteral("include-address");
const QString includeProbes = QStringLiteral("include-probes");
const QString json = QStringLiteral("json");
const QString quiet = QStringLiteral("quiet");
const QString timeout = QStringLiteral("timeout");
const QString stats = QStringLiteral("stats");
const QString bauds = QStringLiteral("bauds");
const QString pcap = QStringLiteral("pcap");
const QString duration = QStringLiteral("duration");
const QString stations = QStringLiteral("stations");
const QString channel = QStringLiteral("channel");
const QString noLog = QStringLiteral("no-log");
const QString since = QStringLiteral("since");
const QString writes = QStringLiteral("writes");
const QString lang = QStringLiteral("lang");
const QString against = QStringLiteral("against");
const QString title = QStringLiteral("title");
const QString site = QStringLiteral("site");
const QString by = QStringLiteral("by");
const QString base = QStringLiteral("base");
} // namespace Opt

// The keys of every setting in a scope, comma-separated. They fill the help text and the
// unknown-setting error, so both follow the setting table.
QString settingNames(SettingScope scope)
{
    QStringList names;
    for (const Setting *setting : settingsOf(scope))
        names.append(QString::fromLatin1(setting->key));
    return names.join(QStringLiteral(", "));
}

QString description()
{
    // The three placeholders are filled with the device, channel and ID-slot setting keys taken
    // from the setting table.
    return Text::tr("通过 Modbus RTU 读取、保存、比较和恢复 QV-27 控制器的全部参数。\n"
                    "\n"
                    "命令：\n"
                    "  backup --port P [--station S] [-o FILE]\n"
                    "      把全部参数读入备份文件（没有 -o 时写到标准输出）。\n"
                    "      多个站（--station 1,4,7-12）需要 -o FOLDER：每站一个 station-N.json。\n"
                    "  restore FILE --port P [--station S] [--dry-run] [--include-address]\n"
                    "      写入与 FILE 不同的参数，逐个读回，列出改动。\n"
                    "  diff FILE --port P [--station S]  或  diff FILE1 FILE2\n"
                    "      列出差异；有差异时退出码为 3。\n"
                    "  check DESIGN --port P --stations LIST [--include-probes] [--json]\n"
                    "      逐站读取并与设计（备份文件或表格，可只含部分参数）比较，按参数列出各站的差异。\n"
                    "  apply DESIGN --port P --stations LIST [--dry-run] [--include-probes] [--json]\n"
                    "      逐站写入与设计不同的参数并读回；一站失败不影响其他站；再次运行只写入尚未写好的。\n"
                    "      每站保留自己的通信地址、波特率和 ID 表：设计中的这些参数不比较、不写入。\n"
                    "  scan --port P [--stations 1-247]\n"
                    "      列出有应答的控制器及其通道数。\n"
                    "  find --port P [--bauds LIST] [--stations 1-247]\n"
                    "      不知道波特率和站地址时，找出线路上的控制器；找不到时说明可能的原因。\n"
                    "  get NAME [--channel C] --port P [--station S]\n"
                    "  set NAME VALUE [--channel C] --port P [--station S]\n"
                    "      读取或写入一个参数；set 会读回。\n"
                    "  monitor --port P [--baud B] [--station S] [--writes] [--pcap FILE] [--json] [--duration S]\n"
                    "      监听另一个主站与控制器之间的通信，用控制器的话说出每次交换；从不发送。\n"
                    "  log [--since DATE] [--station S] [--writes]\n"
                    "      列出通信记录：发出的每个请求及其应答，保存在\n"
                    "      ~/.local/share/qv27/log/（或 $XDG_DATA_HOME/qv27/log/）；--no-log 不作记录。\n"
                    "  report (FILE... | --port P [--station S]) -o REPORT.pdf [--against DESIGN] [--title T] [--site T] [--by NAME]\n"
                    "      写出 A4 PDF 调试报告，每个控制器一节，附签字栏；--against 列出并标出与设计不同的参数。\n"
                    "  export (FILE.json | --port P [--station S]) -o FILE.csv\n"
                    "      把备份文件或控制器的全部参数写成表格（CSV），可用电子表格打开和编辑。\n"
                    "  import FILE.csv -o FILE.json [--base BACKUP.json]\n"
                    "      把表格读回备份文件；有 --base 时，表格中没有的参数取自 BACKUP.json。\n"
                    "\n"
                    "参数，用备份文件中的名称和单位：\n"
                    "  %1；\n"
                    "  每个通道（--channel 1-50）：%2；\n"
                    "  %3（--channel 为槽位，0-50）。\n"
                    "通信地址和波特率会改变与控制器通信的方式：restore\n"
                    "只在给出 --include-address 时写入它们，并且最后写入。\n"
                    "\n"
                    "退出码：0 完成并已校验（diff、check：无差异），1 出错，2 用法错误，\n"
                    "3 diff、check 发现差异。")
        .arg(settingNames(SettingScope::Device), settingNames(SettingScope::Channel),
             settingNames(SettingScope::IdSlot));
}

// Which command each option belongs to; the port's own options go with
// --port, and not with a command that works on files only.
bool belongs(const QString &option, Command command, bool filesOnly)
{
    using enum Command;
    // The tests run in order and the first match decides. Later rules are therefore only reached
    // by the commands and options that earlier ones let through.
    if (option == Opt::lang)
        return true;
    if (option == Opt::since)
        return command == Log;
    if (option == Opt::against || option == Opt::title || option == Opt::site || option == Opt::by)
        return command == Report;
    if (option == Opt::writes)
        return command == Log || command == Monitor;
    if (option == Opt::noLog)
        return command != Log && command != Monitor;
    // Apart from the log options tested above, log takes only --station. --json with log is
    // refused here before the json rule below is reached.
    if (command == Log)
        return option == Opt::station;
    if (option == Opt::pcap || option == Opt::duration)
        return command == Monitor;
    // monitor only listens. Besides --pcap, --duration, --writes and --lang, it takes these four,
    // so --timeout or --dry-run is refused for it.
    if (command == Monitor)
        return option == Opt::port || option == Opt::baud || option == Opt::station || option == Opt::json;
    if (option == Opt::base)
        return command == Import;
    if (option == Opt::output)
        return command == Backup || command == Report || command == Export || command == Import;
    if (option == Opt::dryRun)
        return command == Restore || command == Apply;
    if (option == Opt::includeAddress)
        return command == Restore;
    if (option == Opt::includeProbes)
        return command == Check || command == Apply;
    if (option == Opt::json)
        return command == Diff || command == Scan || command == Find || command == Get || command == Monitor
               || command == Check || command == Apply;
    if (option == Opt::stations)
        return command == Scan || command == Find || command == Check || command == Apply
               || (command == Report && !filesOnly);
    if (option == Opt::bauds)
        return command == Find;
    // find tries its own --bauds list, so a single --baud is refused for it.
    if (option == Opt::baud)
        return command != Find && !filesOnly;
    // Commands that work over several stations take --stations instead; a report of files reads no
    // controller at all.
    if (option == Opt::station)
        return command != Scan && command != Find && command != Check && command != Apply && !filesOnly;
    if (option == Opt::channel)
        return command == Get || command == Set;
    // --port, --timeout and --stats are refused when only files are read. Any option not tested
    // anywhere above, such as --quiet, is accepted for every command.
    if (option == Opt::port || option == Opt::baud || option == Opt::timeout || option == Opt::stats)
        return !filesOnly;
    return true;
}

// Every option and argument qv27ctl takes, with its help.
void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), Text::tr("backup、restore、diff、check、apply、scan、find、get、set、log、monitor、report、export 或 import。"),
                                 QStringLiteral("command [arguments]"));
    // The defaults given here make value() return 9600, 1 and 1-247 even when the option is
    // absent. Later code therefore uses isSet where it matters whether the user gave the option.
    parser.addOptions({
        {Opt::port,
         Text::tr("控制器所在的串口，写法同窗口的串口框：COM3、/dev/ttyUSB0、ttyUSB0、伪终端路径、tcp://主机:端口。"),
         QStringLiteral("port")},
        {Opt::baud, Text::tr("线路的波特率（默认 9600）。"), QStringLiteral("rate"), QStringLiteral("9600")},
        {Opt::station, Text::tr("控制器的站地址（默认 1）；backup 和 report 可用列表，如 1,4,7-12。"),
         QStringLiteral("station"), QStringLiteral("1")},
        {Opt::output, Text::tr("backup：要写入的文件，多个站时为文件夹；report：要写入的 PDF；export、import：要写入的文件。"),
         QStringLiteral("path")},
        {Opt::base, Text::tr("import：表格中没有的参数取自这个备份文件。"), QStringLiteral("file")},
        {Opt::dryRun, Text::tr("restore、apply：只列出差异，不写入。")},
        {Opt::includeAddress, Text::tr("restore：也写入通信地址和波特率（最后写入）。")},
        {Opt::includeProbes, Text::tr("check、apply：也比较设计中的 ID 表；apply 只能用于一个站。")},
        {Opt::json, Text::tr("scan、find、diff、get、check、apply：输出 JSON。")},
        {Opt::quiet, Text::tr("标准错误上不显示进度行和提示；错误仍会显示。")},
        {Opt::timeout,
         Text::tr("每个应答等待这么久，代替线路传输时间加 100 ms（TCP 为 500 ms）。无应答的请求会再发两次。"),
         QStringLiteral("ms")},
        {Opt::stations, Text::tr("scan、find：要询问的站（默认 1-247）；check、apply、report：总线上的站，如 1,4,7-12。"), QStringLiteral("list"),
         QStringLiteral("1-247")},
        {Opt::bauds,
         Text::tr("find：依次尝试的波特率（默认 9600,19200,4800,38400,2400,57600,1200,115200,600,300）。"),
         QStringLiteral("list")},
        {Opt::channel, Text::tr("get、set：通道（1-50），或 id_table 的槽位（0-50）。"), QStringLiteral("n")},
        {Opt::noLog, Text::tr("不在通信记录中记下本次的请求和应答。")},
        {Opt::stats, Text::tr("结束时在标准错误上给出线路统计：请求数、应答、无应答、坏帧和应答时间。")},
        {Opt::since, Text::tr("log：只列出此日期或时间以后的行（2026-12-01、2026-12-01T08:30）。"),
         QStringLiteral("date")},
        {Opt::writes, Text::tr("log、monitor：只列出写入（功能码 5、6、15、16、22 和 23；本工具只发送 6 和 16）。")},
        {Opt::pcap, Text::tr("monitor：把听到的每一帧连同时间写入此 pcap 文件（链路类型 147，Wireshark 按 Modbus RTU 解读）。"),
         QStringLiteral("file")},
        {Opt::duration, Text::tr("monitor：监听这么多秒后停止（默认直到 Ctrl-C）。"), QStringLiteral("s")},
        {Opt::against, Text::tr("report：与之比较的设计备份文件。"), QStringLiteral("file")},
        {Opt::title, Text::tr("report：报告的标题。"), QStringLiteral("text")},
        {Opt::site, Text::tr("report：现场（安装地点）。"), QStringLiteral("text")},
        {Opt::by, Text::tr("report：调试人的姓名，填在每页的签字栏里。"), QStringLiteral("name")},
        languageOption(),
    });
}

} // namespace

ParsedCommandLine usageError(const QString &error)
{
    // A usage error carries no options, only ExitUsage and the message.
    ParsedCommandLine parsed;
    parsed.exitCode = ExitUsage;
    parsed.error = error;
    return parsed;
}

std::optional<Command> commandOf(const QStringList &arguments)
{
    // The same options as parseCommandLine(), so that a value such as
    // "--site report" is not taken for the command.
    QCommandLineParser parser;
    describeCommandLine(parser);
    // The parse result is ignored: even arguments with a bad option still yield their command word
    // when it is known.
    parser.parse(arguments);
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return std::nullopt;
    const auto found = commands.find(positional.first());
    return found == commands.end() ? std::nullopt : std::optional<Command>(found->second);
}

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    // A parse failure, such as an unknown option or a missing value, becomes a usage error with
    // the parser's own text.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Help and version are tested before a command is required, so they work alone.
    if (parser.isSet(QStringLiteral("help")))
        return {std::nullopt, ExitOk, parser.helpText(), {}};
    if (parser.isSet(QStringLiteral("version")))
        return {std::nullopt, ExitOk,
                QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()),
                {}};

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(Text::tr("未给出命令：backup、restore、diff、check、apply、scan、find、get、set、log、monitor、report、export 或 import"));
    // takeFirst removes the command word, so positional now holds only the command's own
    // arguments. The error below reads positionalArguments() again to name the word that was
    // removed.
    const auto found = commands.find(positional.takeFirst());
    if (found == commands.end())
        return usageError(Text::tr("没有命令 %1：backup、restore、diff、check、apply、scan、find、get、set、log、monitor、report、export 或 import")
                              .arg(parser.positionalArguments().first()));

    CtlOptions options;
    options.command = found->second;
    const QString name = found->first;
    using enum Command;
    // The expected argument count. diff takes one file compared with a controller, or two files
    // compared with each other. report takes as many files as given, with none meaning --port.
    // export takes at most one, so two files give "needs 1, given 2".
    const qsizetype wanted = [&]() -> qsizetype {
        switch (options.command) {
        case Backup: return 0;
        case Restore: return 1;
        case Diff: return positional.size() == 2 ? 2 : 1;
        case Scan: return 0;
        case Find: return 0;
        case Get: return 1;
        case Set: return 2;
        case Log: return 0;
        case Monitor: return 0;
        case Report: return positional.size(); // any number of files, or none with --port
        case Export: return positional.isEmpty() ? 0 : 1;
        case Import: return 1;
        case Check: return 1;
        case Apply: return 1;
        }
        return 0;
    }();
    if (positional.size() != wanted)
        return usageError(Text::tr("%1 需要 %2 个参数，给出了 %3 个").arg(name).arg(wanted).arg(positional.size()));
    const bool twoFiles = options.command == Diff && wanted == 2;
    const bool reportOfFiles = options.command == Report && !positional.isEmpty();
    // True when no controller is touched: a diff of two files, a report of files, import, and
    // export of a file. belongs() then refuses the port's options.
    const bool filesOnly = twoFiles || reportOfFiles || options.command == Import
        || (options.command == Export && wanted == 1);

    for (const QString &option : parser.optionNames()) {
        // Rebuilds the spelling the user typed: o becomes -o and dry-run becomes --dry-run.
        const QString spelled = option.size() == 1 ? QStringLiteral("-") + option : QStringLiteral("--") + option;
        if (!belongs(option, options.command, filesOnly))
            return usageError(twoFiles        ? Text::tr("%1 不适用于两个文件的 diff").arg(spelled)
                              : reportOfFiles ? Text::tr("%1 不适用于备份文件的报告：报告读控制器时用 --port，不给文件")
                                                    .arg(spelled)
                                              : Text::tr("%1 不适用于 %2").arg(spelled, name));
    }
    if (options.command == Report && !parser.isSet(Opt::output))
        return usageError(Text::tr("report 需要 -o 给出要写的 PDF"));

    // Both commands need -o. Import and export of a file return here without any port checks.
    // Export from a controller goes on to the shared port checks below.
    if (options.command == Export || options.command == Import) {
        options.output = parser.value(Opt::output);
        if (options.output.isEmpty())
            return usageError(options.command == Export ? Text::tr("export 需要 -o FILE.csv")
                                                        : Text::tr("import 需要 -o FILE.json"));
        if (options.command == Export && !filesOnly && parser.value(Opt::port).trimmed().isEmpty())
            return usageError(Text::tr("export 需要一个备份文件或 --port"));
        options.base = parser.value(Opt::base);
        options.quiet = parser.isSet(Opt::quiet);
        options.files = positional;
        if (filesOnly)
            return {options, ExitOk, {}, {}};
    }

    // log reads the local record and needs no port. Its --station is a single number from 0 to
    // 255, not a list.
    if (options.command == Log) {
        if (parser.isSet(Opt::since)) {
            options.logQuery.since = parseLogTime(parser.value(Opt::since));
            if (!options.logQuery.since.isValid())
                return usageError(Text::tr("--since 须为日期（如 2026-12-01）或时间（如 2026-12-01T08:30）"));
        }
        if (parser.isSet(Opt::station)) {
            const std::optional<int> station = wholeNumberInRange(parser.value(Opt::station), 0, 255);
            if (!station)
                return usageError(Text::tr("log --station 须为 0 到 255 之间的一个站"));
            options.logQuery.station = *station;
        }
        options.logQuery.writesOnly = parser.isSet(Opt::writes);
        return {options, ExitOk, {}, {}};
    }

    // monitor has its own checks because it never sends. It needs a port and a baud but no timeout
    // or station list, and --duration may run up to 86400 × 7 = 604800 seconds.
    if (options.command == Monitor) {
        options.port = parser.value(Opt::port);
        if (options.port.trimmed().isEmpty())
            return usageError(Text::tr("%1 需要 --port").arg(name));
        const std::optional<int> rate = wholeNumberInRange(parser.value(Opt::baud), 1, 4000000);
        if (!rate)
            return usageError(Text::tr("--baud 须为每秒位数，整数，如 9600"));
        options.baud = *rate;
        if (parser.isSet(Opt::station)) {
            const std::optional<int> station = wholeNumberInRange(parser.value(Opt::station), 0, 255);
            if (!station)
                return usageError(Text::tr("monitor --station 须为 0 到 255 之间的一个站"));
            options.logQuery.station = *station;
        }
        options.logQuery.writesOnly = parser.isSet(Opt::writes);
        options.pcap = parser.value(Opt::pcap);
        if (parser.isSet(Opt::duration)) {
            const std::optional<int> seconds = wholeNumberInRange(parser.value(Opt::duration), 1, 86400 * 7);
            if (!seconds)
                return usageError(Text::tr("--duration 须为 1 到 604800 之间的整数秒数"));
            options.durationS = *seconds;
        }
        options.json = parser.isSet(Opt::json);
        options.quiet = parser.isSet(Opt::quiet);
        return {options, ExitOk, {}, {}};
    }

    options.noLog = parser.isSet(Opt::noLog);
    options.port = parser.value(Opt::port);
    // A report without files needs --port. This is tested before the general rule below so that
    // report gets its own message.
    if (options.command == Report && !reportOfFiles && options.port.trimmed().isEmpty())
        return usageError(Text::tr("report 需要备份文件，或 --port 读取控制器"));
    if (!twoFiles && !reportOfFiles && options.port.trimmed().isEmpty())
        return usageError(Text::tr("%1 需要 --port").arg(name));
    // Because of the 9600 default, this only fails on a value the user gave.
    const std::optional<int> baud = wholeNumberInRange(parser.value(Opt::baud), 1, 4000000);
    if (!baud)
        return usageError(Text::tr("--baud 须为每秒位数，整数，如 9600"));
    options.baud = *baud;
    // Without --timeout, timeoutMs keeps its CtlOptions default.
    if (parser.isSet(Opt::timeout)) {
        const std::optional<int> timeout = wholeNumberInRange(parser.value(Opt::timeout), 1, 60000);
        if (!timeout)
            return usageError(Text::tr("--timeout 须为 1 到 60000 之间的整数毫秒数"));
        options.timeoutMs = *timeout;
    }

    QString problem;
    // --station accepts 0 to 255, unlike --stations below, and defaults to 1.
    const std::optional<QList<int>> stations = parseStationList(parser.value(Opt::station), 0, 255, &problem);
    if (!stations)
        return usageError(Text::tr("--station：%1").arg(problem));
    // Only backup and report take a list in --station: get with --station 1,2 is a usage error.
    if (stations->size() > 1 && options.command != Backup && options.command != Report)
        return usageError(Text::tr("%1 只能用一个站，不能用列表").arg(name));
    if (stations->size() > 1 && options.command == Backup && !parser.isSet(Opt::output))
        return usageError(Text::tr("备份多个站需要 -o 文件夹"));
    options.stations = *stations;
    // Station 0 would make every controller on the bus answer at once.
    const std::optional<QList<int>> scan = parseStationList(parser.value(Opt::stations), 1, 255, &problem);
    if (!scan)
        return usageError(Text::tr("--stations：%1").arg(problem));
    // The scan list is parsed for every command and defaults to 1-247. It is used as a station
    // list only where the code below assigns it.
    options.scanStations = *scan;
    // The 1-247 default would otherwise make check or apply address every possible station.
    if ((options.command == Check || options.command == Apply) && !parser.isSet(Opt::stations))
        return usageError(Text::tr("%1 需要 --stations 给出总线上的站，如 1,4,7-12").arg(name));
    // For these commands the --stations list replaces options.stations, so the station list is
    // always read from one field. A report given both options is refused.
    if (options.command == Check || options.command == Apply || (options.command == Report && parser.isSet(Opt::stations))) {
        if (options.command == Report && parser.isSet(Opt::station))
            return usageError(Text::tr("report 用 --station 或 --stations，不能两个都用"));
        options.stations = *scan;
    }
    options.findBauds = ControllerFinder::defaultBauds();
    // A given --bauds list replaces the defaults wholly. Each item must be one of the controller's
    // rates, and repeats are dropped in first-seen order: 9600,19200,9600 gives 9600 and 19200.
    if (parser.isSet(Opt::bauds)) {
        options.findBauds.clear();
        const QStringList rates = deviceBaudRates();
        for (const QString &item : parser.value(Opt::bauds).split(QLatin1Char(','))) {
            if (!rates.contains(item.trimmed()))
                return usageError(Text::tr("--bauds：“%1”不是控制器的波特率：取 %2").arg(item.trimmed(), rates.join(QLatin1Char(','))));
            if (!options.findBauds.contains(item.trimmed().toInt()))
                options.findBauds.append(item.trimmed().toInt());
        }
    }

    options.output = parser.value(Opt::output);
    options.dryRun = parser.isSet(Opt::dryRun);
    options.includeAddress = parser.isSet(Opt::includeAddress);
    options.includeProbes = parser.isSet(Opt::includeProbes);
    // Each probe has its own ID: one table written to several controllers
    // would bind every one of them to probes it does not have.
    if (options.command == Apply && options.includeProbes && options.stations.size() > 1)
        return usageError(Text::tr("--include-probes 只能用于一个站：每个控制器有自己的探头 ID"));
    options.json = parser.isSet(Opt::json);
    options.quiet = parser.isSet(Opt::quiet);
    options.stats = parser.isSet(Opt::stats);

    // Report text fields are trimmed; --against names the design to compare with.
    if (options.command == Report) {
        options.files = positional;
        options.design = parser.value(Opt::against);
        options.title = parser.value(Opt::title).trimmed();
        options.site = parser.value(Opt::site).trimmed();
        options.by = parser.value(Opt::by).trimmed();
        return {options, ExitOk, {}, {}};
    }
    if (options.command == Check || options.command == Apply) {
        options.files = positional;
        // The design is the one positional argument, since wanted is 1 for check and apply.
        options.design = positional.first();
        return {options, ExitOk, {}, {}};
    }
    if (options.command == Restore || options.command == Diff) {
        options.files = positional;
        return {options, ExitOk, {}, {}};
    }
    // Other commands need nothing more. Only get and set go on to resolve a setting.
    if (options.command != Get && options.command != Set)
        return {options, ExitOk, {}, {}};

    options.setting = findSetting(positional.first());
    if (!options.setting)
        return usageError(Text::tr("没有参数 %1；参数有 %2、%3 和 %4")
                         .arg(positional.first(), settingNames(SettingScope::Device),
                              settingNames(SettingScope::Channel), settingNames(SettingScope::IdSlot)));
    const Setting &setting = *options.setting;
    const QString key = positional.first();
    // A device setting takes no --channel. A channel or ID-slot setting needs one between
    // firstIndex and lastIndex.
    if (setting.scope == SettingScope::Device) {
        if (parser.isSet(Opt::channel))
            return usageError(Text::tr("%1 是控制器的参数，不属于通道：不用 --channel").arg(key));
    } else {
        const int first = firstIndex(setting);
        const int last = lastIndex(setting);
        // isSet decides the message. If a channel setting's range were 1 to 50, --channel 0 would
        // name the range, while no --channel at all would ask for one.
        const std::optional<int> index = wholeNumberInRange(parser.value(Opt::channel), first, last);
        if (!index && parser.isSet(Opt::channel))
            return usageError(Text::tr("--channel %1 不适用于 %2：取 %3 到 %4")
                                  .arg(parser.value(Opt::channel), key, QString::number(first), QString::number(last)));
        if (!index)
            return usageError(setting.scope == SettingScope::Channel
                             ? Text::tr("%1 需要 --channel，取 %2 到 %3").arg(key).arg(first).arg(last)
                             : Text::tr("%1 需要 --channel 给出槽位，取 %2 到 %3").arg(key).arg(first).arg(last));
        options.index = *index;
    }
    // The value is parsed into registers in file notation now, so a bad value is a usage error
    // before any port is opened.
    if (options.command == Set) {
        const SettingReading reading = readSettingText({&setting, options.index}, positional.at(1), ValueNotation::File);
        if (!reading.ok())
            return usageError(reading.message);
        options.valueRegisters = reading.registers;
    }
    return {options, ExitOk, {}, {}};
}
