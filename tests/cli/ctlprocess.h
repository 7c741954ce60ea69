#pragma once

// Runs the built qv27ctl as a child process while this test's event loop
// goes on, so that a simulator served in this process answers it.

#include "programrun.h"

// In English, the language its output is compared in, unless the arguments
// choose another with --lang.
inline ProgramRun runCtl(const QStringList &arguments, int timeoutMs = 120000)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    return runProgram(QStringLiteral(QV27CTL_PROGRAM), arguments, environment, timeoutMs);
}
