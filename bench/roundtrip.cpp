#include "roundtrip.h"

#include "idleline.h"
#include "modbusline.h"
#include "replydecoder.h"
#include "report.h"
#include "samples.h"
#include "simulatorthread.h"
#include "toolline.h"

#include <chrono>
#include <functional>
#include <vector>

#include <QTemporaryDir>

namespace {

using Clock = std::chrono::steady_clock;

// Untimed requests first: page faults, first allocations, the simulator's
// own first replies.
constexpr int warmupRequests = 50;


struct Side
{
    std::function<bool()> request;
    Samples times;
    int failed = 0;

    void run(bool timed)
    {
        const Clock::time_point start = Clock::now();
        const bool ok = request();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (!ok)
            ++failed;
        else if (timed)
            times.add(us);
    }
};

void printCase(const QString &name, const Side &ours, const Side &reference, int requests)
{
    const double medianRatio = ours.times.median() / reference.times.median();
    const double p99Ratio = ours.times.p99() / reference.times.p99();
    printRow({name, QStringLiteral("median"), micros(ours.times.median()),
              micros(reference.times.median()) + QStringLiteral(" libmodbus"), ratioText(medianRatio),
              QStringLiteral("<= 1.00"), verdict(medianRatio <= 1.0)});
    // The tail is where other work on the machine shows; the goal is judged
    // on the median.
    printRow({name, QStringLiteral("p99"), micros(ours.times.p99()),
              micros(reference.times.p99()) + QStringLiteral(" libmodbus"), ratioText(p99Ratio), QString(),
              QString()});
    if (ours.failed || reference.failed || ours.times.size() < requests || reference.times.size() < requests)
        printNote(QStringLiteral("%1: %2 timed requests each; without a reply: ours %3, libmodbus %4")
                      .arg(name)
                      .arg(requests)
                      .arg(ours.failed)
                      .arg(reference.failed));
}

// Single requests, taking turns; who goes first moves on by one from each
// round to the next, so that no side always runs just after the same other.
void interleave(const std::vector<Side *> &sides, int requests)
{
    const size_t count = sides.size();
    for (int i = 0; i < warmupRequests + requests; ++i) {
        const bool timed = i >= warmupRequests;
        waitIdleLine();
        for (size_t k = 0; k < count; ++k)
            sides[(size_t(i) + k) % count]->run(timed);
    }
}

} // namespace

bool benchRoundTrips(int requests)
{
    // Two controllers on one thread, each on its own pseudo-terminal: our
    // tool holds one line open, libmodbus the other, so neither side has to
    // reopen its port between turns.
    SimulatorThread simulators(2);
    if (!simulators.open()) {
        printNote(QStringLiteral("round trips skipped: no simulator (%1)").arg(simulators.errorString()));
        return false;
    }
    ToolLine tool(simulators.slavePaths().at(0));
    if (!tool.open()) {
        printNote(QStringLiteral("round trips skipped: our port does not open (%1)").arg(tool.errorString()));
        return false;
    }
    // libmodbus takes station 0 for a broadcast and waits for no reply; the
    // controller answers 0 and its own station, 1, alike.
    ModbusLine modbus(simulators.slavePaths().at(1), 1);
    if (!modbus.isOpen()) {
        printNote(QStringLiteral("round trips skipped: libmodbus cannot open its port (%1)").arg(modbus.errorString()));
        return false;
    }

    const QString loop = eventLoopName();
    // Register 107: the upper limit of channel 7.
    quint16 value = 0;
    Side readOurs{[&tool] { return tool.press(QStringLiteral("Command19")); }};
    Side readReference{[&modbus, &value] { return modbus.readRegister(107, value); }};
    interleave({&readOurs, &readReference}, requests);
    printCase(QStringLiteral("Command19 read, 1 register, %1").arg(loop), readOurs, readReference, requests);
    // Both read the same factory value; ours must have decoded it into the field.
    const QString expected = valueText(qint16(value) / 10.0f);
    if (tool.fields().text(QStringLiteral("high")) != expected)
        printNote(QStringLiteral("Command19 decoded high=%1, libmodbus read %2")
                      .arg(tool.fields().text(QStringLiteral("high")), expected));

    // -3.5 in tenths: FF DD in each of registers 101 to 150. The read above
    // filled high; the echo of a write changes no field.
    tool.fields().setText(QStringLiteral("high"), QStringLiteral("-3.5"));
    const QList<quint16> limits(50, quint16(-35));
    Side allSetOurs{[&tool] { return tool.press(QStringLiteral("Command1")); }};
    Side allSetReference{[&modbus, &limits] { return modbus.writeRegisters(101, limits); }};
    interleave({&allSetOurs, &allSetReference}, requests);
    printCase(QStringLiteral("ALL SET write, 50 registers, %1").arg(loop), allSetOurs, allSetReference, requests);
    return true;
}

bool benchTcpRoundTrips(int requests)
{
    // Both controllers on one thread, as in the pty round trips.
    SimulatorOptions tcpOptions;
    tcpOptions.tcp = true;
    SimulatorThread simulators({SimulatorOptions{}, tcpOptions});
    if (!simulators.open()) {
        printNote(QStringLiteral("TCP round trips skipped: no simulator (%1)").arg(simulators.errorString()));
        return false;
    }
    ToolLine overPty(simulators.slavePaths().at(0));
    ToolLine overTcp(simulators.slavePaths().at(1));
    if (!overPty.open() || !overTcp.open()) {
        printNote(QStringLiteral("TCP round trips skipped: a port does not open (%1%2)")
                      .arg(overPty.errorString(), overTcp.errorString()));
        return false;
    }
    Side tcp{[&overTcp] { return overTcp.press(QStringLiteral("Command19")); }};
    Side pty{[&overPty] { return overPty.press(QStringLiteral("Command19")); }};
    interleave({&tcp, &pty}, requests);

    const QString name = QStringLiteral("Command19 over TCP, loopback, %1").arg(eventLoopName());
    const double ratio = tcp.times.median() / pty.times.median();
    printRow({name, QStringLiteral("median"), micros(tcp.times.median()),
              micros(pty.times.median()) + QStringLiteral(" ours, pty"), ratioText(ratio), QStringLiteral("<= 1.20"),
              verdict(ratio <= 1.2)});
    printRow({name, QStringLiteral("p99"), micros(tcp.times.p99()), micros(pty.times.p99()) + QStringLiteral(" ours, pty"),
              ratioText(tcp.times.p99() / pty.times.p99()), QString(), QString()});
    if (tcp.failed || pty.failed)
        printNote(QStringLiteral("%1: without a reply: TCP %2, pty %3").arg(name).arg(tcp.failed).arg(pty.failed));
    return true;
}

bool benchLoggedRoundTrips(int requests)
{
    // Three controllers on one thread, each on its own pseudo-terminal: ours
    // keeping the exchange log as the window does, ours without it, and
    // libmodbus.
    SimulatorThread simulators(3);
    if (!simulators.open()) {
        printNote(QStringLiteral("logged round trips skipped: no simulator (%1)").arg(simulators.errorString()));
        return false;
    }
    QTemporaryDir logFolder;
    ToolLine logged(simulators.slavePaths().at(0));
    logged.keepExchangeLog(logFolder.path());
    ToolLine unlogged(simulators.slavePaths().at(1));
    if (!logFolder.isValid() || !logged.open() || !unlogged.open()) {
        printNote(QStringLiteral("logged round trips skipped: a port does not open (%1%2)")
                      .arg(logged.errorString(), unlogged.errorString()));
        return false;
    }
    ModbusLine modbus(simulators.slavePaths().at(2), 1);
    if (!modbus.isOpen()) {
        printNote(QStringLiteral("logged round trips skipped: libmodbus cannot open its port (%1)")
                      .arg(modbus.errorString()));
        return false;
    }

    quint16 value = 0;
    Side withLog{[&logged] { return logged.press(QStringLiteral("Command19")); }};
    Side withoutLog{[&unlogged] { return unlogged.press(QStringLiteral("Command19")); }};
    Side reference{[&modbus, &value] { return modbus.readRegister(107, value); }};
    interleave({&withLog, &withoutLog, &reference}, requests);

    // libmodbus keeps no log: these rows say what the window's log adds to a
    // press, and carry no goal.
    const QString name = QStringLiteral("Command19 with exchange log, %1").arg(eventLoopName());
    printRow({name, QStringLiteral("median"), micros(withLog.times.median()),
              micros(reference.times.median()) + QStringLiteral(" libmodbus"),
              ratioText(withLog.times.median() / reference.times.median()), QStringLiteral("(report)"), QString()});
    printRow({name, QStringLiteral("log cost"), micros(withLog.times.median()),
              micros(withoutLog.times.median()) + QStringLiteral(" ours, no log"),
              ratioText(withLog.times.median() / withoutLog.times.median()), QStringLiteral("(report)"), QString()});
    if (withLog.failed || withoutLog.failed || reference.failed)
        printNote(QStringLiteral("%1: without a reply: logged %2, unlogged %3, libmodbus %4")
                      .arg(name)
                      .arg(withLog.failed)
                      .arg(withoutLog.failed)
                      .arg(reference.failed));
    return true;
}
