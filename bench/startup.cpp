#include "startup.h"

#include "report.h"
#include "samples.h"

#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int exitTimeoutMs = 10000;

struct Start
{
    double ms = 0;
    double peakMiB = 0;
    QString failure;
};

std::vector<std::string> offscreenEnvironment()
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    }
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

// One start: spawn with --quit-after-show, wait for the exit, read the
// child's peak RSS from wait4.
Start startOnce(const QString &program)
{
    Start result;
    const std::string path = program.toStdString();
    const std::string option = "--quit-after-show";
    std::vector<char *> argv{const_cast<char *>(path.c_str()), const_cast<char *>(option.c_str()), nullptr};
    std::vector<std::string> env = offscreenEnvironment();
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.failure = QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(strerror(spawned)));
        return result;
    }

    // A pidfd becomes readable when the child ends, so the end is seen at
    // once rather than at the next poll of waitpid.
    const int pidFd = int(syscall(SYS_pidfd_open, pid, 0));
    bool timedOut = false;
    if (pidFd >= 0) {
        pollfd ended{pidFd, POLLIN, 0};
        timedOut = poll(&ended, 1, exitTimeoutMs) == 0;
        if (timedOut)
            kill(pid, SIGKILL);
    }
    const Clock::time_point end = Clock::now();
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (pidFd >= 0)
        close(pidFd);

    result.ms = std::chrono::duration<double, std::milli>(end - start).count();
    result.peakMiB = double(usage.ru_maxrss) / 1024; // kilobytes on Linux
    if (timedOut)
        result.failure = QStringLiteral("%1 was still running after %2 s; it must accept --quit-after-show")
                             .arg(program)
                             .arg(exitTimeoutMs / 1000);
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result.failure = QStringLiteral("%1 --quit-after-show ended with %2")
                             .arg(program, WIFEXITED(status) ? QStringLiteral("exit code %1").arg(WEXITSTATUS(status))
                                                             : QStringLiteral("signal %1").arg(WTERMSIG(status)));
    return result;
}

struct Starts
{
    Samples ms;
    double peakMiB = 0;
    QString failure;

    void add(const Start &start)
    {
        if (!start.failure.isEmpty()) {
            failure = start.failure;
            return;
        }
        ms.add(start.ms);
        peakMiB = qMax(peakMiB, start.peakMiB);
    }
};

QString millis(double value)
{
    return QString::number(value, 'f', 0) + QStringLiteral(" ms");
}

QString mebibytes(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" MiB");
}

} // namespace

bool benchStartUp(const QString &windowProgram, int starts)
{
    const QString reference = QStringLiteral(QV27_EMPTY_WINDOW_PROGRAM);
    // Without the window the reference alone is measured, so that the table
    // still shows what an empty Qt window costs on this machine.
    const bool haveWindow = QFileInfo(windowProgram).isExecutable();
    QStringList programs{reference};
    if (haveWindow)
        programs.prepend(windowProgram);

    // One untimed start each fills the page cache with the Qt libraries.
    for (const QString &program : programs) {
        const Start warm = startOnce(program);
        if (!warm.failure.isEmpty()) {
            printNote(QStringLiteral("start-up skipped: %1").arg(warm.failure));
            return false;
        }
    }
    Starts ours;
    Starts empty;
    for (int i = 0; i < starts; ++i) {
        const bool oursFirst = i % 2 == 0;
        if (haveWindow && oursFirst)
            ours.add(startOnce(windowProgram));
        empty.add(startOnce(reference));
        if (haveWindow && !oursFirst)
            ours.add(startOnce(windowProgram));
    }
    if (!ours.failure.isEmpty() || !empty.failure.isEmpty()) {
        printNote(QStringLiteral("start-up: %1").arg(ours.failure.isEmpty() ? empty.failure : ours.failure));
        return false;
    }

    const QString none = QStringLiteral("-");
    const QString name = QStringLiteral("start-up to window shown, %1 starts").arg(starts);
    const QString referenceName = QStringLiteral(" empty QWidget");
    printRow({name, QStringLiteral("median"), haveWindow ? millis(ours.ms.median()) : none,
              millis(empty.ms.median()) + referenceName,
              haveWindow ? ratioText(ours.ms.median() / empty.ms.median()) : none, QStringLiteral("< 300 ms"),
              haveWindow ? verdict(ours.ms.median() < 300, false) : QStringLiteral("skipped")});
    printRow({name, QStringLiteral("max"), haveWindow ? millis(ours.ms.max()) : none,
              millis(empty.ms.max()) + referenceName, haveWindow ? ratioText(ours.ms.max() / empty.ms.max()) : none,
              QString(), QString()});
    printRow({QStringLiteral("peak RSS, %1 starts").arg(starts), QStringLiteral("max"),
              haveWindow ? mebibytes(ours.peakMiB) : none, mebibytes(empty.peakMiB) + referenceName,
              haveWindow ? ratioText(ours.peakMiB / empty.peakMiB) : none, QStringLiteral("< 60 MiB"),
              haveWindow ? verdict(ours.peakMiB < 60, false) : QStringLiteral("skipped")});
    if (!haveWindow)
        printNote(QStringLiteral("no window program at %1: its start-up and peak RSS are skipped").arg(windowProgram));
    return true;
}
