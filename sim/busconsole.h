#pragma once

#include <QString>

class Simulator;

// A line typed at the simulator's terminal, about its controllers' sensor
// bus: "probe 28 6D 1D 2D 00 00 00 EA" puts that probe alone on the bus (any
// notation the ID layer reads), "probe none" takes it off. Returns what to
// say: what the bus now holds, or why the line was not understood; empty
// for an empty line.
QString busCommand(Simulator &simulator, const QString &line);
