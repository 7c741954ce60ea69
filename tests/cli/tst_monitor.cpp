// qv27ctl monitor end to end: a master works the simulated controller while
// the program listens on the simulator's tap, prints each exchange paired and
// in words, writes the pcap, and never sends a byte; a line that dies or a
// pcap it cannot write ends it with exit 1.

#include "ctlprocess.h"
#include "frames.h"
#include "pseudoterminal.h"
#include "requestframes.h"
#include "serialport.h"
#include "simprocess.h"
#include "simulator.h"
#include "transaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>
#include <utility>

class TestMonitor : public QObject
{
    Q_OBJECT

private slots:
    void decodesAMastersTraffic_data();
    void decodesAMastersTraffic();
    void pcapOfABackup();
    void dropsWhatCameBeforeItListened();
    void endsWhenTheLineDies_data();
    void endsWhenTheLineDies();
    void refusesAPcapItCannotWrite_data();
    void refusesAPcapItCannotWrite();
    void endsWhenThePcapFillsUp();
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

void submitAll(Transaction &master, const QList<QByteArray> &requests)
{
    for (const QByteArray &request : requests) {
        Exchange exchange;
        exchange.frame = request;
        master.submit(exchange);
    }
}

const QString userDlt = QStringLiteral(R"x(uat:user_dlts:"User 0 (DLT=147)","mbrtu","0","","0","")x");

// tshark's fields for each frame of a pcap, or an empty list (and why)
// without tshark.
QStringList tsharkFields(const QString &pcap, const QStringList &fields, QString *why)
{
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (tshark.isEmpty()) {
        *why = QStringLiteral("no tshark");
        return {};
    }
    QStringList arguments{"-r", pcap, "-o", userDlt, "-T", "fields"};
    for (const QString &field : fields)
        arguments << "-e" << field;
    const ProgramRun read = runProgram(tshark, arguments);
    if (read.exitCode != 0) {
        *why = QString::fromUtf8(said(read));
        return {};
    }
    return read.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The frames of the pcap tshark finds malformed.
QString malformedFrames(const QString &pcap)
{
    const ProgramRun read = runProgram(QStandardPaths::findExecutable(QStringLiteral("tshark")),
                                       {"-r", pcap, "-o", userDlt, "-Y", "_ws.malformed || _ws.expert.severity >= error"});
    return read.exitCode == 0 ? read.out : QString::fromUtf8(said(read));
}

// The times tshark gives the frames, as seconds since the epoch to the
// microsecond: each later than the one before, and not all whole
// milliseconds.
void checkTimes(const QStringList &times)
{
    QVERIFY(!times.isEmpty());
    qint64 last = 0;
    bool finer = false;
    for (const QString &time : times) {
        const QStringList parts = time.split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 2);
        const qint64 us = parts[0].toLongLong() * 1000000 + parts[1].left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
        QVERIFY2(us > last, qPrintable(times.join(QLatin1Char(' '))));
        last = us;
        finer = finer || us % 1000 != 0;
    }
    QVERIFY2(finer, qPrintable(times.join(QLatin1Char(' '))));
}

// A pseudo-terminal whose far side this test alone holds: close-on-exec, so
// that the monitor it starts does not hold it too and keep the line up.
class HangingLine
{
public:
    HangingLine()
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        for (const int fd : {m_master, m_slave})
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        m_path = QString::fromLocal8Bit(name);
    }
    ~HangingLine() { hangUp(); }

    QString path() const { return m_path; }
    void hangUp()
    {
        for (int *fd : {&m_slave, &m_master})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

} // namespace

void TestMonitor::decodesAMastersTraffic_data()
{
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QStringList>("meanings"); // of the lines printed, in order
    QTest::addColumn<QList<bool>>("replied");
    // Each line's "function start count values exception", as JSON.
    QTest::addColumn<QStringList>("fields");

    // The last reply fits the request left unanswered before it as well:
    // it is in doubt, and only its request is said.
    const QString read101 = QStringLiteral("3 101 1 [500] null");
    const QString write107 = QStringLiteral("6 107 1 [375] null");
    const QString write201 = QStringLiteral("16 201 2 [65481,40] null");
    QTest::newRow("everything")
        << QStringList{} << QStringList{"Upper limit, channel 1 = 50", "Set Upper limit, channel 7 = 37.5",
                                        "Set Lower limit, channels 1–2 = -5.5, 4", "Read register 4: Exception reply 02",
                                        "Read Update time", "Read Channel count; the reply is in doubt"}
        << QList<bool>{true, true, true, true, false, true}
        << QStringList{read101, write107, write201, "3 4 1 null 2", "3 2 1 null null", "3 6 1 null null"};
    QTest::newRow("--writes") << QStringList{"--writes"}
                              << QStringList{"Set Upper limit, channel 7 = 37.5", "Set Lower limit, channels 1–2 = -5.5, 4"}
                              << QList<bool>{true, true} << QStringList{write107, write201};
    QTest::newRow("--station 7: none") << QStringList{"--station", "7"} << QStringList{} << QList<bool>{} << QStringList{};
}

void TestMonitor::decodesAMastersTraffic()
{
    QFETCH(QStringList, filter);
    QFETCH(QStringList, meanings);
    QFETCH(QList<bool>, replied);
    QFETCH(QStringList, fields);

    std::unique_ptr<Simulator> sim(tappedController());
    QVERIFY2(sim->isValid(), qPrintable(sim->errorString()));
    SerialPort port;
    Transaction master(port);
    QVERIFY(port.open(sim->slavePath(), QStringLiteral("9600")));
    // The master starts once the monitor listens.
    QTimer::singleShot(800, &master, [&master] { submitAll(master, masterRequests()); });
    QTemporaryDir dir;
    const QString pcap = dir.filePath(QStringLiteral("bus.pcap"));
    const ProgramRun run = runCtl(QStringList{"monitor", "--port", sim->tapPath(), "--baud", "9600", "--duration", "3",
                                              "--json", "--compact", "--pcap", pcap}
                                  + filter);
    QVERIFY2(run.exitCode == 0, said(run));

    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), meanings.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        QVERIFY2(line.value(QStringLiteral("meaning")).toString().startsWith(meanings[i]), qPrintable(lines[i]));
        QCOMPARE(!line.value(QStringLiteral("reply")).isNull(), replied[i]);
        QCOMPARE(line.value(QStringLiteral("station")).toInt(), 5);
        QCOMPARE(line.value(QStringLiteral("doubt")).toBool(), meanings[i].contains(QStringLiteral("in doubt")));
        const auto text = [&line](const char *key) {
            const QJsonValue value = line.value(QLatin1String(key));
            if (value.isArray())
                return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
            return value.isNull() ? QStringLiteral("null") : QString::number(value.toInt());
        };
        QCOMPARE(QStringList({text("function"), text("start"), text("count"), text("values"), text("exception")}).join(u' '),
                 fields[i]);
        QCOMPARE(line.value(QStringLiteral("response_ms")).isDouble(), replied[i]);
        static const QStringList keys{"count", "doubt", "exception", "function", "meaning", "reply", "reply_crc_ok",
                                      "request", "request_crc_ok", "response_ms", "start", "station", "time", "values"};
        QStringList present = line.keys();
        present.removeOne(QStringLiteral("reply_crc_ok")); // only where a reply came
        QStringList wanted = keys;
        wanted.removeOne(QStringLiteral("reply_crc_ok"));
        QCOMPARE(present, wanted);
    }
    // The summary counts everything heard, whatever was printed.
    QVERIFY2(run.err.contains(QStringLiteral("6 exchanges, 0 spoilt frames, 1 no reply, 1 replies in doubt")), said(run));
    // Not a byte came from the listener.
    QCOMPARE(sim->bytesFromTap(), 0);

    // tshark reads the pcap as Modbus RTU: every frame, in order (it gives a
    // refusal the function it refuses, 3, with its exception code apart),
    // none malformed, at the microsecond.
    QString why;
    const QStringList frames = tsharkFields(pcap, {"mbrtu.unit_id", "modbus.func_code", "frame.time_epoch"}, &why);
    if (frames.isEmpty())
        QSKIP(qPrintable(why));
    QStringList functions;
    QStringList times;
    for (const QString &frame : frames) {
        const QStringList fields = frame.split(QLatin1Char('\t'));
        functions << fields.mid(0, 2).join(QLatin1Char('\t'));
        times << fields.value(2);
    }
    QCOMPARE(functions,
             (QStringList{"5\t3", "5\t3", "5\t6", "5\t6", "5\t16", "5\t16", "5\t3", "5\t3", "5\t3", "5\t3", "5\t3"}));
    QCOMPARE(malformedFrames(pcap), QString());
    checkTimes(times);

    // Each frame's direction, which tshark reads from the pcapng flags and
    // comments: requests outbound from the master, replies inbound; the
    // write's echo, which Wireshark's Modbus RTU dissector cannot place by
    // its bytes, among them.
    QStringList directions;
    for (const QString &frame : tsharkFields(pcap, {"frame.packet_flags_direction", "frame.comment"}, &why)) {
        const QStringList fields = frame.split(QLatin1Char('\t'));
        directions << QStringLiteral("%1 %2").arg(fields.value(0).toUInt(nullptr, 0)).arg(fields.value(1));
    }
    const QString out = QStringLiteral("2 request");
    const QString in = QStringLiteral("1 reply");
    QCOMPARE(directions, (QStringList{out, in, out, in, out, in, out, in, out, out, in}));
}

void TestMonitor::pcapOfABackup()
{
    // A backup at 115200 baud: block reads back to back, which a tap hears
    // in bursts.
    Simulator sim({.stations = {5}, .baudRate = 115200, .paced = true, .tap = true});
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString pcap = dir.filePath(QStringLiteral("backup.pcap"));
    QProcess monitor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    monitor.setProcessEnvironment(environment);
    monitor.start(QStringLiteral(QV27CTL_PROGRAM),
                  {"monitor", "--port", sim.tapPath(), "--baud", "115200", "--duration", "5", "--pcap", pcap});
    QVERIFY(monitor.waitForStarted());
    QTest::qWait(800);
    const ProgramRun backup = runCtl({"backup", "--port", sim.slavePath(), "--baud", "115200", "--station", "5"});
    QVERIFY2(backup.exitCode == 0, said(backup));
    QTRY_VERIFY_WITH_TIMEOUT(monitor.state() == QProcess::NotRunning, 20000);
    const QString err = QString::fromUtf8(monitor.readAllStandardError());
    QVERIFY2(monitor.exitCode() == 0, qPrintable(err));

    // Every request the backup made, answered, once each.
    const QStringList lines = QString::fromUtf8(monitor.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QVERIFY2(fields.value(2).startsWith(QStringLiteral("05 03 ")) && fields.value(3).startsWith(QStringLiteral("05 03 ")),
                 qPrintable(line));
    }
    QVERIFY2(err.contains(QStringLiteral("%1 exchanges, 0 spoilt frames, 0 no reply, 0 replies in doubt").arg(lines.size())),
             qPrintable(err));

    QString why;
    const QStringList frames = tsharkFields(pcap, {"modbus.func_code", "frame.time_epoch"}, &why);
    if (frames.isEmpty())
        QSKIP(qPrintable(why));
    QCOMPARE(frames.size(), 2 * lines.size());
    QStringList times;
    for (const QString &frame : frames) {
        QVERIFY2(frame.startsWith(QStringLiteral("3\t")), qPrintable(frame));
        times << frame.section(QLatin1Char('\t'), 1);
    }
    QCOMPARE(malformedFrames(pcap), QString());
    checkTimes(times);
}

void TestMonitor::dropsWhatCameBeforeItListened()
{
    std::unique_ptr<Simulator> sim(tappedController());
    QVERIFY2(sim->isValid(), qPrintable(sim->errorString()));
    SerialPort port;
    Transaction master(port);
    QVERIFY(port.open(sim->slavePath(), QStringLiteral("9600")));
    // Two exchanges wait in the tap before the monitor opens it; one more
    // comes once it listens.
    QSignalSpy done(&master, &Transaction::finished);
    submitAll(master, {readRequest(5, 101, 1), writeRequest(5, 107, 375)});
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 5000);
    QTimer::singleShot(800, &master, [&master] { submitAll(master, {readRequest(5, 6, 1)}); });
    const ProgramRun run =
        runCtl({"monitor", "--port", sim->tapPath(), "--baud", "9600", "--duration", "2", "--json", "--compact"});
    QVERIFY2(run.exitCode == 0, said(run));
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QStringLiteral("Channel count = 6")), qPrintable(lines[0]));
}

void TestMonitor::endsWhenTheLineDies_data()
{
    QTest::addColumn<bool>("killed"); // the program on the line's far side is killed, or closes it

    QTest::newRow("its far side closes") << false;
    QTest::newRow("the program holding it is killed") << true;
}

void TestMonitor::endsWhenTheLineDies()
{
    QFETCH(bool, killed);

    QTemporaryDir dir;
    const QString tap = dir.filePath(QStringLiteral("tap"));
    HangingLine line;
    std::unique_ptr<SimProcess> simulator;
    QString device = line.path();
    QVERIFY(!device.isEmpty());
    if (killed) {
        simulator = std::make_unique<SimProcess>(QStringList{"--station", "5", "--tap", tap});
        QVERIFY(!simulator->path().isEmpty());
        device = tap;
    }
    QTimer::singleShot(800, [&] {
        if (killed)
            simulator->stop(SIGKILL);
        else
            line.hangUp();
    });
    // No --duration: it ends by itself, or not at all.
    const ProgramRun run = runCtl({"monitor", "--port", device, "--baud", "9600"}, 30000);
    QVERIFY2(run.ended, said(run));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("qv27ctl: the port %1 was lost: ").arg(device)), said(run));
    QVERIFY2(run.err.contains(QStringLiteral("0 exchanges")), said(run));
}

void TestMonitor::refusesAPcapItCannotWrite_data()
{
    QTest::addColumn<QString>("pcap");

    QTest::newRow("a device that takes no bytes") << QStringLiteral("/dev/full");
    QTest::newRow("a folder") << QStringLiteral("FOLDER");
    QTest::newRow("in a folder that is not there") << QStringLiteral("FOLDER/none/bus.pcap");
}

void TestMonitor::refusesAPcapItCannotWrite()
{
    QFETCH(QString, pcap);
    QTemporaryDir dir;
    pcap.replace(QStringLiteral("FOLDER"), dir.path());
    PseudoTerminal line;
    QVERIFY(line.isValid());
    const ProgramRun run = runCtl({"monitor", "--port", line.slavePath(), "--baud", "9600", "--duration", "60", "--pcap", pcap});
    QVERIFY2(run.ended, said(run));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("qv27ctl: cannot write %1: ").arg(pcap)), said(run));
    QCOMPARE(run.out, QString());
}

void TestMonitor::endsWhenThePcapFillsUp()
{
    // A file may grow to 1 KiB (the signal that would end the program for
    // more is ignored, so the write fails instead): the header fits, the
    // frames of a busy minute do not.
    std::unique_ptr<Simulator> sim(
        new Simulator({.stations = {5}, .baudRate = 115200, .paced = true, .tap = true}));
    QVERIFY2(sim->isValid(), qPrintable(sim->errorString()));
    SerialPort port;
    Transaction master(port);
    QVERIFY(port.open(sim->slavePath(), QStringLiteral("115200")));
    QList<QByteArray> reads;
    for (int i = 0; i < 60; ++i)
        reads << readRequest(5, 101, 10);
    QTimer::singleShot(800, &master, [&] { submitAll(master, reads); });
    QTemporaryDir dir;
    const QString pcap = dir.filePath(QStringLiteral("bus.pcap"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    const ProgramRun run = runProgram(
        QStringLiteral("/bin/sh"),
        {"-c", R"(trap '' XFSZ; ulimit -f 2; exec "$0" "$@")", QStringLiteral(QV27CTL_PROGRAM), "monitor", "--port",
         sim->tapPath(), "--baud", "115200", "--pcap", pcap},
        environment, 30000);
    QVERIFY2(run.ended, said(run));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("qv27ctl: cannot write %1: File too large").arg(pcap)), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestMonitor)
#include "tst_monitor.moc"
