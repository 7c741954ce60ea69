// Whole-controller work on a bad line: replies late, lost, duplicated,
// spoilt, or beside another station's frame. A reply to a read names no
// register, so each of these could put one register's value in another's
// place; every case must end exact, or fail with a reason.

#include "controllervalues.h"
#include "crc.h"
#include "requestframes.h"
#include "linesession.h"
#include "registerreader.h"
#include "requestlog.h"
#include "restorejob.h"
#include "simulator.h"
#include "stationscan.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Registers = QList<quint16>;

constexpr int timeoutMs = 120000;

struct Line
{
    enum Kind { Pty, Paced9600, Paced1200, Tcp };

    Line(const Faults &faults, Kind kind)
        : kind(kind),
          sim({.stations = {1},
               .faults = strictOn(kind, faults),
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

    // On a serial line the controller is strict, as a real one: a request
    // that starts before 3.5 characters of silence is not heard. A gateway
    // keeps that silence on its serial side itself.
    static Faults strictOn(Kind kind, Faults faults)
    {
        faults.strict = kind != Tcp;
        return faults;
    }
    void setFaults(const Faults &faults) { sim.setFaults(strictOn(kind, faults)); }
    // Every request came after the silence the controller needs. A
    // duplicate, or a byte trailing a reply, that the simulator sends "at
    // once" may leave late on a loaded machine, after the master has seen
    // the line quiet and sent: on a real line the two would collide all the
    // same, and no master could tell. So there the silence is not judged.
    bool keptTheSilence() const
    {
        return kind == Tcp || sim.faults().duplicateAfterMs >= 0 || !sim.faults().trailingBytes.isEmpty()
               || sim.shortestSilenceNs() >= sim.requiredSilenceNs();
    }

    Kind kind;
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
    void noiseCostsOnlyItself_data();
    void noiseCostsOnlyItself();
    void replyWithACheckingPrefixIsReadAtOnce();
    void cleanLineReadsOnce();
    void disagreeingReadsFailHonestly();
    void restoreIsExact_data();
    void restoreIsExact();
    void unappliedWriteIsNotVerified();
    void scanCountsTheChannels_data();
    void scanCountsTheChannels();
    void scanAsksSilentStationsAgain();
    void scanOnALossyLine_data();
    void scanOnALossyLine();
    void scanTakesALateProbeReply();
    void scanNamesAStationWhoseRepliesCollide();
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
    QTest::newRow("a stray FF after every reply") << Faults{.trailingBytes = "\xFF"} << Line::Paced9600 << all << false;
    // A reply sent twice, and the request after it lost: the copy lands in
    // that request's wait. The plan: 101+50, 1+3, 201+50, 6+3, 301+50, 11+2,
    // 401+50, 1000+125, 501+50, 1125+124, 1249+123, 1372+36.
    QTest::newRow("reply 3 sent twice, request 4 lost")
        << Faults{.duplicateAfterMs = 20, .only = {3}, .lose = {4}} << Line::Paced9600 << all << true;
    QTest::newRow("reply 4 sent twice, request 5 lost")
        << Faults{.duplicateAfterMs = 20, .only = {4}, .lose = {5}} << Line::Paced9600 << all << true;
    QTest::newRow("reply 3 sent twice, request 4 lost, over TCP")
        << Faults{.duplicateAfterMs = 20, .only = {3}, .lose = {4}} << Line::Tcp << all << true;
    QTest::newRow("an ID block's reply sent twice, the next request lost")
        << Faults{.duplicateAfterMs = 20, .only = {8}, .lose = {9}} << Line::Paced9600 << all << true;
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
    QVERIFY(line.keptTheSilence());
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

void TestBadLine::noiseCostsOnlyItself_data()
{
    QTest::addColumn<Faults>("faults");

    QTest::newRow("a noise byte (00) before every reply") << Faults{.strayBytes = QByteArray(1, '\0')};
    QTest::newRow("a stray FF after every reply") << Faults{.trailingBytes = "\xFF"};
    QTest::newRow("55 AA before and FF after every reply")
        << Faults{.strayBytes = QByteArray::fromHex("55AA"), .trailingBytes = "\xFF"};
}

void TestBadLine::noiseCostsOnlyItself()
{
    QFETCH(Faults, faults);

    // Bytes that make no frame around each reply: the reply is found by its
    // length, and the backup takes its twelve requests as on a clean line.
    Line line(faults, Line::Paced9600);
    QVERIFY(line.opened);
    RegisterReader reader(line.session.transaction(), line.timing);
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, backupRegisters());
    QVERIFY(finished.wait(timeoutMs));

    QCOMPARE(reader.result().stop, LineStop::None);
    QCOMPARE(reader.result().values, backupValues(line.sim.model()));
    // The last exchange is logged once its FF is out, after the reply.
    QTRY_COMPARE(line.requests.size(), 12);
    QCOMPARE(reader.result().passes, 1);
    QVERIFY(line.keptTheSilence());
    // Each reply's noise skipped or set aside, the last one's FF still in
    // the buffer.
    QVERIFY(line.session.transaction().statistics().stray >= 11);
}

void TestBadLine::replyWithACheckingPrefixIsReadAtOnce()
{
    // Channel 10's upper limit holds the CRC of everything its block's reply
    // carries before it (01 03 64 and channels 1 to 9): the reply's first 23
    // bytes are a frame of their own with a valid CRC. Cut where a CRC first
    // holds, the reply would be refused on every try.
    Line line({}, Line::Paced9600);
    QVERIFY(line.opened);
    ControllerModel &model = line.sim.model();
    QByteArray prefix = QByteArray::fromHex("010364");
    for (quint16 reg = 101; reg < 110; ++reg)
        prefix.append(char(model.value(reg) >> 8)).append(char(model.value(reg) & 0xFF));
    quint8 crcLow = 0;
    quint8 crcHigh = 0;
    GetCRC(prefix, qint16(prefix.size()), crcLow, crcHigh);
    store(model, {{110, quint16(crcLow << 8 | crcHigh)}});
    QVERIFY(CheckCRC(prefix + char(crcLow) + char(crcHigh), qint16(prefix.size() + 2)));

    RegisterReader reader(line.session.transaction(), line.timing);
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, backupRegisters());
    QVERIFY(finished.wait(timeoutMs));
    QCOMPARE(reader.result().stop, LineStop::None);
    QCOMPARE(reader.result().values, backupValues(model));
    QCOMPARE(line.requests.size(), 12);
    QCOMPARE(line.session.transaction().statistics().misfit, 0u);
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
    // Every lower delay differs from the target; the before-read's fifth
    // reply (upper delays, 50 registers) comes twice and the sixth request
    // is lost.
    RegisterValues lowerDelays;
    for (quint16 c = 1; c <= 50; ++c)
        lowerDelays[400 + c] = 30;
    QTest::newRow("lower delays differ; reply 5 sent twice, request 6 lost")
        << Faults{.duplicateAfterMs = 20, .only = {5}, .lose = {6}} << Line::Paced9600 << lowerDelays;
    QTest::newRow("lower delays differ; reply 7 sent twice, request 8 lost, over TCP")
        << Faults{.duplicateAfterMs = 20, .only = {7}, .lose = {8}} << Line::Tcp << lowerDelays;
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
    line.setFaults(faults);

    RestoreJob job(line.session.transaction(), line.timing);
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, target, {});
    QVERIFY(finished.wait(timeoutMs));

    const RestoreResult &result = job.result();
    QVERIFY(result.succeeded());
    QCOMPARE(backupValues(line.sim.model()), target);
    QVERIFY(line.keptTheSilence());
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

void TestBadLine::unappliedWriteIsNotVerified()
{
    // The controller echoes the write of register 2 (request 13) and drops
    // it; the read-back of register 2 (15) comes twice, and the read-back of
    // 103 (16) is lost: the copy lands in its wait. Register 2 must not be
    // taken as written, nor 103 as read from 2's reply.
    Line line({}, Line::Paced9600);
    QVERIFY(line.opened);
    const RegisterValues target = backupValues(line.sim.model());
    store(line.sim.model(), {{2, 42}, {103, 600}});
    line.setFaults({.duplicateAfterMs = 20, .only = {15}, .lose = {16}, .unappliedWrites = {13}});

    RestoreJob job(line.session.transaction(), line.timing);
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, target, {});
    QVERIFY(finished.wait(timeoutMs));

    const RestoreResult &result = job.result();
    QVERIFY(!result.succeeded());
    QCOMPARE(line.sim.model().value(2), quint16(42));
    QVERIFY(!result.write.verified(2));
    QCOMPARE(result.write.readBack.value(2), quint16(42));
    QVERIFY(result.write.verified(103));
    QCOMPARE(line.sim.model().value(103), target.value(103));
    QVERIFY(line.keptTheSilence());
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
    QTest::newRow("the address reply sent twice, the count's request lost")
        << Faults{.duplicateAfterMs = 20, .only = {1}, .lose = {2}};
}

void TestBadLine::scanCountsTheChannels()
{
    QFETCH(Faults, faults);

    Line line(faults, Line::Paced9600);
    QVERIFY(line.opened);
    store(line.sim.model(), {{6, 37}});
    line.setFaults(faults);
    StationScan scan(line.session.transaction(), LineTiming::fixed(200, 0), line.timing);
    QSignalSpy finished(&scan, &StationScan::finished);
    scan.start({1, 2, 3});
    QVERIFY(finished.wait(timeoutMs));

    QCOMPARE(scan.found().size(), 1);
    QCOMPARE(scan.found().first().station, 1);
    QCOMPARE(scan.found().first().address, 1);
    QCOMPARE(scan.found().first().channels, 37);
    QVERIFY(line.keptTheSilence());
}

namespace {

// Three controllers at 9600 baud, strict about the silence, on a paced line.
struct Bus
{
    explicit Bus(const Faults &faults)
        : sim({.stations = {1, 2, 3}, .faults = Line::strictOn(Line::Paced9600, faults), .baudRate = 9600, .paced = true})
    {
        store(sim.model(0), {{6, 11}});
        store(sim.model(1), {{6, 22}});
        store(sim.model(2), {{6, 33}});
        opened = sim.isValid() && session.open(sim.slavePath(), 9600);
    }
    // Scans the stations, probing with a wait of the wire time plus
    // `marginMs`; null when the scan did not end.
    std::unique_ptr<StationScan> scan(const QList<int> &stations, int marginMs = 20)
    {
        auto scan = std::make_unique<StationScan>(session.transaction(), LineTiming{marginMs, true, 0},
                                                  LineTiming::forPort(false));
        QSignalSpy finished(scan.get(), &StationScan::finished);
        scan->start(stations);
        return finished.wait(timeoutMs) ? std::move(scan) : nullptr;
    }
    // How often the probe of each station went on the line.
    QMap<int, int> probes() const
    {
        QMap<int, int> asked;
        for (const QByteArray &request : requests.frames())
            if (wordAt(request, 2) == 1)
                ++asked[quint8(request[0])];
        return asked;
    }

    Simulator sim;
    RequestLog requests{sim};
    LineSession session;
    bool opened = false;
};

QList<int> stationsOf(const StationScan &scan)
{
    QList<int> stations;
    for (const StationFound &found : scan.found()) {
        // Whatever was lost, no station's count is another's.
        if (found.channels != 11 * found.station)
            return {-found.station};
        stations.append(found.station);
    }
    return stations;
}

} // namespace

void TestBadLine::scanAsksSilentStationsAgain()
{
    // Station 2's probe (request 3) is lost, and so is station 3's first
    // read of its channel count (5): the line loses requests, so every
    // station left silent is asked again, and 2 is found.
    Bus bus({.lose = {3, 5}});
    QVERIFY(bus.opened);
    const std::unique_ptr<StationScan> scan = bus.scan({1, 2, 3, 4});
    QVERIFY(scan);

    QCOMPARE(scan->stop(), LineStop::None);
    QCOMPARE(stationsOf(*scan), (QList<int>{1, 2, 3}));
    QCOMPARE(bus.probes(), (QMap<int, int>{{1, 1}, {2, 2}, {3, 1}, {4, 2}}));
    QCOMPARE(scan->lostRequests(), 2);
    // Station 4 stayed silent twice on a line that loses requests.
    QVERIFY(scan->mayBeIncomplete());
    QVERIFY(scan->garbledStations().isEmpty());
    QVERIFY(bus.sim.shortestSilenceNs() >= bus.sim.requiredSilenceNs());
}

void TestBadLine::scanOnALossyLine_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::addRow("one request in four lost, seed %u", seed) << seed;
}

void TestBadLine::scanOnALossyLine()
{
    QFETCH(quint32, seed);

    Bus bus({.dropChance = 0.25, .seed = seed});
    QVERIFY(bus.opened);
    const std::unique_ptr<StationScan> scan = bus.scan({1, 2, 3, 4});
    QVERIFY(scan);

    // Every count exact; a station missing was asked twice and the result
    // says the list may be incomplete, unless the line showed no loss at
    // all (a lone probe lost cannot be told from a station not there).
    QCOMPARE(scan->stop(), LineStop::None);
    const QList<int> found = stationsOf(*scan);
    QVERIFY2(std::all_of(found.cbegin(), found.cend(), [](int s) { return s > 0; }), "a count from another register");
    const QMap<int, int> probes = bus.probes();
    const bool lossy = scan->lostRequests() > 0;
    for (const int station : {1, 2, 3, 4})
        if (!found.contains(station))
            QCOMPARE(probes.value(station), lossy ? 2 : 1);
    QCOMPARE(scan->mayBeIncomplete(), lossy);
}

void TestBadLine::scanTakesALateProbeReply()
{
    // Station 1 answers 40 ms late, past the probe's wait: the scan has
    // gone on to station 2 when the reply comes, in station 1's late window.
    Bus bus({.delayMs = 40, .onlyStations = {1}});
    QVERIFY(bus.opened);
    const std::unique_ptr<StationScan> scan = bus.scan({1, 2, 3}, 10);
    QVERIFY(scan);

    QCOMPARE(stationsOf(*scan), (QList<int>{1, 2, 3}));
    QCOMPARE(bus.probes(), (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    QVERIFY(!scan->mayBeIncomplete());
}

void TestBadLine::scanNamesAStationWhoseRepliesCollide()
{
    // Station 2's replies always come garbled, as two controllers at one
    // address would make them, while 1 and 3 answer cleanly.
    Bus bus({.badCrc = true, .onlyStations = {2}});
    QVERIFY(bus.opened);
    const std::unique_ptr<StationScan> scan = bus.scan({1, 2, 3});
    QVERIFY(scan);

    QCOMPARE(stationsOf(*scan), (QList<int>{1, 3}));
    QCOMPARE(bus.probes().value(2), 2);
    QCOMPARE(scan->garbledStations(), QList<int>{2});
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
