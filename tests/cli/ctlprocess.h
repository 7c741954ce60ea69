#pragma once

// Runs the built qv27ctl as a child process while this test's event loop
// goes on, so that a simulator served in this process answers it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

struct CtlRun
{
    bool ended = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// In English, the language its output is compared in, unless the arguments
// choose another with --lang.
inline CtlRun runCtl(const QStringList &arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.setProgram(QStringLiteral(QV27CTL_PROGRAM));
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    process.setProcessEnvironment(environment);
    QSignalSpy finished(&process, &QProcess::finished);
    process.start();
    CtlRun run;
    run.ended = finished.wait(timeoutMs) || process.state() == QProcess::NotRunning;
    if (!run.ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A failed run's words, for QVERIFY2.
inline QByteArray said(const CtlRun &run)
{
    return QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3").arg(run.exitCode).arg(run.out, run.err).toUtf8();
}
