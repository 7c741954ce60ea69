#include "controllervalues.h"
#include "frames.h"
#include "readplan.h"
#include "registerruns.h"
#include "requestframes.h"
#include "settingdifference.h"
#include "stationlist.h"

#include <QTest>

namespace {

using Runs = QList<RegisterRun>;
using Registers = QList<quint16>;

Registers range(quint16 first, quint16 last)
{
    Registers regs;
    for (quint32 r = first; r <= last; ++r)
        regs.append(quint16(r));
    return regs;
}

// A frame as written, without the two CRC bytes left for the transaction.
QString body(const QByteArray &frame)
{
    return hex(frame.chopped(2));
}

} // namespace

class TestLinePlan : public QObject
{
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
    void readPlans_data();
    void readPlans();
    void frames_data();
    void frames();
    void readReplyValues();
    void stationLists_data();
    void stationLists();
    void differences();
};

void TestLinePlan::runs_data()
{
    QTest::addColumn<Registers>("regs");
    QTest::addColumn<int>("longest");
    QTest::addColumn<Runs>("expected");

    // The whole backup in 12 reads: the device settings split where the
    // controller has no register (4, 5, 9, 10 is not a setting), each channel
    // setting whole, the ID table in blocks of 125.
    QTest::newRow("backup, 125 a read") << backupRegisters() << 125
                                        << Runs{{1, 3},     {6, 3},      {11, 2},     {101, 50},
                                                {201, 50},  {301, 50},   {401, 50},   {501, 50},
                                                {1000, 125}, {1125, 125}, {1250, 125}, {1375, 33}};
    QTest::newRow("one channel's five settings") << Registers{103, 203, 303, 403, 503} << 123
                                                 << Runs{{103, 1}, {203, 1}, {303, 1}, {403, 1}, {503, 1}};
    QTest::newRow("the ID table, 123 a write")
        << range(1000, 1407) << 123 << Runs{{1000, 123}, {1123, 123}, {1246, 123}, {1369, 39}};
    QTest::newRow("runs of two") << Registers{5, 6, 7, 9} << 2 << Runs{{5, 2}, {7, 1}, {9, 1}};
    QTest::newRow("up to 65535, no wrap") << Registers{0, 65534, 65535} << 125 << Runs{{0, 1}, {65534, 2}};
    QTest::newRow("nothing") << Registers{} << 125 << Runs{};
}

void TestLinePlan::runs()
{
    QFETCH(Registers, regs);
    QFETCH(int, longest);
    QFETCH(Runs, expected);
    QCOMPARE(registerRuns(regs, longest), expected);
}

void TestLinePlan::readPlans_data()
{
    QTest::addColumn<Registers>("regs");
    QTest::addColumn<int>("avoid"); // the count of the read just before
    QTest::addColumn<Runs>("expected");

    // The backup's twelve reads, no two neighbours of one length: the
    // channel tables spread among the device's blocks and the ID table's.
    QTest::newRow("backup") << backupRegisters() << 0
                            << Runs{{101, 50}, {1, 3},      {201, 50}, {6, 3},      {301, 50},  {11, 2},
                                    {401, 50}, {1000, 125}, {501, 50}, {1125, 124}, {1249, 123}, {1372, 36}};
    // The ID table alone, in blocks of falling length: as few reads as
    // blocks of 125, each of its own shape.
    QTest::newRow("the ID table") << range(1000, 1407) << 0
                                  << Runs{{1000, 125}, {1125, 124}, {1249, 123}, {1372, 36}};
    // After a probe of register 1: the address block, then the count.
    QTest::newRow("a scan's follow-up after its probe") << Registers{1, 2, 3, 6} << 1 << Runs{{1, 3}, {6, 1}};
    // A read-back of two limits of one channel: one is widened by the next
    // channel's register, read and not kept.
    QTest::newRow("two single registers") << Registers{105, 205} << 0 << Runs{{105, 1}, {205, 2}};
    QTest::newRow("the address and the baud rate: 2 read beside 3") << Registers{1, 3} << 0 << Runs{{1, 1}, {2, 2}};
    QTest::newRow("the same after a one-register read") << Registers{105} << 1 << Runs{{105, 2}};
    // Five channel tables and nothing else: cut where nothing is beside.
    QTest::newRow("the five channel tables")
        << Registers{} + range(101, 150) + range(201, 250) + range(301, 350) + range(401, 450) + range(501, 550) << 0
        << Runs{{101, 50}, {201, 26}, {301, 50}, {227, 24}, {401, 50}, {501, 26}, {527, 24}};
    QTest::newRow("nothing") << Registers{} << 0 << Runs{};
}

void TestLinePlan::readPlans()
{
    QFETCH(Registers, regs);
    QFETCH(int, avoid);
    QFETCH(Runs, expected);

    const Runs plan = readPlan(regs, 125, avoid);
    QCOMPARE(plan, expected);
    QVERIFY(!sameShapeNeighbours(plan, avoid));
    // Every register asked for is read, once.
    Registers read;
    for (const RegisterRun &run : plan)
        for (quint16 i = 0; i < run.count; ++i)
            if (regs.contains(quint16(run.first + i)))
                read.append(quint16(run.first + i));
    std::sort(read.begin(), read.end());
    QCOMPARE(read, regs);
}

void TestLinePlan::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("expected");

    QTest::newRow("read 50 from 101 at 5") << readRequest(5, 101, 50) << "05 03 00 65 00 32";
    QTest::newRow("read 125 from 1000 at 1") << readRequest(1, 1000, 125) << "01 03 03 E8 00 7D";
    QTest::newRow("write -0.5 to 512 at 1") << writeRequest(1, 512, 0xFFFB) << "01 06 02 00 FF FB";
    QTest::newRow("write 2 from 101 at 0") << writeBlockRequest(0, 101, {0x007D, 0xFFDD})
                                          << "00 10 00 65 00 02 04 00 7D FF DD";
    const QByteArray full = writeBlockRequest(1, 1000, QList<quint16>(123, 0x28));
    QTest::newRow("write 123: 255 bytes and the CRC") << full.left(9) + full.right(4) << "01 10 03 E8 00 7B F6 00 28 00 28";
}

void TestLinePlan::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, expected);
    QCOMPARE(body(frame), expected);
}

void TestLinePlan::readReplyValues()
{
    QCOMPARE(::readReplyValues(sealed("01 03 04 0001 FFFF")), (Registers{1, 0xFFFF}));
    QCOMPARE(::readReplyValues(sealed("01 03 02 7FFF")), (Registers{0x7FFF}));
    QCOMPARE(writeBlockRequest(1, 1000, QList<quint16>(123, 0)).size(), 9 + 246);
}

void TestLinePlan::stationLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("min");
    QTest::addColumn<QList<int>>("stations"); // empty: refused

    QTest::newRow("5") << "5" << 1 << QList<int>{5};
    QTest::newRow("1,4,7-12") << "1,4,7-12" << 1 << QList<int>{1, 4, 7, 8, 9, 10, 11, 12};
    QTest::newRow("3,1-3: each once, first order") << "3,1-3" << 1 << QList<int>{3, 1, 2};
    QTest::newRow(" 1 , 2 ") << " 1 , 2 " << 1 << QList<int>{1, 2};
    QTest::newRow("1-247") << "1-247" << 1 << QList<int>(247);
    QTest::newRow("0, where 0 is allowed") << "0" << 0 << QList<int>{0};
    QTest::newRow("0, from 1") << "0" << 1 << QList<int>{};
    QTest::newRow("248") << "248" << 1 << QList<int>{};
    QTest::newRow("7-5") << "7-5" << 1 << QList<int>{};
    QTest::newRow("1-2-3") << "1-2-3" << 1 << QList<int>{};
    QTest::newRow("1,,2") << "1,,2" << 1 << QList<int>{};
    QTest::newRow("empty") << "" << 1 << QList<int>{};
    QTest::newRow("a") << "a" << 1 << QList<int>{};
}

void TestLinePlan::stationLists()
{
    QFETCH(QString, text);
    QFETCH(int, min);
    QFETCH(QList<int>, stations);

    QString problem;
    const std::optional<QList<int>> parsed = parseStationList(text, min, 247, &problem);
    if (stations.isEmpty()) {
        QVERIFY(!parsed);
        QVERIFY(problem.contains(text));
        return;
    }
    QVERIFY2(parsed, qPrintable(problem));
    if (stations.size() == 247) {
        QCOMPARE(parsed->size(), 247);
        QCOMPARE(parsed->first(), 1);
        QCOMPARE(parsed->last(), 247);
        return;
    }
    QCOMPARE(*parsed, stations);
}

void TestLinePlan::differences()
{
    ControllerModel factory;
    const RegisterValues before = backupValues(factory);

    // A whole backup against the factory controller: every setting differs
    // but the address (1 on both) and channel 10's upper delay (10 on both).
    const QList<SettingDifference> all = settingDifferences(before, nonFactoryValues(1));
    QCOMPARE(all.size(), 7 + 5 * 50 - 1 + 51);

    // A target of one setting is compared as one setting.
    RegisterValues one{{103, 375}};
    QList<SettingDifference> found = settingDifferences(before, one);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].at, (SettingAt{findSetting(QStringLiteral("upper_limit")), 3}));
    QCOMPARE(found[0].registers, Registers{103});
    one[103] = before[103];
    QVERIFY(settingDifferences(before, one).isEmpty());

    // One byte of an ID: the slot differs in that register alone; a slot
    // the target does not hold whole is not compared.
    RegisterValues slot;
    for (quint16 reg : settingRegisters(*findSetting(QStringLiteral("id_table")), 2))
        slot[reg] = before[reg];
    slot[1019] = 0x42;
    found = settingDifferences(before, slot);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].at.index, 2);
    QCOMPARE(found[0].registers, Registers{1019});
    slot.remove(1016);
    QVERIFY(settingDifferences(before, slot).isEmpty());
}

QTEST_GUILESS_MAIN(TestLinePlan)
#include "tst_lineplan.moc"
