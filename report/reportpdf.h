#pragma once

#include "report.h"

#include <QString>

// The report as an A4 portrait PDF, in the program's language, with its
// fonts embedded. Written whole or not at all: a failed run leaves no file
// and an old file as it was. `error` says why it failed.
bool writeReportPdf(const Report &report, const QString &path, QString *error);
