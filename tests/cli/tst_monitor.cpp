// qv27ctl monitor end to end: a master works the simulated controller while
// the program listens on the simulator's tap, prints each exchange paired and
// in words, writes the pcap, and never sends a byte.

#include "ctlprocess.h"
#include "frames.h"
#include "requestframes.h"
#include "serialport.h"
#include "simulator.h"
#include "transaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestMonitor : public QObject
{
    Q_OBJECT

private slots:
    void decodesAMastersTraffic_data();
    void decodesAMastersTraffic();
};

namespace {

// Request 5 (of the master's six) is lost on the line.
Simulator *tappedController()
{
    return new Simulator({.stations = {5}, .faults = {.silent = true, .only = {5}}, .baudRate = 9600, .paced = true,
                          .tap = true});
}

// Reads, a write, a block write, a refusal, a request that gets no reply,
// and a read, one after another as a master sends them.
QList<QByteArray> masterRequests()
{
    return {readRequest(5, 101, 1),     writeRequest(5, 107, 375), writeBlockRequest(5, 201, {quint16(-55), 40}),
            readRequest(5, 4, 1),       readRequest(5, 2, 1),      readRequest(5, 6, 1)};
}

} // namespace

void TestMonitor::decodesAMastersTraffic_data()
{
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QStringList>("meanings"); // of the lines printed, in order
    QTest::addColumn<QList<bool>>("replied");

    // The last reply fits the request left unanswered before it as well:
    // it is in doubt, and only its request is said.
    QTest::newRow("everything")
        << QStringList{} << QStringList{"Upper limit, channel 1 = 50", "Set Upper limit, channel 7 = 37.5",
                                        "Write Lower limit, channels 1–2", "Exception reply", "Read Update time",
                                        "Read Channel count; the reply is in doubt"}
        << QList<bool>{true, true, true, true, false, true};
    QTest::newRow("--writes") << QStringList{"--writes"}
                              << QStringList{"Set Upper limit, channel 7 = 37.5", "Write Lower limit, channels 1–2"}
                              << QList<bool>{true, true};
    QTest::newRow("--station 7: none") << QStringList{"--station", "7"} << QStringList{} << QList<bool>{};
}

void TestMonitor::decodesAMastersTraffic()
{
    QFETCH(QStringList, filter);
    QFETCH(QStringList, meanings);
    QFETCH(QList<bool>, replied);

    std::unique_ptr<Simulator> sim(tappedController());
    QVERIFY2(sim->isValid(), qPrintable(sim->errorString()));
    SerialPort port;
    Transaction master(port);
    QVERIFY(port.open(sim->slavePath(), QStringLiteral("9600")));
    // The master starts once the monitor listens.
    QTimer::singleShot(800, &master, [&master] {
        for (QByteArray request : masterRequests()) {
            Exchange exchange;
            exchange.frame = request;
            master.submit(exchange);
        }
    });
    QTemporaryDir dir;
    const QString pcap = dir.filePath(QStringLiteral("bus.pcap"));
    const ProgramRun run = runCtl(QStringList{"monitor", "--port", sim->tapPath(), "--baud", "9600", "--duration", "3",
                                              "--json", "--pcap", pcap}
                                  + filter);
    QVERIFY2(run.exitCode == 0, said(run));

    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), meanings.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        QVERIFY2(line.value(QStringLiteral("meaning")).toString().startsWith(meanings[i]), qPrintable(lines[i]));
        QCOMPARE(!line.value(QStringLiteral("reply")).isNull(), replied[i]);
        QCOMPARE(line.value(QStringLiteral("station")).toInt(), 5);
        QCOMPARE(line.value(QStringLiteral("in_doubt")).toBool(), meanings[i].contains(QStringLiteral("in doubt")));
    }
    // The summary counts everything heard, whatever was printed.
    QVERIFY2(run.err.contains(QStringLiteral("6 exchanges, 0 spoilt frames, 1 no reply, 1 replies in doubt")), said(run));
    // Not a byte came from the listener.
    QCOMPARE(sim->bytesFromTap(), 0);

    // tshark reads the pcap as Modbus RTU: every frame, in order (it gives a
    // refusal the function it refuses, 3, with its exception code apart).
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (tshark.isEmpty())
        QSKIP("no tshark");
    const ProgramRun read = runProgram(
        tshark, {"-r", pcap, "-o", R"x(uat:user_dlts:"User 0 (DLT=147)","mbrtu","0","","0","")x", "-T", "fields", "-e",
                 "mbrtu.unit_id", "-e", "modbus.func_code"});
    QVERIFY2(read.exitCode == 0, said(read));
    QCOMPARE(read.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{"5\t3", "5\t3", "5\t6", "5\t6", "5\t16", "5\t16", "5\t3", "5\t3", "5\t3", "5\t3", "5\t3"}));
}

QTEST_GUILESS_MAIN(TestMonitor)
#include "tst_monitor.moc"
