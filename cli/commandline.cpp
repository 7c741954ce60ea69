#include "commandline.h"

#include "settingtable.h"
#include "settingvalue.h"
#include "stationlist.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <map>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("qv27ctl", text);
}

const std::map<QString, Command> commands{
    {QStringLiteral("backup"), Command::Backup}, {QStringLiteral("restore"), Command::Restore},
    {QStringLiteral("diff"), Command::Diff},     {QStringLiteral("scan"), Command::Scan},
    {QStringLiteral("get"), Command::Get},       {QStringLiteral("set"), Command::Set},
    {QStringLiteral("log"), Command::Log},
};

namespace Opt {
const QString port = QStringLiteral("port");
const QString baud = QStringLiteral("baud");
const QString station = QStringLiteral("station");
const QString output = QStringLiteral("o");
const QString dryRun = QStringLiteral("dry-run");
const QString includeAddress = QStringLiteral("include-address");
const QString json = QStringLiteral("json");
const QString quiet = QStringLiteral("quiet");
const QString timeout = QStringLiteral("timeout");
const QString stations = QStringLiteral("stations");
const QString channel = QStringLiteral("channel");
const QString noLog = QStringLiteral("no-log");
const QString since = QStringLiteral("since");
const QString writes = QStringLiteral("writes");
} // namespace Opt

QString settingNames(SettingScope scope)
{
    QStringList names;
    for (const Setting &setting : settingTable())
        if (setting.scope == scope)
            names.append(QString::fromLatin1(setting.key));
    return names.join(QStringLiteral(", "));
}

QString description()
{
    return tr("Reads, saves, compares and restores every setting of QV-27 controllers over Modbus RTU.\n"
              "\n"
              "Commands:\n"
              "  backup --port P [--station S] [-o FILE]\n"
              "      Read every setting into a backup file (standard output without -o).\n"
              "      Several stations (--station 1,4,7-12) need -o FOLDER: one station-N.json each.\n"
              "  restore FILE --port P [--station S] [--dry-run] [--include-address]\n"
              "      Write the settings that differ from FILE, read each one back, print what changed.\n"
              "  diff FILE --port P [--station S]  or  diff FILE1 FILE2\n"
              "      Print the differences; exit 3 when there are some.\n"
              "  scan --port P [--stations 1-247]\n"
              "      List the controllers that answer, with their channel count.\n"
              "  get NAME [--channel C] --port P [--station S]\n"
              "  set NAME VALUE [--channel C] --port P [--station S]\n"
              "      Read or write one setting; set reads it back.\n"
              "  log [--since DATE] [--station S] [--writes]\n"
              "      Print the exchange log's lines: every request sent and its reply, kept in\n"
              "      ~/.local/share/qv27/log/ (or $XDG_DATA_HOME/qv27/log/); --no-log keeps none.\n"
              "\n"
              "Settings, in the backup file's names and units:\n"
              "  %1;\n"
              "  per channel (--channel 1-50): %2;\n"
              "  %3 (--channel is the slot, 0-50).\n"
              "The address and the baud rate change how the controller is reached: restore\n"
              "writes them only with --include-address, and last.\n"
              "\n"
              "Exit status: 0 done and verified (diff: no differences), 1 error, 2 bad usage,\n"
              "3 diff found differences.")
        .arg(settingNames(SettingScope::Device), settingNames(SettingScope::Channel),
             settingNames(SettingScope::IdSlot));
}

ParsedCommandLine usage(const QString &error)
{
    ParsedCommandLine parsed;
    parsed.exitCode = ExitUsage;
    parsed.error = error;
    return parsed;
}

std::optional<int> wholeNumber(const QString &text, int min, int max)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

// Which command each option belongs to; the port's own options go with --port.
bool belongs(const QString &option, Command command, bool twoFiles)
{
    using enum Command;
    if (option == Opt::since || option == Opt::writes)
        return command == Log;
    if (option == Opt::noLog)
        return command != Log;
    if (command == Log)
        return option == Opt::station;
    if (option == Opt::output)
        return command == Backup;
    if (option == Opt::dryRun || option == Opt::includeAddress)
        return command == Restore;
    if (option == Opt::json)
        return command == Diff || command == Scan || command == Get;
    if (option == Opt::stations)
        return command == Scan;
    if (option == Opt::station)
        return command != Scan && !twoFiles;
    if (option == Opt::channel)
        return command == Get || command == Set;
    if (option == Opt::port || option == Opt::baud || option == Opt::timeout)
        return !twoFiles;
    return true;
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), tr("backup, restore, diff, scan, get, set or log."),
                                 QStringLiteral("command [arguments]"));
    parser.addOptions({
        {Opt::port,
         tr("The controller's port, as in the window's port box: COM3, /dev/ttyUSB0, ttyUSB0, a pty path, "
            "tcp://HOST:PORT."),
         QStringLiteral("port")},
        {Opt::baud, tr("The line's baud rate (default 9600)."), QStringLiteral("rate"), QStringLiteral("9600")},
        {Opt::station, tr("The controller's station address (default 1); backup takes a list such as 1,4,7-12."),
         QStringLiteral("station"), QStringLiteral("1")},
        {Opt::output, tr("backup: the file to write, or the folder for several stations."), QStringLiteral("path")},
        {Opt::dryRun, tr("restore: print the differences and write nothing.")},
        {Opt::includeAddress, tr("restore: write the address and baud rate too, last.")},
        {Opt::json, tr("scan, diff, get: print JSON.")},
        {Opt::quiet, tr("No progress line and no notes on standard error; errors are still said.")},
        {Opt::timeout,
         tr("Wait this long for each reply instead of the line's wire time plus 100 ms (500 ms over TCP). "
            "A request without a reply is sent twice more."),
         QStringLiteral("ms")},
        {Opt::stations, tr("scan: the stations to ask (default 1-247)."), QStringLiteral("list"),
         QStringLiteral("1-247")},
        {Opt::channel, tr("get, set: the channel (1-50), or the slot (0-50) of id_table."), QStringLiteral("n")},
        {Opt::noLog, tr("Keep no record of the exchanges in the exchange log.")},
        {Opt::since, tr("log: only lines from this day or time on (2026-12-01, 2026-12-01T08:30)."),
         QStringLiteral("date")},
        {Opt::writes, tr("log: only writes (functions 6 and 16).")},
    });

    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(help))
        return {std::nullopt, ExitOk, parser.helpText(), {}};
    if (parser.isSet(version))
        return {std::nullopt, ExitOk,
                QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()),
                {}};

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usage(tr("no command given: backup, restore, diff, scan, get, set or log"));
    const auto found = commands.find(positional.takeFirst());
    if (found == commands.end())
        return usage(tr("no command %1: backup, restore, diff, scan, get, set or log").arg(parser.positionalArguments().first()));

    CtlOptions options;
    options.command = found->second;
    const QString name = found->first;
    using enum Command;
    const qsizetype wanted = [&]() -> qsizetype {
        switch (options.command) {
        case Backup: return 0;
        case Restore: return 1;
        case Diff: return positional.size() == 2 ? 2 : 1;
        case Scan: return 0;
        case Get: return 1;
        case Set: return 2;
        case Log: return 0;
        }
        return 0;
    }();
    if (positional.size() != wanted)
        return usage(tr("%1 takes %2 argument(s), not %3").arg(name).arg(wanted).arg(positional.size()));
    const bool twoFiles = options.command == Diff && wanted == 2;

    for (const QString &option : parser.optionNames()) {
        const QString spelled = option.size() == 1 ? QStringLiteral("-") + option : QStringLiteral("--") + option;
        if (!belongs(option, options.command, twoFiles))
            return usage(twoFiles ? tr("%1 does not apply to diff of two files").arg(spelled)
                                  : tr("%1 does not apply to %2").arg(spelled, name));
    }

    if (options.command == Log) {
        if (parser.isSet(Opt::since)) {
            options.logQuery.since = parseLogTime(parser.value(Opt::since));
            if (!options.logQuery.since.isValid())
                return usage(tr("--since takes a day such as 2026-12-01, or a time such as 2026-12-01T08:30"));
        }
        if (parser.isSet(Opt::station)) {
            const std::optional<int> station = wholeNumber(parser.value(Opt::station), 0, 255);
            if (!station)
                return usage(tr("log --station takes one station from 0 to 255"));
            options.logQuery.station = *station;
        }
        options.logQuery.writesOnly = parser.isSet(Opt::writes);
        return {options, ExitOk, {}, {}};
    }

    options.noLog = parser.isSet(Opt::noLog);
    options.port = parser.value(Opt::port);
    if (!twoFiles && options.port.trimmed().isEmpty())
        return usage(tr("%1 needs --port").arg(name));
    const std::optional<int> baud = wholeNumber(parser.value(Opt::baud), 1, 4000000);
    if (!baud)
        return usage(tr("--baud takes a whole number of bits per second, such as 9600"));
    options.baud = *baud;
    if (parser.isSet(Opt::timeout)) {
        const std::optional<int> timeout = wholeNumber(parser.value(Opt::timeout), 1, 60000);
        if (!timeout)
            return usage(tr("--timeout takes a whole number of milliseconds from 1 to 60000"));
        options.timeoutMs = *timeout;
    }

    QString problem;
    const std::optional<QList<int>> stations = parseStationList(parser.value(Opt::station), 0, 255, &problem);
    if (!stations)
        return usage(tr("--station: %1").arg(problem));
    if (stations->size() > 1 && options.command != Backup)
        return usage(tr("%1 takes one station, not a list").arg(name));
    if (stations->size() > 1 && !parser.isSet(Opt::output))
        return usage(tr("a backup of several stations needs -o FOLDER"));
    options.stations = *stations;
    // Station 0 would make every controller on the bus answer at once.
    const std::optional<QList<int>> scan = parseStationList(parser.value(Opt::stations), 1, 255, &problem);
    if (!scan)
        return usage(tr("--stations: %1").arg(problem));
    options.scanStations = *scan;

    options.output = parser.value(Opt::output);
    options.dryRun = parser.isSet(Opt::dryRun);
    options.includeAddress = parser.isSet(Opt::includeAddress);
    options.json = parser.isSet(Opt::json);
    options.quiet = parser.isSet(Opt::quiet);

    if (options.command == Restore || options.command == Diff) {
        options.files = positional;
        return {options, ExitOk, {}, {}};
    }
    if (options.command != Get && options.command != Set)
        return {options, ExitOk, {}, {}};

    options.setting = findSetting(positional.first());
    if (!options.setting)
        return usage(tr("no setting %1; the settings are %2, %3 and %4")
                         .arg(positional.first(), settingNames(SettingScope::Device),
                              settingNames(SettingScope::Channel), settingNames(SettingScope::IdSlot)));
    const Setting &setting = *options.setting;
    const QString key = positional.first();
    if (setting.scope == SettingScope::Device) {
        if (parser.isSet(Opt::channel))
            return usage(tr("%1 is a setting of the controller, not of a channel: no --channel").arg(key));
    } else {
        const int first = firstIndex(setting);
        const int last = lastIndex(setting);
        const std::optional<int> index = wholeNumber(parser.value(Opt::channel), first, last);
        if (!index)
            return usage(setting.scope == SettingScope::Channel
                             ? tr("%1 needs --channel from %2 to %3").arg(key).arg(first).arg(last)
                             : tr("%1 needs --channel with the slot, from %2 to %3").arg(key).arg(first).arg(last));
        options.index = *index;
    }
    if (options.command == Set) {
        options.value = positional.at(1);
        const SettingEncoding encoded = encodeSettingText(setting, options.value);
        if (!encoded.ok())
            return usage(tr("%1: %2").arg(positional.first(), encoded.message));
        options.valueRegisters = encoded.registers;
    }
    return {options, ExitOk, {}, {}};
}
