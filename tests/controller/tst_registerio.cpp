// Block reads and writes against the simulated controller: what goes on the
// line, what comes back, and how a refusal or a silence is met.

#include "controllervalues.h"
#include "registerreader.h"
#include "registerwriter.h"
#include "simline.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using Registers = QList<quint16>;

constexpr int timeoutMs = 20000;

// Values stored as the controller takes them: within their ranges.
RegisterValues channelThree()
{
    return {{103, 375}, {203, quint16(-55)}, {303, 20}, {403, 30}, {503, 5}};
}

// The 50 registers of one channel setting: base + 1 to base + 50.
Registers channelRegisters(quint16 base)
{
    Registers regs;
    for (quint16 c = 1; c <= 50; ++c)
        regs.append(quint16(base + c));
    return regs;
}

} // namespace

class TestRegisterIo : public QObject
{
    Q_OBJECT

private slots:
    void readsTheBackupInTwelveBlocks();
    void refusedBlockIsReadOneByOne();
    void smallReceiveBufferIsReadOneByOne();
    void silentStationEndsTheRead();
    void lateReplyStillCounts();
    void cancelFinishesTheRequestInFlight();
    void portClosedMidRead();
    void portLostMidReadSaysWhy();
    void writesRunsAsBlocksAndReadsBack_data();
    void writesRunsAsBlocksAndReadsBack();
    void refusedBlockIsWrittenOneByOne();
    void smallReceiveBufferIsWrittenOneByOne();
    void stationFallingSilentMidWrite();
};

void TestRegisterIo::readsTheBackupInTwelveBlocks()
{
    SimLine line(5);
    QVERIFY(line.opened);
    store(line.sim.model(), nonFactoryValues(5));

    RegisterReader reader(line.session.transaction(), quickTiming());
    QSignalSpy progress(&reader, &RegisterReader::progress);
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(5, backupRegisters());
    QVERIFY(finished.wait(timeoutMs));

    const RegisterRead &read = reader.result();
    QCOMPARE(read.stop, LineStop::None);
    QCOMPARE(read.values, nonFactoryValues(5));
    QCOMPARE(read.requests, 12);
    // No two neighbours with replies of one length.
    QCOMPARE(line.requests.heard(), (QStringList{"read 101+50 @5", "read 1+3 @5", "read 201+50 @5", "read 6+3 @5",
                                                 "read 301+50 @5", "read 11+2 @5", "read 401+50 @5",
                                                 "read 1000+125 @5", "read 501+50 @5", "read 1125+124 @5",
                                                 "read 1249+123 @5", "read 1372+36 @5"}));
    QCOMPARE(progress.size(), 12);
    QCOMPARE(progress.last(), (QVariantList{666, 666}));
}

void TestRegisterIo::refusedBlockIsReadOneByOne()
{
    // The controller has no registers 4 and 5: the block is refused with
    // exception 02, and each register is asked on its own.
    SimLine line;
    QVERIFY(line.opened);
    RegisterReader reader(line.session.transaction(), quickTiming());
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, {1, 2, 3, 4, 5, 6});
    QVERIFY(finished.wait(timeoutMs));

    const RegisterRead &read = reader.result();
    QCOMPARE(read.stop, LineStop::None);
    QCOMPARE(read.values, (RegisterValues{{1, 1}, {2, 10}, {3, 5}, {6, 6}}));
    QCOMPARE(read.refused, (QMap<quint16, quint8>{{4, 2}, {5, 2}}));
    QCOMPARE(line.requests.heard(), (QStringList{"read 1+6", "read 1+1", "read 2+1", "read 3+1", "read 4+1", "read 5+1",
                                                 "read 6+1"}));
}

void TestRegisterIo::smallReceiveBufferIsReadOneByOne()
{
    // A controller that refuses any block of more than 3 registers
    // (exception 03): the device settings still come in blocks, every
    // channel setting and the ID table one register at a time.
    SimLine line(5, {.maxBlock = 3});
    QVERIFY(line.opened);
    store(line.sim.model(), nonFactoryValues(5));

    RegisterReader reader(line.session.transaction(), quickTiming());
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(5, backupRegisters());
    QVERIFY(finished.wait(timeoutMs));

    const RegisterRead &read = reader.result();
    QCOMPARE(read.stop, LineStop::None);
    QVERIFY(read.refused.isEmpty());
    QCOMPARE(read.values, nonFactoryValues(5));
    QCOMPARE(read.requests, 3 + 9 + (666 - 8));
    QCOMPARE(line.requests.heard().mid(0, 3), (QStringList{"read 101+50 @5", "read 101+1 @5", "read 102+1 @5"}));
}

void TestRegisterIo::silentStationEndsTheRead()
{
    // Three tries of the first block, then three of its first register: the
    // station is gone, and nothing more is asked.
    SimLine line(1, {.silent = true});
    QVERIFY(line.opened);
    RegisterReader reader(line.session.transaction(), quickTiming());
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, backupRegisters());
    QVERIFY(finished.wait(timeoutMs));

    const RegisterRead &read = reader.result();
    QCOMPARE(read.stop, LineStop::Silent);
    QCOMPARE(read.stoppedAt, quint16(101));
    QVERIFY(read.values.isEmpty());
    QCOMPARE(read.requests, 6);
    QCOMPARE(line.requests.heard(), (QStringList{"read 101+50", "read 101+50", "read 101+50", "read 101+1",
                                                 "read 101+1", "read 101+1"}));
}

void TestRegisterIo::lateReplyStillCounts()
{
    // The reply to the first try comes after its wait, while the retry is
    // held for the late window: it is the answer, and the retry never
    // leaves.
    SimLine line(1, {.delayMs = 250});
    QVERIFY(line.opened);
    RegisterReader reader(line.session.transaction(), LineTiming::fixed(150));
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, {6});
    QVERIFY(finished.wait(timeoutMs));

    QCOMPARE(reader.result().stop, LineStop::None);
    QCOMPARE(reader.result().values, (RegisterValues{{6, 6}}));
    QCOMPARE(reader.result().requests, 1);
    QCOMPARE(line.requests.size(), 1);
}

void TestRegisterIo::cancelFinishesTheRequestInFlight()
{
    SimLine line(1, {.delayMs = 50});
    QVERIFY(line.opened);
    RegisterReader reader(line.session.transaction(), LineTiming::fixed(1000));
    // Cancel as soon as the controller has heard the first request.
    QObject::connect(&line.sim, &Simulator::logLine, &reader, [&reader](const QString &text) {
        if (text.contains(QLatin1String("request")))
            reader.cancel();
    });
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, backupRegisters());
    QVERIFY(finished.wait(timeoutMs));

    const RegisterRead &read = reader.result();
    QCOMPARE(read.stop, LineStop::Cancelled);
    QCOMPARE(read.values.keys(), channelRegisters(100));
    QCOMPARE(line.requests.heard(), QStringList{"read 101+50"});
    QVERIFY(!line.session.transaction().busy());
}

void TestRegisterIo::portClosedMidRead()
{
    // The port goes (a cable pulled, a window closing it) after the first
    // block: the read ends there and says the port was lost.
    SimLine line;
    QVERIFY(line.opened);
    RegisterReader reader(line.session.transaction(), quickTiming());
    QObject::connect(&reader, &RegisterReader::progress, &line.session, &LineSession::close);
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, backupRegisters());
    QVERIFY(finished.wait(timeoutMs));

    const RegisterRead &read = reader.result();
    QCOMPARE(read.stop, LineStop::Lost);
    QCOMPARE(read.stoppedAt, quint16(1));
    QCOMPARE(read.values.keys(), channelRegisters(100));
    QCOMPARE(line.requests.heard(), QStringList{"read 101+50"});
}

void TestRegisterIo::portLostMidReadSaysWhy()
{
    // The controller's end hangs up after the first block, as a pulled
    // cable: by the time the read says it stopped, the session has the
    // port's own words for why.
    auto sim = std::make_unique<Simulator>();
    LineSession session;
    QVERIFY(sim->isValid() && session.open(sim->slavePath(), 9600));
    RegisterReader reader(session.transaction(), quickTiming());
    QObject::connect(&reader, &RegisterReader::progress, &reader, [&sim] {
        QTimer::singleShot(0, [&sim] { sim.reset(); });
    });
    QString cause;
    QObject::connect(&reader, &RegisterReader::finished, &reader, [&] { cause = session.error(); });
    QSignalSpy finished(&reader, &RegisterReader::finished);
    reader.start(1, backupRegisters());
    QVERIFY(finished.wait(timeoutMs));

    QCOMPARE(reader.result().stop, LineStop::Lost);
    QCOMPARE(cause, QStringLiteral("串口已断开（设备被拔出或对端已关闭）"));
}

void TestRegisterIo::writesRunsAsBlocksAndReadsBack_data()
{
    QTest::addColumn<RegisterValues>("values");
    QTest::addColumn<QStringList>("heard");

    QTest::newRow("one channel: five single writes") << channelThree()
                                                     << QStringList{"write 103", "write 203", "write 303",
                                                                    "write 403", "write 503", "read 103+1",
                                                                    "read 203+2", "read 303+1", "read 403+2",
                                                                    "read 503+1"};
    RegisterValues limits;
    for (quint16 c = 1; c <= 50; ++c)
        limits[100 + c] = quint16(400 + c);
    limits[1] = 1;
    QTest::newRow("the upper limits and the address: a block and a single")
        << limits << QStringList{"write 1", "write 101+50", "read 1+1", "read 101+50"};
    RegisterValues table;
    for (quint16 reg = 1000; reg <= 1407; ++reg)
        table[reg] = reg & 0xFF;
    QTest::newRow("the ID table: four blocks of at most 123")
        << table << QStringList{"write 1000+123", "write 1123+123", "write 1246+123", "write 1369+39",
                                "read 1000+125", "read 1125+124", "read 1249+123", "read 1372+36"};
}

void TestRegisterIo::writesRunsAsBlocksAndReadsBack()
{
    QFETCH(RegisterValues, values);
    QFETCH(QStringList, heard);

    SimLine line;
    QVERIFY(line.opened);
    RegisterWriter writer(line.session.transaction(), quickTiming());
    QSignalSpy progress(&writer, &RegisterWriter::progress);
    QSignalSpy finished(&writer, &RegisterWriter::finished);
    writer.start(1, values);
    QVERIFY(finished.wait(timeoutMs));

    const RegisterWrite &write = writer.result();
    QCOMPARE(write.stop, LineStop::None);
    QCOMPARE(line.requests.heard(), heard);
    for (auto it = values.begin(); it != values.end(); ++it) {
        QVERIFY(write.verified(it.key()));
        QCOMPARE(line.sim.model().value(it.key()), it.value());
    }
    QCOMPARE(progress.last(), (QVariantList{2 * int(values.size()), 2 * int(values.size())}));
}

void TestRegisterIo::refusedBlockIsWrittenOneByOne()
{
    // 20.0 is past the correction's 12.7: the controller refuses the block
    // (exception 03) and then that register alone; its neighbours are written.
    SimLine line;
    QVERIFY(line.opened);
    RegisterWriter writer(line.session.transaction(), quickTiming());
    QSignalSpy finished(&writer, &RegisterWriter::finished);
    writer.start(1, {{501, 5}, {502, 200}, {503, 7}});
    QVERIFY(finished.wait(timeoutMs));

    const RegisterWrite &write = writer.result();
    QCOMPARE(write.stop, LineStop::None);
    QCOMPARE(write.refused, (QMap<quint16, quint8>{{502, 3}}));
    QVERIFY(write.verified(501));
    QVERIFY(!write.verified(502));
    QVERIFY(write.verified(503));
    QCOMPARE(line.sim.model().value(502), quint16(0));
    QCOMPARE(line.requests.heard(), (QStringList{"write 501+3", "write 501", "write 502", "write 503", "read 501+1",
                                                 "read 503+2"}));
}

void TestRegisterIo::smallReceiveBufferIsWrittenOneByOne()
{
    SimLine line(1, {.maxBlock = 3});
    QVERIFY(line.opened);
    RegisterValues limits;
    for (quint16 c = 1; c <= 5; ++c)
        limits[100 + c] = quint16(400 + c);
    RegisterWriter writer(line.session.transaction(), quickTiming());
    QSignalSpy finished(&writer, &RegisterWriter::finished);
    writer.start(1, limits);
    QVERIFY(finished.wait(timeoutMs));

    const RegisterWrite &write = writer.result();
    QCOMPARE(write.stop, LineStop::None);
    QVERIFY(write.refused.isEmpty());
    for (quint16 c = 1; c <= 5; ++c)
        QVERIFY(write.verified(100 + c));
    QCOMPARE(line.requests.heard(), (QStringList{"write 101+5", "write 101", "write 102", "write 103", "write 104",
                                                 "write 105", "read 101+5", "read 101+1", "read 102+1", "read 103+1",
                                                 "read 104+1", "read 105+1"}));
}

void TestRegisterIo::stationFallingSilentMidWrite()
{
    // The controller answers two writes, then nothing: what it acknowledged
    // is known, the rest was not written, and nothing is read back.
    SimLine line(1, {.silentAfter = 2});
    QVERIFY(line.opened);
    RegisterWriter writer(line.session.transaction(), quickTiming());
    QSignalSpy finished(&writer, &RegisterWriter::finished);
    writer.start(1, channelThree());
    QVERIFY(finished.wait(timeoutMs));

    const RegisterWrite &write = writer.result();
    QCOMPARE(write.stop, LineStop::Silent);
    QCOMPARE(write.stoppedAt, quint16(303));
    QCOMPARE(write.written, (QSet<quint16>{103, 203}));
    QCOMPARE(write.unanswered, QSet<quint16>{303});
    QCOMPARE(line.requests.heard(), (QStringList{"write 103", "write 203", "write 303", "write 303", "write 303"}));
}

QTEST_GUILESS_MAIN(TestRegisterIo)
#include "tst_registerio.moc"
