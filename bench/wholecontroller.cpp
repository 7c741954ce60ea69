#include "wholecontroller.h"

#include "controllermodel.h"
#include "linesession.h"
#include "modbusline.h"
#include "registerreader.h"
#include "registerruns.h"
#include "replyfit.h"
#include "report.h"
#include "restorejob.h"
#include "samples.h"
#include "settingtable.h"
#include "simprocess.h"
#include "stopwatch.h"

#include <QEventLoop>

#include <functional>

namespace {

constexpr qint32 baud = 9600;
const QString baudText = QString::number(baud);

// Request and reply bytes of block reads of these runs, as they go on the
// wire: 8 bytes a request, 5 + 2 a register a reply.
qsizetype readBytes(const QList<RegisterRun> &runs)
{
    qsizetype bytes = 0;
    for (const RegisterRun &run : runs)
        bytes += 8 + 5 + 2 * run.count;
    return bytes;
}

struct TimedRead
{
    double seconds = 0;
    RegisterRead read;
};

// Our engine as qv27ctl runs it: its own line session without monitor
// lines, the wait that follows the line.
TimedRead ourBackup(const QString &path, int longest)
{
    LineSession session;
    TimedRead backup;
    if (!session.open(path, baud))
        return backup;
    RegisterReader reader(session.transaction(), LineTiming{});
    backup.seconds = secondsOf([&] { runToEnd(reader, [&] { reader.start(1, backupRegisters(), longest); }); });
    backup.read = reader.result();
    return backup;
}

// libmodbus making the same block reads, one blocking call each.
TimedRead libmodbusBackup(const QString &path, const QList<RegisterRun> &runs)
{
    ModbusLine modbus(path, 1);
    TimedRead backup;
    if (!modbus.isOpen())
        return backup;
    QList<quint16> values;
    bool ok = true;
    backup.seconds = secondsOf([&] {
        for (const RegisterRun &run : runs)
            ok = modbus.readRegisters(run.first, run.count, values) && ok;
    });
    const QList<quint16> regs = backupRegisters();
    if (ok && values.size() == regs.size())
        for (qsizetype i = 0; i < regs.size(); ++i)
            backup.read.values.insert(regs[i], values[i]);
    return backup;
}

bool benchBackups(int rounds)
{
    // Paced: each reply leaves the simulator at 9600 baud, as on a real line.
    SimProcess simulator({QStringLiteral("--baud"), baudText});
    if (!simulator.isValid()) {
        printNote(QStringLiteral("whole backup skipped: no simulator (%1)").arg(simulator.errorString()));
        return false;
    }
    const QList<RegisterRun> runs = registerRuns(backupRegisters(), 125);
    const double wire = wireTimeMs(readBytes(runs), baud) / 1000;
    const qsizetype registers = backupRegisters().size();

    Samples ours;
    Samples reference;
    bool agree = true;
    // Turns alternate, so that neither side always runs after the other.
    for (int i = 0; i < rounds; ++i) {
        const bool oursFirst = i % 2 == 0;
        TimedRead a;
        TimedRead b;
        if (oursFirst)
            a = ourBackup(simulator.slavePath(), 125);
        b = libmodbusBackup(simulator.slavePath(), runs);
        if (!oursFirst)
            a = ourBackup(simulator.slavePath(), 125);
        if (a.read.values.size() != registers || b.read.values.size() != registers) {
            printNote(QStringLiteral("whole backup: a backup came back short (ours %1, libmodbus %2 of %3 registers)")
                          .arg(a.read.values.size())
                          .arg(b.read.values.size())
                          .arg(registers));
            return false;
        }
        agree = agree && a.read.values == b.read.values;
        ours.add(a.seconds);
        reference.add(b.seconds);
    }

    const QString name = QStringLiteral("whole backup, %1 block reads, %2 baud").arg(runs.size()).arg(baud);
    const double overWire = ours.median() / wire;
    // We keep 3.5 characters of silence before each request; libmodbus
    // sends as soon as the reply is in. The goal is judged without it.
    const double silence = double(runs.size()) * 3.5 * 11 / baud;
    const double overModbus = (ours.median() - silence) / reference.median();
    printRow({name, QStringLiteral("wall/wire"), seconds(ours.median()),
              seconds(wire) + QStringLiteral(" on the wire"), ratioText(overWire), QStringLiteral("<= 1.20"),
              verdict(overWire <= 1.2, false)});
    printRow({name, QStringLiteral("median"), seconds(ours.median()),
              seconds(reference.median()) + QStringLiteral(" libmodbus"),
              ratioText(ours.median() / reference.median()), QStringLiteral("(report)"), QString()});
    printRow({name, QStringLiteral("less silence"), seconds(ours.median() - silence),
              seconds(reference.median()) + QStringLiteral(" libmodbus"), ratioText(overModbus),
              QStringLiteral("<= 1.00"), verdict(overModbus <= 1.0, false)});
    if (!agree)
        printNote(QStringLiteral("whole backup: ours and libmodbus read different values"));

    // What the window's buttons would take: one register a request.
    const TimedRead single = ourBackup(simulator.slavePath(), 1);
    if (single.read.values.size() != registers) {
        printNote(QStringLiteral("single-register backup came back short"));
        return false;
    }
    const QList<RegisterRun> singles = registerRuns(backupRegisters(), 1);
    printRow({QStringLiteral("whole backup, %1 single reads, %2 baud").arg(singles.size()).arg(baud),
              QStringLiteral("speed-up"), seconds(single.seconds),
              seconds(ours.median()) + QStringLiteral(" in blocks"), ratioText(single.seconds / ours.median()),
              QStringLiteral("(report)"), QString()});
    printNote(QStringLiteral("whole backup: %1 rounds a side, fastest ours %2, libmodbus %3; %4 bytes on the wire "
                             "in blocks, %5 one by one; the silence before each request costs %6 in all")
                  .arg(rounds)
                  .arg(seconds(ours.percentile(0)), seconds(reference.percentile(0)))
                  .arg(readBytes(runs))
                  .arg(readBytes(singles))
                  .arg(seconds(silence)));
    return true;
}

// The same backup on a line that loses one request in ten, against the
// clean one: what the tool's retries, late windows and second read cost
// where a reply cannot be trusted to belong to its request.
bool benchLossyBackup(int rounds)
{
    SimProcess clean({QStringLiteral("--baud"), baudText});
    if (!clean.isValid()) {
        printNote(QStringLiteral("lossy backup skipped: no simulator (%1)").arg(clean.errorString()));
        return false;
    }
    const TimedRead reference = ourBackup(clean.slavePath(), 125);
    Samples lossy;
    int requests = 0;
    int passes = 0;
    for (int seed = 1; seed <= rounds; ++seed) {
        SimProcess simulator({QStringLiteral("--baud"), baudText, QStringLiteral("--drop"), QStringLiteral("10"),
                              QStringLiteral("--seed"), QString::number(seed)});
        const TimedRead backup = ourBackup(simulator.slavePath(), 125);
        if (backup.read.stop != LineStop::None || backup.read.values != reference.read.values) {
            printNote(QStringLiteral("lossy backup, seed %1: not exact").arg(seed));
            return false;
        }
        lossy.add(backup.seconds);
        requests += backup.read.requests;
        passes += backup.read.passes;
    }
    const QString name = QStringLiteral("whole backup, 1 request in 10 lost, %1 baud").arg(baud);
    printRow({name, QStringLiteral("median"), seconds(lossy.median()),
              seconds(reference.seconds) + QStringLiteral(" clean line"),
              ratioText(lossy.median() / reference.seconds), QStringLiteral("(report)"), QString()});
    printNote(QStringLiteral("lossy backup: %1 seeds, all exact; %2 requests and %3 reads of the whole on average "
                             "(12 and 1 on a clean line)")
                  .arg(rounds)
                  .arg(double(requests) / rounds, 0, 'f', 1)
                  .arg(double(passes) / rounds, 0, 'f', 1));
    return true;
}

bool benchRestore()
{
    SimProcess simulator({QStringLiteral("--baud"), baudText});
    LineSession session;
    if (!simulator.isValid() || !session.open(simulator.slavePath(), baud)) {
        printNote(QStringLiteral("restore skipped: no simulator or no port (%1)").arg(session.error()));
        return false;
    }
    // A factory controller, and a backup of it with channel 3 changed: its
    // limits, delays and correction.
    QMap<quint16, quint16> target;
    const ControllerModel factory;
    for (quint16 reg : backupRegisters())
        target.insert(reg, factory.value(reg));
    const quint16 channel = 3;
    target[Register::upperLimitBase + channel] = 375;
    target[Register::lowerLimitBase + channel] = quint16(-55);
    target[Register::upperDelayBase + channel] = 20;
    target[Register::lowerDelayBase + channel] = 30;
    target[Register::correctionBase + channel] = 5;

    RestoreJob job(session.transaction(), LineTiming{});
    const double wall = secondsOf([&] { runToEnd(job, [&] { job.start(1, target, {}); }); });
    const RestoreResult &result = job.result();
    if (!result.succeeded()) {
        printNote(QStringLiteral("restore of one channel did not succeed"));
        return false;
    }
    const RegisterWrite &write = result.write;
    printRow({QStringLiteral("restore of one changed channel, %1 baud").arg(baud), QStringLiteral("requests"),
              QString::number(result.requests()),
              QStringLiteral("reads %1, writes %2, back %3")
                  .arg(result.before.requests)
                  .arg(write.writeRequests)
                  .arg(write.readRequests),
              QString(), QStringLiteral("(report)"), QString()});
    printRow({QStringLiteral("restore of one changed channel, %1 baud").arg(baud), QStringLiteral("wall"),
              seconds(wall), QStringLiteral("%1 registers written").arg(write.written.size()), QString(),
              QStringLiteral("(report)"), QString()});
    return true;
}

} // namespace

bool benchWholeController(int rounds)
{
    const bool backups = benchBackups(rounds);
    const bool lossy = benchLossyBackup(rounds);
    return benchRestore() && backups && lossy;
}
