// qv27ctl probes and bind end to end: the built program against a simulated
// controller whose sensor bus the test scripts, served on a pseudo-terminal
// by this test.

#include "controllervalues.h"
#include "ctlprocess.h"
#include "probeid.h"
#include "requestlog.h"
#include "simulator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using SlotTable = QMap<int, QString>;

namespace {

// Good IDs of four families, and one more DS18B20.
const QString ds18b20 = QStringLiteral("28 6D 1D 2D 00 00 00 EA");
const QString ds1822 = QStringLiteral("22 B9 B2 05 00 00 00 49");
const QString ds18s20 = QStringLiteral("10 4C 4D 55 00 08 00 D9");
const QString other18b20 = QStringLiteral("28 FF 7C 5A 61 16 04 EE");
const QString key = QStringLiteral("02 1C B8 01 00 00 00 A2");

ProbeId probe(const QString &busOrder)
{
    // Dereferences the parse result unchecked, so every ID passed here must parse; the tables
    // below use it only on well-formed eight-byte strings.
    return *parseProbeId(busOrder);
}

// ID table slots as a master writes them.
RegisterValues slotValues(const QMap<int, QString> &slots_)
{
    // Builds the register map a master would hold after writing each slot: slot n starts at
    // register 1000 + 8 * n, one register per ID byte, so slot 2 starts at 1016.
    RegisterValues values;
    for (auto it = slots_.cbegin(); it != slots_.cend(); ++it) {
        const QList<quint16> bytes = probeIdRegisters(probe(it.value()));
        for (int k = 0; k < idByteCount; ++k)
            values[quint16(1000 + 8 * it.key() + k)] = bytes[k];
    }
    return values;
}

// Reads a slot back out of the simulated model with the same 1000 + 8 * slot layout that
// slotValues uses, so a test can compare it with the ID string it expects.
QString slotText(ControllerModel &model, int slot)
{
    QList<quint16> registers;
    for (int k = 0; k < idByteCount; ++k)
        registers.append(model.value(quint16(1000 + 8 * slot + k)));
    return probeIdText(probeIdFromRegisters(registers));
}

struct Controller
{
    // The bus script is the sequence of probe states the simulated sensor bus shows over
    // successive reads; the port is the pseudo-terminal path the program opens.
    explicit Controller(const QList<SensorBus::Step> &bus = {}) : sim({.probes = bus}) {}
    QString port() const { return sim.slavePath(); }

    Simulator sim;
    // Declared after sim so that sim is constructed first; the log is built from it and records
    // every request the program sends to the simulator.
    RequestLog requests{sim};
};

// A bus step with the given probe present for the given number of reads.
SensorBus::Step on(const QString &id, int reads = 0)
{
    return {probe(id), reads};
}

// A bus step with no probe present for the given number of reads.
SensorBus::Step empty(int reads)
{
    return {std::nullopt, reads};
}

// The write of one slot, as the request log writes it.
QString slotWrite(int slot)
{
    // For slot 2 this gives "write 1016+8", the start register and register count of one ID.
    return QStringLiteral("write %1+8").arg(1000 + 8 * slot);
}

} // namespace

class TestQv27ctlProbes : public QObject
{
    Q_OBJECT

private slots:
    void probesChecksEverySlot_data();
    void probesChecksEverySlot();
    void probesSaysEachSlot();
    void bindThreeChannels();
    void boundChannelRefusedThenReplaced();
    void ctrlCStopsBetweenSteps();
    void diffAndRestoreNameAProblemId();
};

void TestQv27ctlProbes::probesChecksEverySlot_data()
{
    // One row per ID table: the slots stored before the run, the probe on the bus, the exit code
    // expected and the slot objects expected in the JSON output.
    QTest::addColumn<SlotTable>("table");
    QTest::addColumn<QString>("onBus"); // empty: no probe on the bus
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QJsonArray>("slots_");

    // Every expected slot object carries all five keys: a null problem becomes JSON null and
    // same_as defaults to an empty array, so the output must spell these out too.
    const auto slot = [](int n, const QString &id, const char *family, const char *problem, QJsonArray sameAs = {}) {
        return QJsonObject{{"slot", n}, {"id", id}, {"family", family},
                           {"problem", problem ? QJsonValue(problem) : QJsonValue()}, {"same_as", sameAs}};
    };

    // Slot 2 differs from ds18b20 in one byte and fails its CRC, slot 3 is other18b20 with its
    // bytes reversed, slots 1 and 7 hold the same ID and name each other, and slot 9's family byte
    // is not one of the three known families; any problem gives exit code 3.
    QTest::newRow("a good, a bad CRC, a reversed and a duplicated slot")
        << SlotTable{{1, ds18b20}, {2, "28 6D 1D 2D 00 00 01 EA"}, {3, "EE 04 16 61 5A 7C FF 28"},
                              {4, ds1822}, {7, ds18b20}, {9, key}}
        << ds18s20 << 3
        << QJsonArray{slot(1, ds18b20, "DS18B20", "duplicate", {7}), slot(2, "28 6D 1D 2D 00 00 01 EA", "DS18B20", "crc"),
                      slot(3, "EE 04 16 61 5A 7C FF 28", "DS18B20", "reversed"), slot(4, ds1822, "DS1822", nullptr),
                      slot(7, ds18b20, "DS18B20", "duplicate", {1}), slot(9, key, "0x02", "family")};
    // The same probe entered once in bus order and once reversed is one
    // probe in two slots: both are named.
    QTest::newRow("one probe, once reversed")
        << SlotTable{{5, other18b20}, {6, "EE 04 16 61 5A 7C FF 28"}} << QString() << 3
        << QJsonArray{slot(5, other18b20, "DS18B20", "duplicate", {6}),
                      slot(6, "EE 04 16 61 5A 7C FF 28", "DS18B20", "reversed", {5})};
    // The lowest slot and slot 50 are read like any other, and a table with no problem gives exit
    // code 0.
    QTest::newRow("a clean table, slot 0 and 50 included")
        << SlotTable{{0, ds18s20}, {1, ds18b20}, {50, ds1822}} << ds18b20 << 0
        << QJsonArray{slot(0, ds18s20, "DS18S20", nullptr), slot(1, ds18b20, "DS18B20", nullptr),
                      slot(50, ds1822, "DS1822", nullptr)};
    // A slot of all FF bytes is left out of the output rather than reported as a bad ID.
    QTest::newRow("all FF is an empty slot") << SlotTable{{3, "FF FF FF FF FF FF FF FF"}} << QString() << 0
                                             << QJsonArray{};
    QTest::newRow("a new controller") << SlotTable{} << QString() << 0 << QJsonArray{};
}

void TestQv27ctlProbes::probesChecksEverySlot()
{
    QFETCH(SlotTable, table);
    QFETCH(QString, onBus);
    QFETCH(int, exitCode);
    QFETCH(QJsonArray, slots_);

    // One bus step only: the row's probe, or none, which the output must report as a null on_bus.
    Controller controller({onBus.isEmpty() ? empty(0) : on(onBus)});
    // The table is in the simulated registers before the program starts, as if a master had
    // written it earlier.
    store(controller.sim.model(), slotValues(table));
    const ProgramRun run = runCtl({"probes", "--port", controller.port(), "--json", "--no-log"});
    QVERIFY2(run.exitCode == exitCode, said(run));
    const QJsonObject expected{{"on_bus", onBus.isEmpty() ? QJsonValue() : QJsonValue(onBus)}, {"slots", slots_}};
    // Whole-object comparison, so any extra or missing key in the program's JSON fails the row.
    QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()).object(), expected);
    // Reading is all it does.
    QCOMPARE(controller.requests.writes(), QStringList());
}

void TestQv27ctlProbes::probesSaysEachSlot()
{
    Controller controller({empty(0)});
    store(controller.sim.model(),
          slotValues({{1, ds18b20}, {2, "28 6D 1D 2D 00 00 01 EA"}, {3, "EE 04 16 61 5A 7C FF 28"}, {7, ds18b20}}));
    // Without --json the same findings come out as a text table; slot 3's line also gives the ID
    // in bus order.
    const ProgramRun run = runCtl({"probes", "--port", controller.port(), "--no-log"});
    QVERIFY2(run.exitCode == 3, said(run));
    QCOMPARE(run.out, QStringLiteral("on the bus: no probe\n"
                                     "slot  ID                       family   problem\n"
                                     "1     28 6D 1D 2D 00 00 00 EA  DS18B20  the same probe as slot 7\n"
                                     "2     28 6D 1D 2D 00 00 01 EA  DS18B20  the CRC fails: misread or mistyped\n"
                                     "3     EE 04 16 61 5A 7C FF 28  DS18B20  looks byte-reversed: 28 FF 7C 5A 61 16 04 EE in bus order\n"
                                     "7     28 6D 1D 2D 00 00 00 EA  DS18B20  the same probe as slot 1\n"));
}

void TestQv27ctlProbes::bindThreeChannels()
{
    // Before each right probe comes something that must not be bound: a
    // misread, a probe slot 9 already holds, the probe bound last.
    Controller controller({empty(2), on("28 6D 1D 2D 00 00 00 EB", 1), on(other18b20, 3), on(ds18b20, 3),
                           on(ds18b20, 2), empty(1), on(ds1822, 3),
                           on(ds1822, 1), on("22 B9 B2 05 00 01 00 49", 1), on(ds18s20)});
    // Slot 9 holds other18b20 so that bind sees it as already bound when it appears on the bus.
    store(controller.sim.model(), slotValues({{9, other18b20}}));
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // English messages, so the stderr text checks below match.
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    // The exchange log goes under this temporary directory; this run omits --no-log so that the
    // log is written there.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());

    // Run directly rather than through runCtl because this run needs its own environment.
    const ProgramRun run = runProgram(QStringLiteral(QV27CTL_PROGRAM),
                                      {"bind", "--port", controller.port(), "--channels", "1-3"}, environment);
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(run.out, QStringLiteral("channel 1 ← %1 (DS18B20), verified\n"
                                     "channel 2 ← %2 (DS1822), verified\n"
                                     "channel 3 ← %3 (DS18S20), verified\n")
                          .arg(ds18b20, ds1822, ds18s20));
    // The prompts and rejections go to stderr; stdout carries only the three bindings.
    QVERIFY2(run.err.contains(QStringLiteral("connect the probe for channel 1 alone")), said(run));
    QVERIFY2(run.err.contains(QStringLiteral("read 28 6D 1D 2D 00 00 00 EB, a misread")), said(run));
    QVERIFY2(run.err.contains(QStringLiteral("%1 is bound to channel 9 already").arg(other18b20)), said(run));

    // Only the three good, new IDs were written, each into its slot; each
    // was read back.
    QCOMPARE(controller.requests.writes(), (QStringList{slotWrite(1), slotWrite(2), slotWrite(3)}));
    const QStringList heard = controller.requests.heard();
    // Each slot's write must be followed straight away by a read of the same eight registers, the
    // read-back that the word verified promises.
    for (int slot = 1; slot <= 3; ++slot) {
        const qsizetype written = heard.indexOf(slotWrite(slot));
        QCOMPARE(heard.value(written + 1), QStringLiteral("read %1+8").arg(1000 + 8 * slot));
    }
    ControllerModel &model = controller.sim.model();
    QCOMPARE(slotText(model, 1), ds18b20);
    QCOMPARE(slotText(model, 2), ds1822);
    QCOMPARE(slotText(model, 3), ds18s20);
    // Slot 9 was not touched by the rejection of its probe.
    QCOMPARE(slotText(model, 9), other18b20);

    // Every binding is on record in the exchange log.
    QString log;
    // Collects every .log file at any depth under the data directory, since the test does not rely
    // on the log file's name.
    QDirIterator files(home.path(), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        log += QString::fromUtf8(file.readAll());
    }
    // Two exact exchange lines must appear in the log; on failure the last 2000 characters of the
    // log are printed.
    QVERIFY2(log.contains(QStringLiteral("01 10 03 F0 00 08 10 00 28 00 6D 00 1D 00 2D 00 00 00 00 00 00 00 EA")),
             qPrintable(log.right(2000)));
    QVERIFY2(log.contains(QStringLiteral("01 10 04 00 00 08 10 00 10 00 4C 00 4D 00 55 00 00 00 08 00 00 00 D9")),
             qPrintable(log.right(2000)));
}

void TestQv27ctlProbes::boundChannelRefusedThenReplaced()
{
    // ds18b20 stays on the bus for two reads before ds1822 appears, so the replacing bind first
    // sees the probe the channel already holds.
    Controller controller({on(ds18b20, 2), on(ds1822)});
    store(controller.sim.model(), slotValues({{2, ds18b20}}));

    // A list with a bound channel binds nothing, and says which.
    ProgramRun run = runCtl({"bind", "--port", controller.port(), "--channels", "1-3", "--no-log"});
    // Exit code 1, no write and no stdout: the whole request is refused because channel 2 is
    // bound, and the message points to --replace.
    QVERIFY2(run.exitCode == 1, said(run));
    QVERIFY2(run.err.contains(QStringLiteral("channel 2 has %1").arg(ds18b20)) && run.err.contains("--replace"),
             said(run));
    QCOMPARE(controller.requests.writes(), QStringList());
    QCOMPARE(run.out, QString());

    // Replaced: the old probe still on the bus is not the new one.
    run = runCtl({"bind", "--port", controller.port(), "--channels", "2", "--replace", "--no-log"});
    QVERIFY2(run.exitCode == 0, said(run));
    // The replacement line shows the old ID and the new one, and only slot 2 is written.
    QCOMPARE(run.out, QStringLiteral("channel 2: %1 → %2 (DS1822), verified\n").arg(ds18b20, ds1822));
    QCOMPARE(controller.requests.writes(), QStringList{slotWrite(2)});
    QCOMPARE(slotText(controller.sim.model(), 2), ds1822);
}

void TestQv27ctlProbes::ctrlCStopsBetweenSteps()
{
    // Channel 1's probe comes; channel 2's never does.
    Controller controller({on(ds18b20)});
    QProcess ctl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    ctl.setProcessEnvironment(environment);
    QString err;
    connect(&ctl, &QProcess::readyReadStandardError, this, [&] { err += QString::fromUtf8(ctl.readAllStandardError()); });
    ctl.start(QStringLiteral(QV27CTL_PROGRAM), {"bind", "--port", controller.port(), "--channels", "1,2", "--no-log"});
    QVERIFY(ctl.waitForStarted());
    // Up to 60 seconds for bind to reach channel 2, so the interrupt arrives after channel 1 is
    // bound and before anything is written for channel 2.
    QTRY_VERIFY_WITH_TIMEOUT(err.contains(QStringLiteral("connect the probe for channel 2 alone")), 60000);

    ::kill(pid_t(ctl.processId()), SIGINT);
    QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 30000);
    // A normal exit with code 1, not a death by signal: the program catches the interrupt,
    // finishes its report and exits.
    QCOMPARE(ctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ctl.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(ctl.readAllStandardOutput()), QStringLiteral("channel 1 ← %1 (DS18B20), verified\n").arg(ds18b20));
    // The summary line is the last thing on stderr and names the bound and unbound channels.
    QVERIFY2(err.endsWith(QStringLiteral("qv27ctl: stopped; bound 1 of 2 channels: 1; not bound: 2\n")), qPrintable(err));
    QCOMPARE(controller.requests.writes(), QStringList{slotWrite(1)});
}

void TestQv27ctlProbes::diffAndRestoreNameAProblemId()
{
    // The golden file with slot 2 entered byte-reversed and slot 3 a good ID.
    QFile golden(QStringLiteral(QV27_TEST_DATA "/station-5.json"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray original = golden.readAll();
    QByteArray edited = original;
    // In the copy, slot 2's stored ID is replaced by other18b20 reversed and slot 3's by ds18b20;
    // both values in the original fail their CRC, as the diff output below shows.
    edited.replace("\"28 FF 4C 60 91 16 02 9A\"", "\"EE 04 16 61 5A 7C FF 28\"")
        .replace("\"28 FF 4C 60 91 16 03 9A\"", "\"28 6D 1D 2D 00 00 00 EA\"");
    // Fails if neither replacement matched, which would mean the golden file no longer holds those
    // IDs.
    QVERIFY(edited != original);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.json"));
    const QString second = dir.filePath(QStringLiteral("second.json"));
    for (const auto &[path, bytes] : {std::pair{first, original}, std::pair{second, edited}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ProgramRun run = runCtl({"diff", first, second});
    QVERIFY2(run.exitCode == 3, said(run));
    // Each differing slot line shows both values, each followed by its problem if it has one; the
    // good ID in slot 3 carries no note.
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral(
                 "\\nid_table slot 2 +28 FF 4C 60 91 16 02 9A \\(CRC fails\\) +EE 04 16 61 5A 7C FF 28 \\(byte-reversed\\)\\n"))),
             said(run));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral(
                 "\\nid_table slot 3 +28 FF 4C 60 91 16 03 9A \\(CRC fails\\) +28 6D 1D 2D 00 00 00 EA\\n"))),
             said(run));
    run = runCtl({"diff", first, second, "--json"});
    const QJsonArray differences = QJsonDocument::fromJson(run.out.toUtf8()).array();
    // Exactly the two edited slots differ, in slot order; slot 3's problems object has no second
    // key because its new ID is good.
    QCOMPARE(differences.size(), 2);
    QCOMPARE(differences[0].toObject().value("problems").toObject(), (QJsonObject{{"first", "crc"}, {"second", "reversed"}}));
    QCOMPARE(differences[1].toObject().value("problems").toObject(), (QJsonObject{{"first", "crc"}}));

    // Restore still writes what the file holds: it is that controller's table.
    Controller controller;
    // A fresh simulator with nothing stored: restore writes the reversed ID unchanged, because the
    // file is that controller's table and restore does not second-guess it.
    run = runCtl({"restore", second, "--port", controller.port(), "--no-log"});
    QVERIFY2(run.exitCode == 0, said(run));
    // The old value reads all zeros on the fresh simulator, the new one carries its byte-reversed
    // note, and the last column reports the write as done.
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral(
                 "\\nid_table slot 2 +00 00 00 00 00 00 00 00 +EE 04 16 61 5A 7C FF 28 \\(byte-reversed\\) +yes\\n"))),
             said(run));
    QCOMPARE(slotText(controller.sim.model(), 2), QStringLiteral("EE 04 16 61 5A 7C FF 28"));
}

// No GUI is needed: the test drives the program as a separate process and serves the
// pseudo-terminal itself.
QTEST_GUILESS_MAIN(TestQv27ctlProbes)
#include "tst_qv27ctlprobes.moc"
