// Whole-controller work on a bad line: replies late, lost, duplicated,
// spoilt, or beside another station's frame. A reply to a read names no
// register, so each of these could put one register's value in another's
// place; every case must end exact, or fail with a reason.

#include "controllervalues.h"
#include "linesession.h"
#include "registerreader.h"
#include "requestlog.h"
#include "restorejob.h"
#include "simulator.h"
#include "stationscan.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Registers = QList<quint16>;

constexpr int timeoutMs = 120000;

struct Line
{
    enum Kind { Pty, Paced9600, Paced1200, Tcp };

    Line(const Faults &faults, Kind kind)
        : sim({.stations = {1},
               .faults = faults,
               .baudRate = kind == Paced1200 ? 1200 : 9600,
               .paced = kind == Paced9600 || kind == Paced1200,
               .tcp = kind == Tcp})
    {
        store(sim.model(), nonFactoryValues(1));
        opened = sim.isValid() && session.open(sim.slavePath(), kind == Paced1200 ? 1200 : 9600);
        // The wait follows the line, as in qv27ctl and the window's fourth
        // tab; on an unpaced pty a short fixed wait keeps the test quick.
        timing = kind == Pty ? LineTiming::fixed(40) : LineTiming::forPort(session.isNetwork());
    }

    Simulator sim;
    RequestLog requests{sim};
    LineSession session;
    LineTiming timing;
    bool opened = false;
};

// Every request numbered n, 2n, 3n, ... up to `upTo`.
QSet<int> every(int n, int upTo = 400)
{
    QSet<int> set;
    for (int i = n; i <= upTo; i += n)
        set.insert(i);
    return set;
}

Registers deviceAndUpperLimits()
{
    Registers regs{1, 2, 3, 6, 7, 8, 11, 12};
    for (quint16 c = 1; c <= 50; ++c)
        regs.append(quint16(100 + c));
    return regs;
}

RegisterValues valuesOf(const ControllerModel &model, const Registers &regs)
{
    RegisterValues values;
    for (const quint16 reg : regs)
        values[reg] = model.value(reg);
    return values;
}

} // namespace

Q_DECLARE_METATYPE(Faults)
Q_DECLARE_METATYPE(Line::Kind)

class TestBadLine : public QObject
{
    Q_OBJECT

private slots:
    void backupIsExact_data();
    void backupIsExact();
    void cleanLineReadsOnce();
    void disagreeingReadsFailHonestly();
    void restoreIsExact_data();
    void restoreIsExact();
    void scanCountsTheChannels_data();
    void scanCountsTheChannels();
    void randomDrops_data();
    void randomDrops();
};

void TestBadLine::backupIsExact_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<Line::Kind>("kind");
    QTest::addColumn<Registers>("registers");
    QTest::addColumn<bool>("readAgain"); // a frame of this station's was set aside: what it could touch is read again

    const Registers all = backupRegisters();
    // Request 4 reads the device's second block; three more reads have
    // replies of its shape, none next to it.
    QTest::newRow("every reply 150 ms late, 9600 baud")
        << Faults{.delayMs = 150} << Line::Paced9600 << all << false;
    QTest::newRow("every reply 150 ms late, 1200 baud")
        << Faults{.delayMs = 150} << Line::Paced1200 << deviceAndUpperLimits() << false;
    QTest::newRow("reply 4 sent twice, 20 ms apart")
        << Faults{.duplicateAfterMs = 20, .only = {4}} << Line::Paced9600 << all << true;
    QTest::newRow("reply 4 sent twice, at once")
        << Faults{.duplicateAfterMs = 0, .only = {4}} << Line::Paced9600 << all << true;
    QTest::newRow("reply 4 sent twice, over TCP")
        << Faults{.duplicateAfterMs = 20, .only = {4}} << Line::Tcp << all << true;
    QTest::newRow("station 9's frame before a late reply 4")
        << Faults{.delayMs = 150, .strayStation = 9, .only = {4}} << Line::Paced9600 << all << false;
    QTest::newRow("two noise bytes before a late reply 4")
        << Faults{.delayMs = 150, .strayBytes = QByteArray::fromHex("55AA"), .only = {4}} << Line::Paced9600 << all
        << false;
    QTest::newRow("reply 4 cut short") << Faults{.cutShort = 3, .only = {4}} << Line::Paced9600 << all << false;
    QTest::newRow("every fourth request lost")
        << Faults{.silent = true, .only = every(4)} << Line::Paced9600 << all << false;
    QTest::newRow("every fourth request lost, over TCP")
        << Faults{.silent = true, .only = every(4)} << Line::Tcp << all << false;
    QTest::newRow("a noise byte before every reply")
        << Faults{.strayBytes = QByteArray(1, '\0')} << Line::Paced9600 << all << false;
}

void TestBadLine::backupIsExact()
{
    QFETCH(Faults, faults);
    QFETCH(Line::Kind, kind);
    QFETCH(Registers, registers);
    QFETCH(bool, readAgain);

    Line line(faults, kind);
    QVERIFY(line.opened);
    RegisterReader reader(line.session.transaction(), line.timing);
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, registers);
    QVERIFY(finished.wait(timeoutMs));

    const RegisterRead &read = reader.result();
    QCOMPARE(read.stop, LineStop::None);
    QCOMPARE(read.values, valuesOf(line.sim.model(), registers));
    // A frame that could have passed for a reply was seen: what it could
    // have touched was read again to be sure. A lost or late reply, or
    // noise, cannot put one register's value in another's place.
    QCOMPARE(read.passes >= 2, readAgain);
    QCOMPARE(read.reread > 0, readAgain);
    if (readAgain)
        QVERIFY(read.reread < registers.size());
}

void TestBadLine::cleanLineReadsOnce()
{
    Line line({}, Line::Paced9600);
    QVERIFY(line.opened);
    RegisterReader reader(line.session.transaction(), line.timing);
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, backupRegisters());
    QVERIFY(finished.wait(timeoutMs));

    QCOMPARE(reader.result().stop, LineStop::None);
    QCOMPARE(reader.result().passes, 1);
    QCOMPARE(line.requests.size(), 12);
    QCOMPARE(line.session.transaction().statistics().disturbances(), 0u);
}

void TestBadLine::disagreeingReadsFailHonestly()
{
    // A controller whose values change under every read, on a line that
    // sends every reply twice: no two reads agree, and the read says so
    // instead of keeping either.
    Line line({.duplicateAfterMs = 0}, Line::Pty);
    QVERIFY(line.opened);
    quint16 drift = 100;
    QObject::connect(&line.sim, &Simulator::exchanged, &line.sim, [&line, &drift](const QByteArray &request) {
        if (quint8(request[1]) == 3)
            store(line.sim.model(), {{2, ++drift}});
    });
    RegisterReader reader(line.session.transaction(), line.timing);
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, deviceAndUpperLimits());
    QVERIFY(finished.wait(timeoutMs));

    const RegisterRead &read = reader.result();
    QCOMPARE(read.stop, LineStop::Doubtful);
    QCOMPARE(read.passes, RegisterReader::mostPasses);
    QCOMPARE(read.stoppedAt, quint16(2));
    QVERIFY(!read.values.contains(2));
}

void TestBadLine::restoreIsExact_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<Line::Kind>("kind");
    QTest::addColumn<RegisterValues>("changed"); // on the controller, before the restore

    // The restore reads 12 blocks (requests 1-12), writes what differs
    // (13 on), then reads each written register back.
    const RegisterValues channel7{{107, 600}};
    const RegisterValues channel50{{150, 600}};
    const RegisterValues twoSingles{{2, 42}, {103, 600}};
    QTest::newRow("every reply 150 ms late: channel 7") << Faults{.delayMs = 150} << Line::Paced9600 << channel7;
    QTest::newRow("every reply 150 ms late: channel 50") << Faults{.delayMs = 150} << Line::Paced9600 << channel50;
    // Requests 15 and 16 read back registers 2 and 103 alone: replies of
    // one shape.
    QTest::newRow("read-back 15 sent twice, 20 ms apart")
        << Faults{.duplicateAfterMs = 20, .only = {15}} << Line::Paced9600 << twoSingles;
    QTest::newRow("read-back 15 sent twice, at once")
        << Faults{.duplicateAfterMs = 0, .only = {15}} << Line::Paced9600 << twoSingles;
    QTest::newRow("three requests lost, each retry answered")
        << Faults{.silent = true, .only = {13, 15, 17}} << Line::Paced9600 << twoSingles;
    QTest::newRow("every fourth request lost") << Faults{.silent = true, .only = every(4)} << Line::Pty << twoSingles;
}

void TestBadLine::restoreIsExact()
{
    QFETCH(Faults, faults);
    QFETCH(Line::Kind, kind);
    QFETCH(RegisterValues, changed);

    Line line(faults, kind);
    QVERIFY(line.opened);
    const RegisterValues target = backupValues(line.sim.model());
    store(line.sim.model(), changed);
    line.sim.setFaults(faults);

    RestoreJob job(line.session.transaction(), line.timing);
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, target, {});
    QVERIFY(finished.wait(timeoutMs));

    const RestoreResult &result = job.result();
    QVERIFY(result.succeeded());
    QCOMPARE(backupValues(line.sim.model()), target);
    // Exactly the changed registers were written, and each one verified was
    // read back from its own register.
    QCOMPARE(QSet<quint16>(result.write.written.begin(), result.write.written.end()),
             QSet<quint16>(changed.keyBegin(), changed.keyEnd()));
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        QCOMPARE(result.before.values.value(it.key()), it.value());
        QVERIFY(result.write.verified(it.key()));
        QCOMPARE(result.write.readBack.value(it.key()), target.value(it.key()));
    }
}

void TestBadLine::scanCountsTheChannels_data()
{
    QTest::addColumn<Faults>("faults");

    // Request 1 probes station 1 for its address (1); the request after it
    // reads the channel count in a block of three, so that the probe's
    // reply cannot pass for the count's.
    QTest::newRow("the address reply sent twice, at once") << Faults{.duplicateAfterMs = 0, .only = {1}};
    QTest::newRow("the address reply sent twice, 20 ms apart") << Faults{.duplicateAfterMs = 20, .only = {1}};
    QTest::newRow("the address reply late") << Faults{.delayMs = 150, .only = {1}};
}

void TestBadLine::scanCountsTheChannels()
{
    QFETCH(Faults, faults);

    Line line(faults, Line::Paced9600);
    QVERIFY(line.opened);
    store(line.sim.model(), {{6, 37}});
    line.sim.setFaults(faults);
    StationScan scan(line.session.transaction(), LineTiming::fixed(200, 0), line.timing);
    QSignalSpy finished(&scan, &StationScan::finished);
    scan.start({1, 2, 3});
    QVERIFY(finished.wait(timeoutMs));

    QCOMPARE(scan.found().size(), 1);
    QCOMPARE(scan.found().first().station, 1);
    QCOMPARE(scan.found().first().address, 1);
    QCOMPARE(scan.found().first().channels, 37);
}

void TestBadLine::randomDrops_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 20; ++seed)
        QTest::addRow("one request in five lost, seed %u", seed) << seed;
}

void TestBadLine::randomDrops()
{
    QFETCH(quint32, seed);

    const Faults faults{.dropChance = 0.2, .seed = seed};
    Line line(faults, Line::Pty);
    QVERIFY(line.opened);

    RegisterReader reader(line.session.transaction(), line.timing);
    QSignalSpy read(&reader, &RegisterReader::finished);
    reader.start(1, backupRegisters());
    QVERIFY(read.wait(timeoutMs));
    QCOMPARE(reader.result().stop, LineStop::None);
    QCOMPARE(reader.result().values, backupValues(line.sim.model()));

    // Back to the values read, after every upper limit and the update time
    // were changed: a block write, a single write, and their read-backs.
    const RegisterValues target = reader.result().values;
    RegisterValues changed{{2, 99}};
    for (quint16 c = 1; c <= 50; ++c)
        changed[100 + c] = 777;
    store(line.sim.model(), changed);
    RestoreJob job(line.session.transaction(), line.timing);
    QSignalSpy restored(&job, &RestoreJob::finished);
    job.start(1, target, {});
    QVERIFY(restored.wait(timeoutMs));
    QVERIFY(job.result().succeeded());
    QCOMPARE(backupValues(line.sim.model()), target);
}

QTEST_GUILESS_MAIN(TestBadLine)
#include "tst_badline.moc"
