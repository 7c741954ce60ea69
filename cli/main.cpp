// qv27ctl: a whole QV-27 controller in one command. Reads, saves, compares
// and restores every setting; checks and brings a bus of controllers to one
// design; scans a bus; gets and sets single settings;
// writes the commissioning report; turns a backup into a spreadsheet and back.

#include "application.h"
#include "applycommand.h"
#include "backupcommand.h"
#include "checkcommand.h"
#include "commandline.h"
#include "console.h"
#include "diffcommand.h"
#include "exportcommand.h"
#include "findcommand.h"
#include "getcommand.h"
#include "importcommand.h"
#include "language.h"
#include "logcommand.h"
#include "monitorcommand.h"
#include "reportcommand.h"
#include "restorecommand.h"
#include "scancommand.h"
#include "version.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

std::unique_ptr<CtlCommand> makeCommand(const CtlOptions &options, Console &console)
{
    switch (options.command) {
    case Command::Backup: return std::make_unique<BackupCommand>(options, console);
    case Command::Restore:
    case Command::Set: return std::make_unique<RestoreCommand>(options, console);
    case Command::Diff: return std::make_unique<DiffCommand>(options, console);
    case Command::Scan: return std::make_unique<ScanCommand>(options, console);
    case Command::Find: return std::make_unique<FindCommand>(options, console);
    case Command::Monitor: return std::make_unique<MonitorCommand>(options, console);
    case Command::Get: return std::make_unique<GetCommand>(options, console);
    case Command::Log: return std::make_unique<LogCommand>(options, console);
    case Command::Report: return std::make_unique<ReportCommand>(options, console);
    case Command::Export: return std::make_unique<ExportCommand>(options, console);
    case Command::Import: return std::make_unique<ImportCommand>(options, console);
    case Command::Check: return std::make_unique<CheckCommand>(options, console);
    case Command::Apply: return std::make_unique<ApplyCommand>(options, console);
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt's own poll() loop, as the window uses: fewer wake-ups per request
    // than glib's.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");

    // Ctrl-C, kill and a closed terminal arrive as reads on a descriptor:
    // the command is cancelled after the request in flight, and says what
    // it had done.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);

    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qv27ctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QV27_VERSION));

    // Before the parser builds its help.
    const LanguageChoice language = chooseLanguage(QCoreApplication::arguments());
    useLanguage(language.language);
    const ParsedCommandLine parsed = language.badValue ? usageError(badLanguageMessage(*language.badValue))
                                                       : parseCommandLine(QCoreApplication::arguments());
    if (!parsed.options) {
        Console console(true);
        if (!parsed.error.isEmpty())
            console.error(QCoreApplication::translate("qv27ctl", "%1（用法见 qv27ctl --help）").arg(parsed.error));
        else
            console.write(parsed.text.toUtf8());
        return parsed.exitCode;
    }

    Console console(parsed.options->quiet);
    const std::unique_ptr<CtlCommand> command = makeCommand(*parsed.options, console);
    QObject::connect(command.get(), &CtlCommand::finished, app.get(), &QCoreApplication::exit);

    QSocketNotifier stopNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, command.get(), [signalFd, &command] {
        signalfd_siginfo info{};
        while (::read(signalFd, &info, sizeof info) == sizeof info) {
        }
        command->cancel();
    });

    QTimer::singleShot(0, command.get(), &CtlCommand::start);
    const int code = QCoreApplication::exec();
    ::close(signalFd);
    return code;
}
