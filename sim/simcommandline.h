#pragma once

#include "simulator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <optional>

// qv27-sim's own options, from --station to --collide, and the
// SimulatorOptions they make. (--help, --version and --lang are the
// program's.)
QList<QCommandLineOption> simulatorOptions();

// The options a parser holding simulatorOptions() was given, read into
// SimulatorOptions; nothing, and a message naming the option, when a value
// is not one the option takes or two options exclude each other.
std::optional<SimulatorOptions> readSimulatorOptions(const QCommandLineParser &parser, QString *error);
