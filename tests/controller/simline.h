#pragma once

#include "linesession.h"
#include "linetiming.h"
#include "requestlog.h"
#include "simulator.h"

// A simulated controller on a pseudo-terminal and our line session on the
// other end, both on the test's event loop. Every request the controller
// heard is kept, in order.
struct SimLine
{
    explicit SimLine(quint8 station = 1, const Faults &faults = {}) : sim({.stations = {station}, .faults = faults})
    {
        opened = sim.isValid() && session.open(sim.slavePath(), 9600);
    }

    Simulator sim;
    RequestLog requests{sim};
    LineSession session;
    bool opened = false;
};

// Short waits: the simulator answers at once, and a silent one should not
// hold the test long.
inline LineTiming quickTiming()
{
    return LineTiming::fixed(60);
}
