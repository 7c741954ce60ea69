// The simulated sensor bus: probes that come and go as registers 30 to 37
// are read, misreads, the empty bus, and the ways it is told what to do.

#include "busconsole.h"
#include "controllermodel.h"
#include "frames.h"
#include "language.h"
#include "sensorbus.h"
#include "simulator.h"

#include <QTest>

namespace {

// Two probe IDs in bus order, spelled as probeIdText gives them back; the schedules and terminal
// lines below name them in other spellings and expect these texts from every read.
const QString a = QStringLiteral("28 6D 1D 2D 00 00 00 EA");
const QString b = QStringLiteral("22 B9 B2 05 00 00 00 49");
// What probeIdText shows for a read of a bus with no probe on it: every byte FF.
const QString emptyBus = QStringLiteral("FF FF FF FF FF FF FF FF");

// What each of n reads of the bus gives.
QStringList reads(SensorBus &bus, int n)
{
    // Each call to read() counts as one read of the bus and can move the schedule on or bring a
    // misread, so n calls give exactly n entries, in order.
    QStringList ids;
    for (int i = 0; i < n; ++i)
        ids.append(probeIdText(bus.read()));
    return ids;
}

} // namespace

class TestSensorBus : public QObject
{
    Q_OBJECT

private slots:
    void schedule_data();
    void schedule();
    void scheduleText_data();
    void scheduleText();
    void misreadsFailTheCrc();
    void modelReadsTheBusOncePerRequest();
    void typedAtTheTerminal_data();
    void typedAtTheTerminal();
};

// Each row pairs a schedule text with the IDs that consecutive reads must give: "id*n" holds a
// probe for n reads, "none" is the empty bus, and the last step holds. First row: a*2, none*1, b
// gives a, a, empty, b, b, b.
void TestSensorBus::schedule_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QStringList>("read");

    QTest::newRow("steps in turn, the last stays")
        << "286D1D2D000000EA*2,none*1,22B9B20500000049" << QStringList{a, a, emptyBus, b, b, b};
    // The last step, b for two reads, is used up after the third read, yet b still answers the
    // fourth and fifth. The dashed spelling names the same probe as b.
    QTest::newRow("a last step that ends keeps its probe") << "286D1D2D000000EA*1,22-00000005b2b9*2"
                                                           << QStringList{a, b, b, b, b};
    // "none" with no count holds the empty bus for every read that follows.
    QTest::newRow("none for good") << "286D1D2D000000EA*1,none" << QStringList{a, emptyBus, emptyBus};
}

void TestSensorBus::schedule()
{
    QFETCH(QString, schedule);
    QFETCH(QStringList, read);

    QString why;
    // why carries the parser's reason, shown only if parsing fails.
    const std::optional<QList<SensorBus::Step>> steps = readProbeSchedule(schedule, &why);
    QVERIFY2(steps, qPrintable(why));
    SensorBus bus;
    bus.setSchedule(*steps);
    QCOMPARE(reads(bus, int(read.size())), read);
}

// Malformed schedules, each of which must be rejected with a message that quotes the bad part: the
// whole step where a count is wrong, only "28 6D" where the ID is.
void TestSensorBus::scheduleText_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QString>("quotes");

    QTest::newRow("no count after *") << "286D1D2D000000EA*" << "286D1D2D000000EA*";
    QTest::newRow("count 0") << "none*0" << "none*0";
    QTest::newRow("two counts") << "none*2*3" << "none*2*3";
    QTest::newRow("no ID") << "286D1D2D000000EA*2,28 6D" << "28 6D";
    // Any message contains an empty quote, so this row checks only that empty text is rejected.
    QTest::newRow("empty") << "" << "";
}

void TestSensorBus::scheduleText()
{
    QFETCH(QString, schedule);
    QFETCH(QString, quotes);

    QString why;
    QVERIFY(!readProbeSchedule(schedule, &why));
    QVERIFY2(why.contains(quotes), qPrintable(why));
}

void TestSensorBus::misreadsFailTheCrc()
{
    SensorBus bus;
    bus.setProbe(parseProbeId(a));
    // Every third read is a misread here, so each round of three below must give a, a, then the
    // misread.
    bus.setMisreadEvery(3);
    // Sixty rounds, 180 reads, so one lucky flip cannot pass the check.
    for (int round = 0; round < 60; ++round) {
        const QStringList three = reads(bus, 3);
        QCOMPARE(three.mid(0, 2), (QStringList{a, a}));
        // One bit of the serial flipped: the family stays, the CRC fails.
        const ProbeId misread = *parseProbeId(three[2]);
        QCOMPARE(probeIdState(misread), ProbeIdState::BadCrc);
        QCOMPARE(misread.family(), quint8(0x28));
        // XOR against the true ID and popcount of each of the idByteCount bytes counts the bits
        // that differ; exactly one means a single flipped bit.
        int bits = 0;
        const ProbeId good = *parseProbeId(a);
        for (int k = 0; k < idByteCount; ++k)
            bits += qPopulationCount(quint8(misread.bytes[k] ^ good.bytes[k]));
        QCOMPARE(bits, 1);
    }
    // The empty bus has nothing to misread.
    bus.setProbe(std::nullopt);
    // The misread setting stays on, yet all six reads of the empty bus give the FF text.
    QCOMPARE(reads(bus, 6), QStringList(6, emptyBus));
}

void TestSensorBus::modelReadsTheBusOncePerRequest()
{
    ControllerModel model;
    // Probe a for one read, then the empty bus for good; nullptr for the reason, since this text
    // parses.
    model.sensorBus().setSchedule(*readProbeSchedule(QStringLiteral("286D1D2D000000EA*1,none"), nullptr));
    // A read that touches 30 to 37 reads the bus once; another leaves it.
    QCOMPARE(*model.handle(sealed("01 03 00 1E 00 08")), sealed("01 03 10 0028 006D 001D 002D 0000 0000 0000 00EA"));
    // A read of register 1 leaves the bus alone: reads() is still 1 after it.
    QCOMPARE(*model.handle(sealed("01 03 00 01 00 01")), sealed("01 03 02 0001"));
    QCOMPARE(model.sensorBus().reads(), 1);
    // Registers 34 and 35 lie inside 30 to 37, so this read counts; the bus is empty now, and each
    // register carries one ID byte, FF.
    QCOMPARE(*model.handle(sealed("01 03 00 22 00 02")), sealed("01 03 04 00FF 00FF"));
    QCOMPARE(*model.handle(sealed("01 03 00 1E 00 08")), sealed("01 03 10" + QByteArray("00FF").repeated(8)));
    // Three reads in all: the first full read, the two-register read and the second full read.
    QCOMPARE(model.sensorBus().reads(), 3);
    // The bus is the controller's to fill: a write is refused.
    QCOMPARE(*model.handle(sealed("01 06 00 1E 00 28")), sealed("01 86 02"));
}

// The line typed at the terminal, the start of busCommand's answer, and the ID each controller
// then reads. Rejected lines leave probe a, given in the simulator's options, on the bus.
void TestSensorBus::typedAtTheTerminal_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("onBus");

    QTest::newRow("probe in bus order") << "probe 22 B9 B2 05 00 00 00 49" << "on the bus: " + b << b;
    // Spaces around the line are skipped, and the dashed spelling gives b in bus order.
    QTest::newRow("probe as Linux writes it") << "  probe 22-00000005b2b9 " << "on the bus: " + b << b;
    QTest::newRow("probe none") << "probe none" << "no probe on the bus" << emptyBus;
    QTest::newRow("not an ID") << "probe 22 B9" << "\"22 B9\" is no probe ID" << a;
    QTest::newRow("another word") << "plug 22 B9 B2 05 00 00 00 49" << "not understood" << a;
}

void TestSensorBus::typedAtTheTerminal()
{
    QFETCH(QString, line);
    QFETCH(QString, said);
    QFETCH(QString, onBus);

    // Two stations, so the check below covers more than one controller's bus.
    Simulator sim({.stations = {1, 2}, .probes = {{parseProbeId(a), 0}}});
    // startsWith lets the answer go on past the words the row gives.
    QVERIFY(busCommand(sim, line).startsWith(said));
    // Every controller of the simulator hears it.
    for (qsizetype i = 0; i < sim.controllerCount(); ++i)
        QCOMPARE(probeIdText(sim.model(i).sensorBus().read()), onBus);
}

// A main of its own rather than the QTest macro, so the language is set before any test runs.
int main(int argc, char *argv[])
{
    // The terminal's words are checked in English.
    QCoreApplication app(argc, argv);
    // The expected words are English, so this must come before qExec.
    useLanguage(Language::English);
    TestSensorBus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sensorbus.moc"
