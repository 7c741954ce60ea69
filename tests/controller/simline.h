#pragma once

#include "linesession.h"
#include "linetiming.h"
#include "simulator.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A simulated controller on a pseudo-terminal and our line session on the
// other end, both on the test's event loop. Every request the controller
// heard is kept, in order.
struct SimLine
{
    explicit SimLine(quint8 station = 1, const Faults &faults = {}) : sim({.station = station, .faults = faults})
    {
        QObject::connect(&sim, &Simulator::exchanged,
                         [this](const QByteArray &request, const QByteArray &) { requests.append(request); });
        opened = sim.isValid() && session.open(sim.slavePath(), 9600);
    }

    // The requests heard, as "read 101+50", "write 203", "write 1000+8", with
    // "@5" after those not sent to station 1.
    QStringList heard() const
    {
        QStringList list;
        for (const QByteArray &request : requests) {
            const auto word = [&request](int i) { return int(quint8(request[i]) << 8 | quint8(request[i + 1])); };
            const int function = quint8(request[1]);
            QString text = function == 6 ? QStringLiteral("write %1").arg(word(2))
                                         : QStringLiteral("%1 %2+%3")
                                               .arg(function == 3 ? QStringLiteral("read") : QStringLiteral("write"))
                                               .arg(word(2))
                                               .arg(word(4));
            if (quint8(request[0]) != 1)
                text += QStringLiteral(" @%1").arg(quint8(request[0]));
            list.append(text);
        }
        return list;
    }

    Simulator sim;
    LineSession session;
    QList<QByteArray> requests;
    bool opened = false;
};

// Short waits: the simulator answers at once, and a silent one should not
// hold the test long.
inline LineTiming quickTiming()
{
    return LineTiming::fixed(60);
}
