#pragma once

#include <QStringList>

// Only our side of the round trip, for a profiler: `requests` presses of
// each of `buttons` in turn against qv27-sim in a child process.
bool runProfileLoad(const QStringList &buttons, int requests);
