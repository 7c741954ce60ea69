#pragma once

// Runs a program to its end and keeps what it said, for tests that check a
// built program, or a tool, from the outside.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

struct ProgramRun
{
    bool ended = false; // ran and ended by itself within the time allowed
    int exitCode = -1;  // -1 when it did not start, crashed or was stopped
    QString out;
    QString err;
};

// The wait runs this thread's event loop rather than blocking in
// waitForFinished(), so that a simulator the test serves on it answers the
// program meanwhile.
inline ProgramRun runProgram(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                             int timeoutMs = 120000)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    QSignalSpy finished(&process, &QProcess::finished);
    const QDeadlineTimer deadline(timeoutMs);
    process.start();
    ProgramRun run;
    // Blocking is harmless here: until it has started, the program cannot
    // talk to a simulator.
    if (!process.waitForStarted(int(deadline.remainingTime()))) {
        run.err = process.errorString();
        return run;
    }
    run.ended = !finished.isEmpty() || finished.wait(int(deadline.remainingTime()));
    if (!run.ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = run.ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A failed run's words, for QVERIFY2.
inline QByteArray said(const ProgramRun &run)
{
    return QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3").arg(run.exitCode).arg(run.out, run.err).toUtf8();
}
