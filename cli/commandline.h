#pragma once

#include "exchangelogquery.h"
#include "settingtable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// qv27ctl's exit codes.
enum ExitCode : int {
    ExitOk = 0,     // everything asked was done and verified; diff: no difference
    ExitFailed = 1, // an error, said on standard error
    ExitUsage = 2,  // bad usage
    ExitDiffer = 3, // diff, check: there are differences
};

enum class Command : quint8 { Backup, Restore, Diff, Scan, Find, Get, Set, Log, Monitor, Report, Export, Import, Check, Apply };

// The command line, checked: every value is in range and every option
// belongs to its command.
struct CtlOptions
{
    Command command = Command::Backup;
    QStringList files;          // restore FILE, diff FILE [FILE2], report FILE..., export FILE, import FILE,
                                // check DESIGN, apply DESIGN
    QString port;               // empty: diff of two files
    qint32 baud = 9600;
    QList<int> stations{1};     // backup, report, check and apply may take several; the others one
    QString output;             // backup, report, export, import -o
    QString base;               // import --base
    bool dryRun = false;
    bool includeAddress = false;
    bool includeProbes = false; // check, apply: the probe ID table too
    bool json = false;
    bool quiet = false;
    int timeoutMs = 0;          // 0: the wait follows the line
    QList<int> scanStations;    // scan, find --stations
    QList<qint32> findBauds;    // find --bauds, in the order to try
    const Setting *setting = nullptr; // get, set
    int index = 0;              // --channel, or the slot of id_table
    QList<quint16> valueRegisters; // set VALUE encoded
    bool noLog = false;         // keep no record of the exchanges
    bool stats = false;         // the line's statistics at the end
    ExchangeLogQuery logQuery;  // log, monitor: which lines
    QString pcap;               // monitor --pcap
    int durationS = 0;          // monitor --duration; 0: until Ctrl-C
    QString design;             // report --against; check and apply: the file
    QString title;              // report --title, --site, --by
    QString site;
    QString by;

    int station() const { return stations.first(); }
};

struct ParsedCommandLine
{
    std::optional<CtlOptions> options; // set when the command is to run
    int exitCode = ExitOk;             // otherwise: how to end
    QString text;                      // help or version for standard output
    QString error;                     // the usage error for standard error
};

ParsedCommandLine parseCommandLine(const QStringList &arguments);
// The command the arguments name, read before the application exists (it
// decides which application to make); nothing when they name none.
std::optional<Command> commandOf(const QStringList &arguments);
// Bad usage, said on standard error.
ParsedCommandLine usageError(const QString &error);
