#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QStringList>

// A value such as -20 or -0.5 reads, to QCommandLineParser, as the short
// options 2 and 0. This moves every such argument, where it is not the value
// of the option before it, behind a "--" with the other positional
// arguments, in their order, so that a cold store's lower limit can be
// typed as it is written. Arguments after a "--" of the user's own stay
// positional. The first argument, the program, stays first.
QStringList withNegativeNumbersAsValues(const QStringList &arguments, const QList<QCommandLineOption> &options);

// "-20", "-0.5", "-.5", "-12,8", "-1e3": a number with its minus sign.
bool isNegativeNumber(const QString &argument);
