// The binder and the table check without a window: the ID table's problems
// slot by slot, and how a binding ends when the line or the controller
// fails it, against the simulator on a pseudo-terminal.

#include "idtablecheck.h"
#include "linesession.h"
#include "probebinder.h"
#include "requestlog.h"
#include "simulator.h"

#include <QSignalSpy>
#include <QTest>

using SlotTable = QMap<int, QString>;
// Registers ProbeProblem with the meta-type system, which QTest's data columns need in order to
// hold it, here inside QList<ProbeProblem>.
Q_DECLARE_METATYPE(ProbeProblem)

namespace {

const QString ds18b20 = QStringLiteral("28 6D 1D 2D 00 00 00 EA");
const QString ds1822 = QStringLiteral("22 B9 B2 05 00 00 00 49");

// Lays a slot-to-ID-text map out as controller registers. Slot s takes idByteCount registers
// starting at 1000 + 8·s, one ID byte each, so slot 2 fills 1016 upward. Every text must be a
// parseable ID, because the result of parseProbeId is dereferenced.
QMap<quint16, quint16> slotValues(const SlotTable &table)
{
    QMap<quint16, quint16> values;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QList<quint16> bytes = probeIdRegisters(*parseProbeId(it.value()));
        for (int k = 0; k < idByteCount; ++k)
            values[quint16(1000 + 8 * it.key() + k)] = bytes[k];
    }
    return values;
}

// A binder on a line to a simulated controller.
struct Line
{
    // Builds the simulator around the given bus and opens the session on its slave path at 9600
    // baud. A failed open fails the test from inside the constructor.
    explicit Line(const QList<SensorBus::Step> &bus) : sim({.probes = bus})
    {
        QVERIFY(session.open(sim.slavePath(), 9600));
    }
    // Members are built in declaration order. The log wraps the simulator and the binder takes the
    // session's transaction, so these four must keep this order.
    Simulator sim;
    RequestLog requests{sim};
    LineSession session;
    ProbeBinder binder{session.transaction(), LineTiming::fixed(100, 1)};

    // Reports whether the binder stopped within 30 seconds, and a binder already idle counts as
    // finished. The spy exists before running() is asked, so a finished signal sent during the
    // wait is caught.
    bool finished()
    {
        QSignalSpy spy(&binder, &ProbeBinder::finished);
        return binder.running() ? spy.wait(30000) : true;
    }
};

} // namespace

class TestProbeBinder : public QObject
{
    Q_OBJECT

private slots:
    void tableCheck_data();
    void tableCheck();
    void slotThatDoesNotReadBackFails();
    void silentStationFails();
    void cancelWhileWaiting();
};

void TestProbeBinder::tableCheck_data()
{
    QTest::addColumn<SlotTable>("table");
    QTest::addColumn<QList<int>>("slots_");
    QTest::addColumn<QList<ProbeProblem>>("problems");
    QTest::addColumn<QList<QList<int>>>("sameAs");

    QTest::newRow("good, of two families") << SlotTable{{1, ds18b20}, {2, ds1822}} << QList<int>{1, 2}
                                           << QList<ProbeProblem>{ProbeProblem::None, ProbeProblem::None}
                                           << QList<QList<int>>{{}, {}};
    // Each duplicate slot names, in ascending order, the other slots that hold the same ID.
    QTest::newRow("one probe in three slots")
        << SlotTable{{1, ds18b20}, {20, ds18b20}, {50, ds18b20}} << QList<int>{1, 20, 50}
        << QList<ProbeProblem>(3, ProbeProblem::Duplicate) << QList<QList<int>>{{20, 50}, {1, 50}, {1, 20}};
    // A misread twice is still a misread first: both are named.
    QTest::newRow("one misread in two slots")
        << SlotTable{{4, "28 6D 1D 2D 00 00 01 EA"}, {5, "28 6D 1D 2D 00 00 01 EA"}} << QList<int>{4, 5}
        << QList<ProbeProblem>(2, ProbeProblem::Crc) << QList<QList<int>>{{5}, {4}};
    // Slots of all 00 or all FF count as empty and produce no check at all.
    QTest::newRow("empty slots: all 00, all FF")
        << SlotTable{{0, "00 00 00 00 00 00 00 00"}, {1, "FF FF FF FF FF FF FF FF"}} << QList<int>{}
        << QList<ProbeProblem>{} << QList<QList<int>>{};
    // Slot 8 holds the DS1822 ID from the first row with its bytes in reverse order.
    QTest::newRow("a key and a reversed DS1822")
        << SlotTable{{7, "02 1C B8 01 00 00 00 A2"}, {8, "49 00 00 00 05 B2 B9 22"}} << QList<int>{7, 8}
        << QList<ProbeProblem>{ProbeProblem::Family, ProbeProblem::Reversed} << QList<QList<int>>{{}, {}};
}

void TestProbeBinder::tableCheck()
{
    QFETCH(SlotTable, table);
    QFETCH(QList<int>, slots_);
    QFETCH(QList<ProbeProblem>, problems);
    QFETCH(QList<QList<int>>, sameAs);

    QMap<quint16, quint16> values = slotValues(table);
    // A slot the map does not hold whole is left out.
    values.insert(1000 + 8 * 30, 0x28);
    // The checks are compared as lists, so they must come in ascending slot order, and the partial
    // slot 30 must be absent.
    const QList<SlotCheck> checks = checkIdTable(values);
    QList<int> gotSlots;
    QList<ProbeProblem> gotProblems;
    QList<QList<int>> gotSameAs;
    for (const SlotCheck &check : checks) {
        gotSlots.append(check.slot);
        gotProblems.append(check.problem);
        gotSameAs.append(check.sameAs);
    }
    QCOMPARE(gotSlots, slots_);
    QCOMPARE(gotProblems, problems);
    QCOMPARE(gotSameAs, sameAs);
}

void TestProbeBinder::slotThatDoesNotReadBackFails()
{
    // The controller echoes the write of the slot and keeps its old bytes.
    Line line({{parseProbeId(ds18b20), 0}});
    // The fault is switched on only once the table has been read. Reading therefore succeeds, and
    // only the slot write that follows is left unapplied.
    connect(&line.binder, &ProbeBinder::tableRead, this,
            [&line] { line.sim.setFaults({.unappliedWrites = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}); });
    line.binder.start(1, {1, 2}, ProbeBinder::Occupied::Refuse);
    QVERIFY(line.finished());
    QCOMPARE(line.binder.end(), ProbeBinder::End::Failed);
    QCOMPARE(line.binder.unverifiedChannel(), 1);
    QCOMPARE(line.binder.writeStop(), LineStop::None);
    QVERIFY(line.binder.bindings().isEmpty());
    // 1008+8 is slot 1's eight ID registers (1000 + 8·1). The single write means the binder stops
    // after the first failed read-back and makes no write for channel 2.
    QCOMPARE(line.requests.writes(), QStringList{"write 1008+8"});
}

void TestProbeBinder::silentStationFails()
{
    Line line({{std::nullopt, 0}});
    // Silence begins after the table read, so the failure lands on a later read and no write is
    // ever sent.
    connect(&line.binder, &ProbeBinder::tableRead, this, [&line] { line.sim.setFaults({.silent = true}); });
    line.binder.start(1, {1}, ProbeBinder::Occupied::Refuse);
    QVERIFY(line.finished());
    QCOMPARE(line.binder.end(), ProbeBinder::End::Failed);
    QVERIFY(line.binder.failedRead());
    QCOMPARE(line.binder.failedRead()->stop, LineStop::Silent);
    QCOMPARE(line.binder.failedRead()->stoppedAt, quint16(30));
    QCOMPARE(line.requests.writes(), QStringList());
}

void TestProbeBinder::cancelWhileWaiting()
{
    // Channel 1's probe comes; channel 2 waits on an empty bus until cancelled.
    Line line({{parseProbeId(ds18b20), 3}, {std::nullopt, 0}});
    // The handler cancels at the moment channel 2 reports hearing nothing. The run must then end
    // as Cancelled while keeping channel 1's finished binding and its table entry.
    connect(&line.binder, &ProbeBinder::heard, this, [&line](const ProbeBinder::Reading &reading) {
        if (reading.channel == 2 && reading.heard == ProbeBinder::Heard::Nothing)
            line.binder.cancel();
    });
    line.binder.start(1, {1, 2}, ProbeBinder::Occupied::Refuse);
    QVERIFY(line.finished());
    QCOMPARE(line.binder.end(), ProbeBinder::End::Cancelled);
    QCOMPARE(line.binder.bindings().size(), 1);
    QCOMPARE(line.binder.bindings().first().channel, 1);
    QCOMPARE(probeIdText(line.binder.table().value(1)), ds18b20);
    QCOMPARE(line.requests.writes(), QStringList{"write 1008+8"});
    QVERIFY(!line.binder.running());
}

QTEST_GUILESS_MAIN(TestProbeBinder)
#include "tst_probebinder.moc"
