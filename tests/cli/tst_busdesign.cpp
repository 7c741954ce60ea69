// qv27ctl check and apply end to end: the built program against simulated
// controllers sharing one pseudo-terminal, each with its own address, baud
// rate register and probe IDs.

#include "controllervalues.h"
#include "ctlprocess.h"
#include "design.h"
#include "requestlog.h"
#include "settingdifference.h"
#include "simulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString golden = QStringLiteral(QV27_TEST_DATA "/station-5.json");

// The golden file's settings as station s holds them: its own address, its
// own probes (the last ID byte is the station), and station 3 at 19200 baud.
RegisterValues stationValues(quint8 station)
{
    RegisterValues values = nonFactoryValues(station);
    for (quint16 slot = 0; slot <= 50; ++slot)
        values[quint16(1000 + 8 * slot + 7)] = station;
    if (station == 3)
        values[3] = 6;
    return values;
}

// A factory controller but for its identity, set as stationValues() sets it.
RegisterValues identityOf(quint8 station)
{
    RegisterValues identity;
    const RegisterValues values = stationValues(station);
    for (auto it = values.begin(); it != values.end(); ++it)
        if (isIdentityRegister(it.key()))
            identity.insert(it.key(), it.value());
    return identity;
}

// The registers a write request covers: one for function 6, the block for 16.
QList<quint16> writtenRegisters(const QByteArray &request)
{
    const quint16 first = wordAt(request, 2);
    const int count = quint8(request[1]) == 16 ? wordAt(request, 4) : 1;
    QList<quint16> regs;
    for (int i = 0; i < count; ++i)
        regs.append(quint16(first + i));
    return regs;
}

bool isWrite(const QByteArray &request)
{
    return quint8(request[1]) == 6 || quint8(request[1]) == 16;
}

// Controllers at these stations on one line.
struct Bus
{
    explicit Bus(const QList<quint8> &stations) : sim({.stations = stations}), stations(stations) {}
    QString port() const { return sim.slavePath(); }
    ControllerModel &model(quint8 station) { return sim.model(stations.indexOf(station)); }

    Simulator sim;
    RequestLog requests{sim};
    QList<quint8> stations;
};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestBusDesign : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void checkAsJson();
    void applyThenCheckKeepsEachIdentity();
    void dryRunWritesNothing();
    void applyCutShortFinishesOnTheSecondRun();
    void probesWrittenToOneStationWhenAsked();
    void badDesignSendsNothing_data();
    void badDesignSendsNothing();
    void badUsage_data();
    void badUsage();
};

void TestBusDesign::check_data()
{
    QTest::addColumn<QList<quint8>>("present");
    QTest::addColumn<QString>("stations");
    QTest::addColumn<QByteArray>("sheet");      // empty: the golden backup file
    QTest::addColumn<RegisterValues>("offAt2"); // register -> value, away from the design
    QTest::addColumn<RegisterValues>("offAt3");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");

    const QList<quint8> three{1, 2, 3};
    QTest::newRow("all in step, each with its own address, baud rate and probes")
        << three << "1-3" << QByteArray() << RegisterValues{} << RegisterValues{} << 0
        << "station 1: in step\nstation 2: in step\nstation 3: in step\n";
    QTest::newRow("station 2 off in channel 3")
        << three << "1-3" << QByteArray() << RegisterValues{{103, 450}} << RegisterValues{} << 3
        << "station 1: in step\nstation 2: 1 difference\nstation 3: in step\n\n"
           "channel 3 upper_limit: 30.3 in the design; station 2 has 45\n";
    QTest::newRow("stations 2 and 3 off in one setting, 2 in another too")
        << three << "1-3" << QByteArray() << RegisterValues{{103, 450}, {12, 1}} << RegisterValues{{103, 550}} << 3
        << "station 1: in step\nstation 2: 2 differences\nstation 3: 1 difference\n\n"
           "display: off in the design; station 2 has on\n"
           "channel 3 upper_limit: 30.3 in the design; station 2 has 45, station 3 has 55\n";
    QTest::newRow("station 3 silent") << QList<quint8>{1, 2} << "1-3" << QByteArray() << RegisterValues{} << RegisterValues{} << 1
                                      << "station 1: in step\nstation 2: in step\nstation 3: no reply\n";
    QTest::newRow("a sheet of upper limits: a delay it does not hold is not checked")
        << three << "1-3" << QByteArray("channel,upper_limit\r\n1,30.1\r\n2,30.2\r\n3,30.3\r\n")
        << RegisterValues{{103, 450}, {303, 99}} << RegisterValues{} << 3
        << "station 1: in step\nstation 2: 1 difference\nstation 3: in step\n\n"
           "channel 3 upper_limit: 30.3 in the design; station 2 has 45\n";
}

void TestBusDesign::check()
{
    QFETCH(QList<quint8>, present);
    QFETCH(QString, stations);
    QFETCH(QByteArray, sheet);
    QFETCH(RegisterValues, offAt2);
    QFETCH(RegisterValues, offAt3);
    QFETCH(int, exitCode);
    QFETCH(QString, out);

    Bus bus(present);
    for (quint8 station : present)
        store(bus.model(station), stationValues(station));
    store(bus.model(2), offAt2);
    if (present.contains(3))
        store(bus.model(3), offAt3);
    QTemporaryDir dir;
    const QString design = sheet.isEmpty() ? golden : writeFile(dir, QStringLiteral("limits.csv"), sheet);

    const ProgramRun run =
        runCtl({"check", design, "--port", bus.port(), "--stations", stations, "--timeout", "100", "--no-log"});
    QVERIFY2(run.exitCode == exitCode, said(run));
    QCOMPARE(run.out, out);
    QVERIFY(!bus.requests.wroteAny());
    if (sheet.isEmpty()) {
        QVERIFY2(run.err.startsWith(QLatin1String("the design's address, baud, id_table are neither compared nor "
                                                  "written: each controller keeps its own\n")),
                 said(run));
    } else {
        // Only what the sheet holds is asked for.
        for (const QString &heard : bus.requests.heard())
            QVERIFY2(heard.startsWith(QLatin1String("read 101+3")), qPrintable(heard));
    }
    if (exitCode == 1)
        QVERIFY2(run.err.contains(QLatin1String("station 3 on ")) && run.err.contains(QLatin1String("did not answer")),
                 said(run));
}

void TestBusDesign::checkAsJson()
{
    Bus bus({1, 2});
    store(bus.model(1), stationValues(1));
    RegisterValues off = stationValues(2);
    off[103] = 450;
    off[512] = quint16(-128);
    store(bus.model(2), off);

    const ProgramRun run = runCtl(
        {"check", golden, "--port", bus.port(), "--stations", "1,2,4", "--timeout", "100", "--json", "--no-log"});
    QVERIFY2(run.exitCode == 1, said(run));
    const QJsonArray expected{
        QJsonObject{{"station", 1}, {"state", "same"}, {"differences", QJsonArray{}}},
        QJsonObject{{"station", 2},
                    {"state", "differs"},
                    {"differences",
                     QJsonArray{QJsonObject{{"setting", "upper_limit"}, {"channel", 3}, {"design", "30.3"}, {"controller", "45"}},
                                QJsonObject{{"setting", "correction"}, {"channel", 12}, {"design", "1.2"}, {"controller", "-12.8"}}}}},
        QJsonObject{{"station", 4}, {"state", "silent"}, {"differences", QJsonArray{}}},
    };
    QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()).array(), expected);
}

void TestBusDesign::applyThenCheckKeepsEachIdentity()
{
    Bus bus({1, 2, 3});
    const DesignRead design = loadDesign(golden);
    QVERIFY(design.ok());
    const RegisterValues target = designTarget(design.design);
    QMap<quint8, int> differing;
    for (quint8 station : bus.stations) {
        store(bus.model(station), identityOf(station));
        // Station 2 is half done already: its channels in step.
        if (station == 2)
            for (auto it = target.begin(); it != target.end(); ++it)
                if (it.key() >= 100)
                    store(bus.model(station), {{it.key(), it.value()}});
        differing[station] = int(settingDifferences(backupValues(bus.model(station)), target).size());
    }

    const ProgramRun run = runCtl({"apply", golden, "--port", bus.port(), "--stations", "1-3", "--no-log", "--quiet"});
    QVERIFY2(run.exitCode == 0, said(run));
    // The table at the end: every setting that differed written and verified.
    QVERIFY2(run.out.contains(QLatin1String("\n\nstation  written  verified  failed\n")), said(run));
    for (quint8 station : bus.stations) {
        const QRegularExpression row(QStringLiteral("\n%1 +%2 +%2 +0\n").arg(station).arg(differing[station]));
        QVERIFY2(run.out.contains(row), qPrintable(row.pattern() + QLatin1Char('\n') + run.out.right(200)));
    }
    for (quint8 station : bus.stations) {
        RegisterValues expected = stationValues(station);
        QCOMPARE(backupValues(bus.model(station)), expected);
    }
    // No write so much as touched a station's identity.
    for (const QByteArray &request : bus.requests.frames())
        if (isWrite(request))
            for (quint16 reg : writtenRegisters(request))
                QVERIFY2(!isIdentityRegister(reg, {true}), qPrintable(QString::number(reg)));

    bus.requests.clear();
    const ProgramRun check = runCtl({"check", golden, "--port", bus.port(), "--stations", "1-3", "--no-log"});
    QVERIFY2(check.exitCode == 0, said(check));
    // And a second apply finds nothing to write.
    const ProgramRun again = runCtl({"apply", golden, "--port", bus.port(), "--stations", "1-3", "--no-log"});
    QVERIFY2(again.exitCode == 0, said(again));
    QVERIFY(!bus.requests.wroteAny());
}

void TestBusDesign::dryRunWritesNothing()
{
    Bus bus({1, 2});
    store(bus.model(1), stationValues(1));
    store(bus.model(2), identityOf(2));
    const ProgramRun run =
        runCtl({"apply", golden, "--port", bus.port(), "--stations", "1,2", "--dry-run", "--no-log", "--quiet"});
    QVERIFY2(run.exitCode == 0, said(run));
    QVERIFY(!bus.requests.wroteAny());
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral(
                 "^station 1: in step with the design, nothing to write\nstation 2:\nsetting +controller +design\n"))),
             said(run));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\nchannel 3 upper_limit +50 +30.3\n"))), said(run));
    // No table of writes after a dry run.
    QVERIFY2(!run.out.contains(QLatin1String("verified")), said(run));
}

void TestBusDesign::applyCutShortFinishesOnTheSecondRun()
{
    Bus bus({1, 2, 3});
    for (quint8 station : bus.stations)
        store(bus.model(station), identityOf(station));

    // Station 2 takes its first write, then falls silent.
    QMap<quint8, QSet<quint16>> taken; // station -> registers it acknowledged
    bool cut = false;
    QObject::connect(&bus.sim, &Simulator::exchanged, &bus.sim, [&](const QByteArray &request, const QByteArray &sent) {
        if (!isWrite(request) || sent.isEmpty())
            return;
        for (quint16 reg : writtenRegisters(request))
            taken[quint8(request[0])].insert(reg);
        if (quint8(request[0]) == 2 && !cut) {
            cut = true;
            bus.sim.setFaults({.silent = true, .onlyStations = {2}});
        }
    });
    ProgramRun run = runCtl({"apply", golden, "--port", bus.port(), "--stations", "1-3", "--timeout", "100",
                             "--no-log", "--quiet"});
    QVERIFY2(run.exitCode == 1, said(run));
    QVERIFY(cut);
    // The others are done all the same.
    QCOMPARE(backupValues(bus.model(1)), stationValues(1));
    QCOMPARE(backupValues(bus.model(3)), stationValues(3));
    QVERIFY(backupValues(bus.model(2)) != stationValues(2));
    QVERIFY2(run.err.contains(QLatin1String("station 2 on ")), said(run));

    // The line is back: the second run writes to station 2 alone, and none
    // of what it took the first time.
    bus.sim.setFaults({});
    const QMap<quint8, QSet<quint16>> first = taken;
    taken.clear();
    bus.requests.clear();
    run = runCtl({"apply", golden, "--port", bus.port(), "--stations", "1-3", "--no-log", "--quiet"});
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(taken.keys(), QList<quint8>{2});
    QVERIFY(!first.value(2).isEmpty());
    QVERIFY(!taken.value(2).intersects(first.value(2)));
    for (quint8 station : bus.stations)
        QCOMPARE(backupValues(bus.model(station)), stationValues(station));
}

void TestBusDesign::probesWrittenToOneStationWhenAsked()
{
    Bus bus({2, 3});
    RegisterValues second = stationValues(2);
    second[103] = 450;
    second[3] = 6; // 19200 baud, the design has 38400
    store(bus.model(2), second);
    store(bus.model(3), stationValues(3));

    const ProgramRun run = runCtl({"apply", golden, "--port", bus.port(), "--stations", "2", "--include-probes",
                                   "--json", "--no-log", "--quiet"});
    QVERIFY2(run.exitCode == 0, said(run));
    // Every slot's last ID byte, and channel 3's upper limit; the address and
    // baud rate are still the station's own, and station 3 is not touched.
    RegisterValues expected = nonFactoryValues(2);
    expected[3] = 6;
    QCOMPARE(backupValues(bus.model(2)), expected);
    QCOMPARE(backupValues(bus.model(3)), stationValues(3));
    const QJsonArray stations = QJsonDocument::fromJson(run.out.toUtf8()).array();
    QCOMPARE(stations.size(), 1);
    const QJsonObject station = stations.first().toObject();
    QCOMPARE(station.value("station").toInt(), 2);
    QCOMPARE(station.value("state").toString(), QStringLiteral("applied"));
    QCOMPARE(station.value("written").toInt(), 52);
    QCOMPARE(station.value("verified").toInt(), 52);
    QCOMPARE(station.value("failed").toInt(), 0);
    QCOMPARE(station.value("differences").toArray().first().toObject(),
             (QJsonObject{{"setting", "upper_limit"}, {"channel", 3}, {"design", "30.3"}, {"controller", "45"},
                          {"verified", true}}));
}

void TestBusDesign::badDesignSendsNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("named");

    const QByteArray correction20("channel,correction\r\n3,20\r\n");
    QTest::newRow("check: a correction of 20") << "check" << correction20 << "row 2, correction (column B): 20";
    QTest::newRow("apply: a correction of 20") << "apply" << correction20 << "row 2, correction (column B): 20";
    QTest::newRow("apply: the address alone")
        << "apply" << QByteArray("key,value\r\naddress,7\r\n") << "address";
    QTest::newRow("apply: a backup of another program")
        << "apply" << QByteArray(R"({"format": "qv28-backup", "version": 1})") << "format";
}

void TestBusDesign::badDesignSendsNothing()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, file);
    QFETCH(QString, named);

    Bus bus({1, 2});
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("design.csv"), file);
    const ProgramRun run = runCtl({command, path, "--port", bus.port(), "--stations", "1,2", "--no-log"});
    QVERIFY2(run.exitCode == 1, said(run));
    QVERIFY2(run.err.startsWith(QLatin1String("qv27ctl: ") + path), said(run));
    QVERIFY2(run.err.contains(named) && run.err.endsWith(QLatin1String("; nothing was sent\n")), said(run));
    QCOMPARE(bus.requests.size(), 0);
}

void TestBusDesign::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("quotes");

    const QString port = QStringLiteral("/dev/null");
    QTest::newRow("check without --stations") << QStringList{"check", golden, "--port", port} << "--stations";
    QTest::newRow("apply without a design") << QStringList{"apply", "--port", port, "--stations", "1-3"} << "apply";
    QTest::newRow("check with --station") << QStringList{"check", golden, "--port", port, "--station", "2"} << "--station";
    QTest::newRow("apply to station 0, every controller at once")
        << QStringList{"apply", golden, "--port", port, "--stations", "0-3"} << "0-3";
    QTest::newRow("apply of probes to several stations")
        << QStringList{"apply", golden, "--port", port, "--stations", "1-3", "--include-probes"} << "--include-probes";
    QTest::newRow("apply with --include-address")
        << QStringList{"apply", golden, "--port", port, "--stations", "1", "--include-address"} << "--include-address";
    QTest::newRow("check with --dry-run")
        << QStringList{"check", golden, "--port", port, "--stations", "1", "--dry-run"} << "--dry-run";
}

void TestBusDesign::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, quotes);
    const ProgramRun run = runCtl(arguments);
    QVERIFY2(run.exitCode == 2, said(run));
    QVERIFY2(run.err.startsWith(QLatin1String("qv27ctl: ")) && run.err.count(QLatin1Char('\n')) == 1, said(run));
    QVERIFY2(run.err.contains(quotes), said(run));
    QCOMPARE(run.out, QString());
}

QTEST_GUILESS_MAIN(TestBusDesign)
#include "tst_busdesign.moc"
