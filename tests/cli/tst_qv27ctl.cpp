// The qv27ctl program end to end: the built executable against a simulated
// controller served on a pseudo-terminal by this test.

#include "backupfile.h"
#include "backupsheet.h"
#include "controllervalues.h"
#include "ctlprocess.h"
#include "frames.h"
#include "requestlog.h"
#include "simulator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString golden = QStringLiteral(QV27_TEST_DATA "/station-5.json");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The time of saving is the one thing a backup may not share with the golden
// file; it must be a time in UTC within the run.
QString withGoldenTime(const QString &json, const QDateTime &from, const QDateTime &to, bool *timeOk)
{
    static const QRegularExpression saved(QStringLiteral("\"saved\": \"([^\"]*)\""));
    const QRegularExpressionMatch match = saved.match(json);
    const QDateTime when = QDateTime::fromString(match.captured(1), Qt::ISODate);
    *timeOk = match.hasMatch() && match.captured(1).endsWith(QLatin1Char('Z')) && when.isValid()
              && when >= from.addSecs(-1) && when <= to.addSecs(1);
    return QString(json).replace(saved, QStringLiteral("\"saved\": \"2026-12-13T10:46:00Z\""));
}

// Simulated controllers on one pseudo-terminal, and what they heard.
struct Controller
{
    explicit Controller(quint8 station = 1, const Faults &faults = {}) : Controller(QList<quint8>{station}, faults) {}
    Controller(const QList<quint8> &stations, const Faults &faults) : sim({.stations = stations, .faults = faults}) {}
    QString port() const { return sim.slavePath(); }

    Simulator sim;
    RequestLog requests{sim};
};

} // namespace

class TestQv27ctl : public QObject
{
    Q_OBJECT

private slots:
    void backupWritesTheFile_data();
    void backupWritesTheFile();
    void backupAndRestoreThroughAGateway();
    void severalStationsGoOnPastASilentOne();
    void smallReceiveBuffer();
    void restoreThenBackupIsTheFile();
    void aControllerSlowerThanTheWait();
    void addressRule_data();
    void addressRule();
    void dryRunWritesNothing();
    void stationStopsAnsweringMidRestore();
    void hostileFilesSendNothing_data();
    void hostileFilesSendNothing();
    void diff_data();
    void diff();
    void diffWithTheController();
    void getAndSet();
    void exportAndImport_data();
    void exportAndImport();
    void exportOfAController();
    void importOfABadSheetWritesNothing_data();
    void importOfABadSheetWritesNothing();
    void scan();
    void scanSaysWhatItCouldNotTell();
    void badUsage_data();
    void badUsage();
    void negativeNumbersAreValues_data();
    void negativeNumbersAreValues();
    void outputIsNeverAnInput_data();
    void outputIsNeverAnInput();
    void jsonOfOneStyle_data();
    void jsonOfOneStyle();
    void findThroughAGateway();
    void quietAndJsonForEveryCommand_data();
    void quietAndJsonForEveryCommand();
    void portThatDoesNotOpen();
    void exchangesOnRecord();
    void unwritableLogToldOnce();
};

void TestQv27ctl::backupWritesTheFile_data()
{
    QTest::addColumn<QString>("output"); // "-": standard output, "/": a folder, else a file name

    QTest::newRow("to standard output") << "-";
    QTest::newRow("-o FILE") << "backup.json";
    QTest::newRow("-o FOLDER") << "/";
}

void TestQv27ctl::backupWritesTheFile()
{
    QFETCH(QString, output);

    Controller controller(5);
    store(controller.sim.model(), nonFactoryValues(5));
    QTemporaryDir dir;
    QStringList arguments{"backup", "--port", controller.port(), "--station", "5"};
    QString path;
    if (output == QLatin1String("/")) {
        path = dir.filePath(QStringLiteral("station-5.json"));
        arguments << "-o" << dir.path();
    } else if (output != QLatin1String("-")) {
        path = dir.filePath(output);
        arguments << "-o" << path;
    }

    const QDateTime from = QDateTime::currentDateTimeUtc();
    const ProgramRun run = runCtl(arguments);
    const QDateTime to = QDateTime::currentDateTimeUtc();
    QVERIFY2(run.exitCode == 0, said(run));
    const QString json = path.isEmpty() ? run.out : QString::fromUtf8(readFile(path));
    bool timeOk = false;
    QCOMPARE(withGoldenTime(json, from, to, &timeOk), QString::fromUtf8(readFile(golden)));
    QVERIFY2(timeOk, qPrintable(json.left(200)));
    // Twelve block reads; and no progress line, standard error being no terminal.
    QCOMPARE(controller.requests.heard().size(), 12);
    if (path.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QCOMPARE(run.err, QStringLiteral("station 5: saved %1\n").arg(path));
}

void TestQv27ctl::backupAndRestoreThroughAGateway()
{
    // The same controller behind a TCP gateway: the port text is all that changes.
    Simulator gateway({.stations = {5}, .tcp = true});
    QVERIFY2(gateway.isValid(), qPrintable(gateway.errorString()));
    store(gateway.model(), nonFactoryValues(5));
    QVERIFY(gateway.slavePath().startsWith(QLatin1String("tcp://")));
    const QDateTime from = QDateTime::currentDateTimeUtc();
    const ProgramRun run = runCtl({"backup", "--port", gateway.slavePath(), "--station", "5"});
    QVERIFY2(run.exitCode == 0, said(run));
    bool timeOk = false;
    QCOMPARE(withGoldenTime(run.out, from, QDateTime::currentDateTimeUtc(), &timeOk),
             QString::fromUtf8(readFile(golden)));

    // And back into a factory controller behind another gateway, address
    // and baud rate held back as always without --include-address.
    Simulator fresh({.stations = {5}, .tcp = true});
    QVERIFY2(fresh.isValid(), qPrintable(fresh.errorString()));
    const ProgramRun restore = runCtl({"restore", golden, "--port", fresh.slavePath(), "--station", "5"});
    QVERIFY2(restore.exitCode == 0, said(restore));
    RegisterValues expected = nonFactoryValues(5);
    expected[3] = 5; // 9600 baud, held back
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(fresh.model().value(it.key()), it.value());
}

void TestQv27ctl::severalStationsGoOnPastASilentOne()
{
    // Controllers at stations 1 and 3 on one line; none at 2.
    Controller controllers({1, 3}, {});
    store(controllers.sim.model(1), nonFactoryValues(3));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("plant"));
    const ProgramRun run = runCtl({"backup", "--port", controllers.port(), "--station", "1-3", "-o", folder,
                                   "--timeout", "100", "--quiet"});
    QVERIFY2(run.exitCode == 1, said(run));
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"station-1.json", "station-3.json"}));
    // Station 0, which any controller answers, tells who is there instead.
    QCOMPARE(run.err, QStringLiteral("qv27ctl: station 2 on %1 did not answer about channel 1 upper_limit (register 101) after 3 "
                                     "tries: a controller answers at station 1, not 2; no backup of it was written\n")
                          .arg(controllers.port()));
    QCOMPARE(loadBackupFile(QDir(folder).filePath(QStringLiteral("station-3.json"))).backup.values,
             nonFactoryValues(3));
}

void TestQv27ctl::smallReceiveBuffer()
{
    // A controller that refuses blocks of more than 10 registers (exception
    // 03): backup and restore fall back to one register at a time.
    Controller controller(5, {.maxBlock = 10});
    store(controller.sim.model(), nonFactoryValues(5));
    const QDateTime from = QDateTime::currentDateTimeUtc();
    const ProgramRun backup = runCtl({"backup", "--port", controller.port(), "--station", "5"});
    QVERIFY2(backup.exitCode == 0, said(backup));
    bool timeOk = false;
    QCOMPARE(withGoldenTime(backup.out, from, QDateTime::currentDateTimeUtc(), &timeOk),
             QString::fromUtf8(readFile(golden)));
    QVERIFY(controller.requests.heard().contains(QStringLiteral("read 1372+36 @5")));
    QVERIFY(controller.requests.heard().contains(QStringLiteral("read 1407+1 @5")));

    Controller factory(1, {.maxBlock = 10});
    const ProgramRun restore = runCtl({"restore", golden, "--port", factory.port()});
    QVERIFY2(restore.exitCode == 0, said(restore));
    QVERIFY(factory.requests.heard().contains(QStringLiteral("write 101+50")));
    QVERIFY(factory.requests.heard().contains(QStringLiteral("write 150")));
    RegisterValues expected = nonFactoryValues(5);
    expected[1] = 1;
    expected[3] = 5;
    QCOMPARE(backupValues(factory.sim.model()), expected);
}

void TestQv27ctl::restoreThenBackupIsTheFile()
{
    // A factory controller at station 1 and 9600 baud takes the whole file,
    // its address (5) and baud rate (38400) last; then answers a backup at
    // station 5 with the file itself.
    Controller controller(1);
    const ProgramRun restore = runCtl({"restore", golden, "--port", controller.port(), "--include-address"});
    QVERIFY2(restore.exitCode == 0, said(restore));
    QVERIFY2(restore.out.contains(QRegularExpression(QStringLiteral("\\naddress +1 +5 +yes\\n"))), said(restore));
    QVERIFY2(restore.out.contains(QRegularExpression(QStringLiteral("\\nbaud +9600 +38400 +yes\\n"))), said(restore));
    QVERIFY2(restore.out.contains(QRegularExpression(QStringLiteral("\\nchannel 3 upper_limit +50 +30.3 +yes\\n"))),
             said(restore));
    QCOMPARE(controller.requests.writes().mid(controller.requests.writes().size() - 2),
             (QStringList{"write 1", "write 3 @5"}));
    QVERIFY(restore.err.contains(QLatin1String("now answers at station 5")));

    const QDateTime from = QDateTime::currentDateTimeUtc();
    const ProgramRun backup = runCtl({"backup", "--port", controller.port(), "--station", "5", "--baud", "38400"});
    QVERIFY2(backup.exitCode == 0, said(backup));
    bool timeOk = false;
    QCOMPARE(withGoldenTime(backup.out, from, QDateTime::currentDateTimeUtc(), &timeOk),
             QString::fromUtf8(readFile(golden)));
}

void TestQv27ctl::aControllerSlowerThanTheWait()
{
    // Every reply comes 150 ms later than usual on a 9600 baud line: after
    // the wait of most requests. Each reply must still be its own request's.
    Simulator sim({.stations = {5}, .faults = {.delayMs = 150}, .baudRate = 9600, .paced = true});
    RegisterValues values = nonFactoryValues(5);
    store(sim.model(), values);
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));

    const QDateTime from = QDateTime::currentDateTimeUtc();
    ProgramRun run = runCtl({"backup", "--port", sim.slavePath(), "--station", "5"});
    QVERIFY2(run.exitCode == 0, said(run));
    bool timeOk = false;
    QCOMPARE(withGoldenTime(run.out, from, QDateTime::currentDateTimeUtc(), &timeOk), QString::fromUtf8(readFile(golden)));

    values[150] = 600;
    store(sim.model(), values);
    run = runCtl({"diff", golden, "--port", sim.slavePath(), "--station", "5"});
    QVERIFY2(run.exitCode == 3, said(run));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\\nchannel 50 upper_limit +35 +60\\n"))), said(run));

    values[107] = 600;
    store(sim.model(), values);
    run = runCtl({"restore", golden, "--port", sim.slavePath(), "--station", "5"});
    QVERIFY2(run.exitCode == 0, said(run));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\\nchannel 7 upper_limit +60 +30.7 +yes\\n"))), said(run));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\\nchannel 50 upper_limit +60 +35 +yes\\n"))), said(run));
    QCOMPARE(backupValues(sim.model()), nonFactoryValues(5));
}

void TestQv27ctl::addressRule_data()
{
    QTest::addColumn<bool>("includeAddress");
    QTest::addColumn<QString>("addressRow");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("lastHeard");
    QTest::addColumn<int>("address");

    QTest::newRow("without --include-address: held back")
        << false << "address +1 +5 +no: needs --include-address" << QStringList{"write 1407"} << "read 1407+1" << 1;
    QTest::newRow("with it: written last, then read at the new address")
        << true << "address +1 +5 +yes" << QStringList{"write 1407", "write 1"} << "read 1+1 @5" << 5;
}

void TestQv27ctl::addressRule()
{
    QFETCH(bool, includeAddress);
    QFETCH(QString, addressRow);
    QFETCH(QStringList, writes);
    QFETCH(QString, lastHeard);
    QFETCH(int, address);

    // The controller holds the golden file but for its address (1, not 5)
    // and the last byte of ID slot 50.
    Controller controller(1);
    RegisterValues values = nonFactoryValues(1);
    values[1407] = 0x42;
    store(controller.sim.model(), values);
    QStringList arguments{"restore", golden, "--port", controller.port()};
    if (includeAddress)
        arguments << "--include-address";
    const ProgramRun run = runCtl(arguments);
    QVERIFY2(run.exitCode == 0, said(run));

    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[1].contains(QRegularExpression(QLatin1Char('^') + addressRow + QLatin1Char('$'))), said(run));
    QVERIFY2(lines[2].contains(QRegularExpression(
                 QStringLiteral("^id_table slot 50 +28 FF 4C 60 91 16 32 42 +28 FF 4C 60 91 16 32 9A \\(CRC fails\\) +yes$"))),
             said(run));
    QCOMPARE(controller.requests.writes(), writes);
    QCOMPARE(controller.requests.heard().last(), lastHeard);
    QCOMPARE(controller.sim.model().station(), quint8(address));
}

void TestQv27ctl::dryRunWritesNothing()
{
    Controller controller;
    const ProgramRun run = runCtl({"restore", golden, "--port", controller.port(), "--dry-run"});
    QVERIFY2(run.exitCode == 0, said(run));
    QVERIFY(run.out.startsWith(QLatin1String("setting ")));
    QVERIFY(run.out.section(QLatin1Char('\n'), 0, 0).contains(QRegularExpression(QStringLiteral("controller +file$"))));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\\nchannel 3 upper_limit +50 +30.3\\n"))), said(run));
    QCOMPARE(controller.requests.heard().size(), 12);
    QVERIFY(!controller.requests.wroteAny());
    QCOMPARE(backupValues(controller.sim.model()), backupValues(ControllerModel()));
}

void TestQv27ctl::stationStopsAnsweringMidRestore()
{
    // Twelve reads and three writes answered, then silence.
    Controller controller(1, {.silentAfter = 15});
    const ProgramRun run = runCtl({"restore", golden, "--port", controller.port(), "--timeout", "100"});
    QVERIFY2(run.exitCode == 1, said(run));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\\nupdate_time +10 +25 +written, not read back\\n"))),
             said(run));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\\ndisplay +on +off +written, not read back\\n"))),
             said(run));
    // The block of upper limits went out and got no reply: the controller
    // may have taken it (this one did), or not.
    QVERIFY2(run.out.contains(QRegularExpression(
                 QStringLiteral("\\nchannel 1 upper_limit +50 +30.1 +unknown: sent, no reply\\n"))),
             said(run));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\\nchannel 1 lower_limit +-10 +-0.3 +not written\\n"))),
             said(run));
    QCOMPARE(run.err, QStringLiteral("qv27ctl: station 1 on %1 did not answer about channel 1 upper_limit (register 101) "
                                     "after 3 tries: no bytes came back: check the controller's power and wiring, "
                                     "that A and B are not swapped, the adapter, and the baud rate (qv27ctl find "
                                     "tries each)\n")
                          .arg(controller.port())
                      + QStringLiteral("the address or baud rate differs from the file and was left as it is; "
                                       "--include-address writes them, last\n"));
    QCOMPARE(controller.sim.model().value(2), quint16(25));
    QCOMPARE(controller.sim.model().value(201), quint16(-100));
}

void TestQv27ctl::hostileFilesSendNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("named"); // what the message names

    const QByteArray good = readFile(golden);
    QTest::newRow("not JSON") << good.left(good.size() - 3) << "not JSON";
    QTest::newRow("another format") << QByteArray(good).replace("qv27-backup", "qv28-backup") << "format";
    QTest::newRow("version 2") << QByteArray(good).replace("\"version\": 1", "\"version\": 2") << "version 2";
    QTest::newRow("no baud") << QByteArray(good).replace("\"baud\": 38400,", "") << "baud";
    QTest::newRow("a correction of 20") << QByteArray(good).replace("\"correction\": -0.3", "\"correction\": 20")
                                        << "channel 3 correction";
    QTest::newRow("the last ID bad")
        << QByteArray(good).replace("\"28 FF 4C 60 91 16 32 9A\"", "\"28 FF 4C 60 91 16 32\"") << "id_table slot 50 id";
}

void TestQv27ctl::hostileFilesSendNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, named);

    Controller controller;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.json"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    const ProgramRun run = runCtl({"restore", path, "--port", controller.port(), "--include-address"});
    QVERIFY2(run.exitCode == 1, said(run));
    QVERIFY2(run.err.startsWith(QStringLiteral("qv27ctl: %1: ").arg(path)), said(run));
    QVERIFY2(run.err.contains(named), said(run));
    QVERIFY2(run.err.endsWith(QLatin1String("nothing was sent\n")), said(run));
    QCOMPARE(run.out, QString());
    QVERIFY(controller.requests.heard().isEmpty());
}

void TestQv27ctl::diff_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");

    const QByteArray good = readFile(golden);
    const QByteArray changed = QByteArray(good).replace("\"upper_limit\": 30.3", "\"upper_limit\": 31");
    QTest::newRow("the same file") << good << false << 0 << "";
    QTest::newRow("the same, as JSON") << good << true << 0 << "[\n]\n";
    QTest::newRow("channel 3's upper limit")
        << changed << false << 3
        << "setting                first.json  second.json\nchannel 3 upper_limit  30.3        31\n";
    QTest::newRow("channel 3's upper limit, as JSON")
        << changed << true << 3
        << "[\n    {\n        \"channel\": 3,\n        \"first\": 30.3,\n        \"second\": 31,\n"
           "        \"setting\": \"upper_limit\"\n    }\n]\n";
}

void TestQv27ctl::diff()
{
    QFETCH(QByteArray, second);
    QFETCH(bool, json);
    QFETCH(int, exitCode);
    QFETCH(QString, out);

    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    QFile::copy(golden, QStringLiteral("first.json"));
    QFile file(QStringLiteral("second.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(second);
    file.close();

    QStringList arguments{"diff", "first.json", "second.json"};
    if (json)
        arguments << "--json";
    const ProgramRun run = runCtl(arguments);
    QVERIFY2(run.exitCode == exitCode, said(run));
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, QString());
}

void TestQv27ctl::diffWithTheController()
{
    Controller controller(5);
    RegisterValues values = nonFactoryValues(5);
    store(controller.sim.model(), values);
    const QStringList arguments{"diff", golden, "--port", controller.port(), "--station", "5"};
    ProgramRun run = runCtl(arguments);
    QVERIFY2(run.exitCode == 0 && run.out.isEmpty(), said(run));

    values[512] = quint16(-128);
    store(controller.sim.model(), values);
    run = runCtl(arguments + QStringList{"--json"});
    QVERIFY2(run.exitCode == 3, said(run));
    const QJsonArray differences = QJsonDocument::fromJson(run.out.toUtf8()).array();
    QCOMPARE(differences.size(), 1);
    QCOMPARE(differences[0].toObject(),
             (QJsonObject{{"setting", "correction"}, {"channel", 12}, {"first", 1.2}, {"second", -12.8}}));
    QVERIFY(!controller.requests.wroteAny());
}

void TestQv27ctl::getAndSet()
{
    Controller controller;
    const QString port = controller.port();

    ProgramRun run = runCtl({"get", "upper_limit", "--channel", "3", "--port", port});
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(run.out, QStringLiteral("50\n"));

    run = runCtl({"set", "upper_limit", "37.5", "--channel", "3", "--port", port});
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(run.out, QStringLiteral("setting                old  new   verified\nchannel 3 upper_limit  50   37.5  yes\n"));
    QCOMPARE(controller.sim.model().value(103), quint16(375));
    QCOMPARE(controller.requests.writes(), QStringList{"write 103"});

    run = runCtl({"set", "upper_limit", "37.5", "--channel", "3", "--port", port});
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(run.out, QStringLiteral("station 1 on %1 already holds 37.5 in channel 3 upper_limit\n").arg(port));

    run = runCtl({"get", "id_table", "--channel", "0", "--port", port, "--json"});
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()).object(),
             (QJsonObject{{"station", 1}, {"setting", "id_table"}, {"slot", 0}, {"value", "00 00 00 00 00 00 00 00"}}));

    run = runCtl({"set", "relay_mode", "manual", "--port", port});
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(controller.sim.model().value(7), quint16(0));

    // A controller that keeps its old rate until a power cycle: the write
    // is answered, the read-back at the new rate is not.
    Controller stubborn(1, {.silentAfter = 2});
    run = runCtl({"set", "baud", "19200", "--port", stubborn.port(), "--timeout", "100"});
    QVERIFY2(run.exitCode == 1, said(run));
    QCOMPARE(stubborn.requests.heard(), (QStringList{"read 3+1", "write 3", "read 3+1", "read 3+1", "read 3+1"}));
    QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("\\nbaud +9600 +19200 +written, not read back\\n"))),
             said(run));
    QVERIFY2(run.err.startsWith(QStringLiteral("qv27ctl: station 1 on %1 did not answer at 19200 baud").arg(stubborn.port())),
             said(run));

    // Out of its range: refused before anything is sent.
    const qsizetype heard = controller.requests.heard().size();
    run = runCtl({"set", "correction", "12.8", "--channel", "1", "--port", port});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QLatin1String("-12.8 to 12.7")), said(run));
    QCOMPARE(controller.requests.heard().size(), heard);
}

void TestQv27ctl::exportAndImport_data()
{
    QTest::addColumn<QByteArray>("sheet"); // empty: the export of the golden file
    QTest::addColumn<bool>("base");
    QTest::addColumn<QByteArray>("json");

    const QByteArray good = readFile(golden);
    QTest::newRow("the golden file out and back in") << QByteArray() << false << good;
    QTest::newRow("a designer's channel table over --base")
        << QByteArray("channel;upper_limit\r\n3;37,5\r\n") << true
        << QByteArray(good).replace("\"upper_limit\": 30.3", "\"upper_limit\": 37.5");
}

void TestQv27ctl::exportAndImport()
{
    QFETCH(QByteArray, sheet);
    QFETCH(bool, base);
    QFETCH(QByteArray, json);

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("station-5.csv"));
    const QString back = dir.filePath(QStringLiteral("back.json"));
    if (sheet.isEmpty()) {
        const ProgramRun run = runCtl({"export", golden, "-o", csv});
        QVERIFY2(run.exitCode == 0, said(run));
        QCOMPARE(run.err, QStringLiteral("saved %1\n").arg(csv));
        QCOMPARE(readFile(csv), backupCsv(loadBackupFile(golden).backup));
    } else {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sheet);
    }
    QStringList arguments{"import", csv, "-o", back};
    if (base)
        arguments << "--base" << golden;
    const ProgramRun run = runCtl(arguments);
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(run.out, QString());
    QCOMPARE(QString::fromUtf8(readFile(back)), QString::fromUtf8(json));
}

void TestQv27ctl::exportOfAController()
{
    Controller controller(5);
    store(controller.sim.model(), nonFactoryValues(5));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("station-5.csv"));
    const QDateTime from = QDateTime::currentDateTimeUtc();
    const ProgramRun run = runCtl({"export", "--port", controller.port(), "--station", "5", "-o", csv});
    const QDateTime to = QDateTime::currentDateTimeUtc();
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(controller.requests.heard().size(), 12);
    QVERIFY(!controller.requests.wroteAny());

    // The sheet of the golden file but for the time of saving, which must
    // fall within the run.
    const BackupSheetRead read = readBackupCsv(readFile(csv));
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QVERIFY2(read.backup.saved >= from.addSecs(-1) && read.backup.saved <= to.addSecs(1),
             qPrintable(read.backup.saved.toString(Qt::ISODate)));
    Backup expected = loadBackupFile(golden).backup;
    expected.saved = read.backup.saved;
    QCOMPARE(readFile(csv), backupCsv(expected));
}

void TestQv27ctl::importOfABadSheetWritesNothing_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("message"); // the start of standard error

    const QByteArray good = backupCsv(loadBackupFile(golden).backup);
    QTest::newRow("channel 3 correction 20")
        << QByteArray(good).replace("\n3,30.3,-0.9,3,252,-0.3\r", "\n3,30.3,-0.9,3,252,20\r")
        << "qv27ctl: %1: row 16, correction (column F): 20 is not allowed: it takes -12.8 to 12.7; no backup written\n";
    QTest::newRow("a key no backup has") << QByteArray(good).replace("\ndisplay,", "\ndisplya,")
                                         << "qv27ctl: %1: row 11, key (column A): displya is not a key of the key,value table";
    QTest::newRow("channel 17 left out") << QByteArray(good).replace("\n17,31.7,-5.1,17,238,-1.7\r\n", "\n")
                                         << "qv27ctl: %1: the channel table lacks channel 17; no backup written\n";
}

void TestQv27ctl::importOfABadSheetWritesNothing()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("bad.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sheet);
    file.close();
    const QString json = dir.filePath(QStringLiteral("bad.json"));
    const ProgramRun run = runCtl({"import", csv, "-o", json});
    QVERIFY2(run.exitCode == 1, said(run));
    QVERIFY2(run.err.startsWith(message.arg(csv)), said(run));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY(!QFile::exists(json));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"bad.csv"});
}

void TestQv27ctl::scan()
{
    // Three controllers on one line, at 2, 5 and 9; the one at 5 with 12 channels.
    Controller controllers({2, 5, 9}, {});
    store(controllers.sim.model(1), {{6, 12}});
    ProgramRun run = runCtl({"scan", "--port", controllers.port(), "--stations", "1-10"});
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(run.out, QStringLiteral("station 2: 6 channels\nstation 5: 12 channels\nstation 9: 6 channels\n"));
    // Station 0 first, to time the line; a probe at each station; each that
    // answered has its channel count read.
    QCOMPARE(controllers.requests.heard().size(), 1 + 10 + 3);

    run = runCtl({"scan", "--port", controllers.port(), "--stations", "4-6", "--json"});
    QVERIFY2(run.exitCode == 0, said(run));
    QJsonObject scanned = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QJsonObject station = scanned.value("stations").toArray().at(0).toObject();
    QVERIFY(station.value("response_ms").toDouble() >= 0);
    station.remove("response_ms");
    scanned["stations"] = QJsonArray{station};
    QCOMPARE(scanned, (QJsonObject{{"stations", QJsonArray{QJsonObject{{"station", 5}, {"channels", 12}}}},
                                   {"lost_requests", 0},
                                   {"may_be_incomplete", false},
                                   {"garbled", QJsonArray()}}));

    run = runCtl({"scan", "--port", controllers.port(), "--stations", "10-12", "--json"});
    QVERIFY2(run.exitCode == 1, said(run));
    QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()).object().value("stations").toArray(), QJsonArray());
    // Station 0, asked first, says who is there.
    QCOMPARE(run.err, QStringLiteral("qv27ctl: no controller answered on %1 at 9600 baud: a controller answers at "
                                     "station 2, outside the stations asked\n")
                          .arg(controllers.port()));
}

void TestQv27ctl::scanSaysWhatItCouldNotTell()
{
    // Request 1 asks station 0; station 2's probe (4) is lost, and the first
    // read of station 3's count (6): every silent station is asked again.
    Controller lossy({1, 2, 3}, {.lose = {4, 6}});
    ProgramRun run = runCtl({"scan", "--port", lossy.port(), "--stations", "1-4", "--quiet"});
    QVERIFY2(run.exitCode == 0, said(run));
    // Each said as it answers: station 2 when asked again.
    QCOMPARE(run.out, QStringLiteral("station 1: 6 channels\nstation 3: 6 channels\nstation 2: 6 channels\n"));
    QCOMPARE(run.err, QStringLiteral("qv27ctl: the line lost 2 requests: the list may be incomplete (each silent "
                                     "station was asked twice)\n"));

    // Station 2's replies always garbled, 1 and 3 clean: two controllers at
    // one address, most likely.
    Controller doubled({1, 2, 3}, {.badCrc = true, .onlyStations = {2}});
    run = runCtl({"scan", "--port", doubled.port(), "--stations", "1-3", "--json", "--quiet"});
    QVERIFY2(run.exitCode == 0, said(run));
    const QJsonObject scanned = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(scanned.value("stations").toArray().size(), 2);
    QCOMPARE(scanned.value("garbled").toArray(), QJsonArray{2});
    QVERIFY2(run.err.contains(QStringLiteral("every reply of station 2 came garbled while other stations answered "
                                             "cleanly: most likely two controllers share address 2")),
             qPrintable(run.err));
}

void TestQv27ctl::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the message must quote, when it matters.
    QTest::addColumn<QString>("quotes");

    const QString port = QStringLiteral("/dev/qv27-no-such-port");
    QTest::newRow("no command") << QStringList{} << QString();
    QTest::newRow("no such command") << QStringList{"copy", "--port", port} << QString();
    QTest::newRow("no such option") << QStringList{"backup", "--port", port, "--fast"} << QString();
    QTest::newRow("backup without --port") << QStringList{"backup"} << QString();
    QTest::newRow("backup of a list without -o") << QStringList{"backup", "--port", port, "--station", "1,2"} << QString();
    QTest::newRow("backup with --dry-run") << QStringList{"backup", "--port", port, "--dry-run"} << QString();
    QTest::newRow("restore without FILE") << QStringList{"restore", "--port", port} << QString();
    QTest::newRow("restore of a station list") << QStringList{"restore", golden, "--port", port, "--station", "1-3"} << QString();
    QTest::newRow("diff of two files with --port") << QStringList{"diff", golden, golden, "--port", port} << QString();
    QTest::newRow("diff of three files") << QStringList{"diff", golden, golden, golden} << QString();
    QTest::newRow("scan with --station") << QStringList{"scan", "--port", port, "--station", "3"} << QString();
    QTest::newRow("--stations 1-300") << QStringList{"scan", "--port", port, "--stations", "1-300"} << QString();
    QTest::newRow("--stations 0-5: 0 is every controller at once") << QStringList{"scan", "--port", port, "--stations", "0-5"} << QString();
    QTest::newRow("--station 256") << QStringList{"backup", "--port", port, "--station", "256"} << QString();
    QTest::newRow("--baud fast") << QStringList{"backup", "--port", port, "--baud", "fast"} << QString();
    QTest::newRow("--timeout 0") << QStringList{"backup", "--port", port, "--timeout", "0"} << QString();
    QTest::newRow("get of no such setting") << QStringList{"get", "eeprom", "--port", port} << QString();
    QTest::newRow("get of a channel setting without --channel") << QStringList{"get", "upper_limit", "--port", port} << QString();
    QTest::newRow("get with --channel 51") << QStringList{"get", "upper_limit", "--channel", "51", "--port", port} << QStringLiteral("--channel 51");
    QTest::newRow("get of a device setting with --channel") << QStringList{"get", "baud", "--channel", "1", "--port", port} << QString();
    QTest::newRow("set without a value") << QStringList{"set", "baud", "--port", port} << QString();
    QTest::newRow("set baud 14400") << QStringList{"set", "baud", "14400", "--port", port} << QString();
    QTest::newRow("set upper_limit 1,5") << QStringList{"set", "upper_limit", "1,5", "--channel", "1", "--port", port} << QString();
    QTest::newRow("set --json") << QStringList{"set", "baud", "9600", "--port", port, "--json"} << QString();
    QTest::newRow("export without -o") << QStringList{"export", golden} << QStringLiteral("-o");
    QTest::newRow("export of neither a file nor a controller") << QStringList{"export", "-o", "x.csv"} << QString();
    QTest::newRow("export of a file with --port")
        << QStringList{"export", golden, "--port", port, "-o", "x.csv"} << QStringLiteral("--port");
    QTest::newRow("import without -o") << QStringList{"import", "x.csv"} << QStringLiteral("-o");
    QTest::newRow("import without a sheet") << QStringList{"import", "-o", "x.json"} << QString();
    QTest::newRow("import with --station") << QStringList{"import", "x.csv", "-o", "x.json", "--station", "2"}
                                           << QStringLiteral("--station");
    QTest::newRow("--base with export") << QStringList{"export", golden, "-o", "x.csv", "--base", golden}
                                        << QStringLiteral("--base");
    QTest::newRow("bind without --channels") << QStringList{"bind", "--port", port} << QStringLiteral("--channels");
    QTest::newRow("bind --channels 0-3") << QStringList{"bind", "--port", port, "--channels", "0-3"} << QStringLiteral("0-3");
    QTest::newRow("bind --channels 51") << QStringList{"bind", "--port", port, "--channels", "51"} << QStringLiteral("51");
    QTest::newRow("bind --replace of two channels")
        << QStringList{"bind", "--port", port, "--channels", "3,4", "--replace"} << QStringLiteral("--replace");
    QTest::newRow("probes with --channels") << QStringList{"probes", "--port", port, "--channels", "3"}
                                            << QStringLiteral("--channels");
    QTest::newRow("backup with --replace") << QStringList{"backup", "--port", port, "--replace"} << QStringLiteral("--replace");
    QTest::newRow("bind --json") << QStringList{"bind", "--port", port, "--channels", "3", "--json"} << QStringLiteral("--json");
}

void TestQv27ctl::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, quotes);
    const ProgramRun run = runCtl(arguments);
    QVERIFY2(run.exitCode == 2, said(run));
    QVERIFY2(run.err.startsWith(QLatin1String("qv27ctl: ")) && run.err.count(QLatin1Char('\n')) == 1, said(run));
    QVERIFY2(run.err.contains(quotes), said(run));
    QCOMPARE(run.out, QString());
}

void TestQv27ctl::negativeNumbersAreValues_data()
{
    // "PORT" stands for the simulator's port.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("reg");        // the register written, or -1
    QTest::addColumn<int>("value");      // what it holds afterwards, signed
    QTest::addColumn<QString>("quotes"); // what a refusal must quote

    QTest::newRow("set lower_limit -20") << QStringList{"set", "lower_limit", "-20", "--channel", "4", "--port", "PORT"}
                                         << 0 << 204 << -200 << QString();
    QTest::newRow("set correction -0.5, options first")
        << QStringList{"--port", "PORT", "--channel", "2", "set", "correction", "-0.5"} << 0 << 502 << -5 << QString();
    QTest::newRow("set correction -12.8, the least it takes")
        << QStringList{"set", "correction", "--channel", "3", "-12.8", "--port", "PORT"} << 0 << 503 << -128 << QString();
    QTest::newRow("set in Chinese") << QStringList{"set", "lower_limit", "-0.5", "--channel", "5", "--port", "PORT", "--lang", "zh"}
                                    << 0 << 205 << -5 << QString();
    QTest::newRow("-- still works") << QStringList{"set", "lower_limit", "--channel", "6", "--port", "PORT", "--", "-18.5"}
                                    << 0 << 206 << -185 << QString();
    QTest::newRow("set correction -13: its range") << QStringList{"set", "correction", "-13", "--channel", "1", "--port", "PORT"}
                                                   << 2 << -1 << 0 << QStringLiteral("-12.8 to 12.7");
    QTest::newRow("get --channel -1") << QStringList{"get", "upper_limit", "--channel", "-1", "--port", "PORT"}
                                      << 2 << -1 << 0 << QStringLiteral("--channel -1");
    QTest::newRow("backup --station -3") << QStringList{"backup", "--station", "-3", "--port", "PORT"}
                                         << 2 << -1 << 0 << QStringLiteral("--station");
    QTest::newRow("scan --stations -5") << QStringList{"scan", "--stations", "-5", "--port", "PORT"}
                                        << 2 << -1 << 0 << QStringLiteral("--stations");
    QTest::newRow("monitor --duration -5") << QStringList{"monitor", "--duration", "-5", "--port", "PORT"}
                                           << 2 << -1 << 0 << QStringLiteral("--duration");
    QTest::newRow("a number where no value goes") << QStringList{"backup", "-20", "--port", "PORT"}
                                                  << 2 << -1 << 0 << QStringLiteral("backup");
}

// A value with a minus sign is a value in every command, never a cluster
// of short options ("Unknown options: 2, 0").
void TestQv27ctl::negativeNumbersAreValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, reg);
    QFETCH(int, value);
    QFETCH(QString, quotes);

    Controller controller;
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^PORT$")), controller.port());
    const ProgramRun run = runCtl(arguments);
    QVERIFY2(run.exitCode == exitCode, said(run));
    QVERIFY2(!run.err.contains(QLatin1String("nknown option")) && !run.err.contains(QStringLiteral("未知选项")), said(run));
    QVERIFY2(run.err.contains(quotes), said(run));
    if (reg >= 0) {
        QCOMPARE(controller.requests.writes(), QStringList{QStringLiteral("write %1").arg(reg)});
        QCOMPARE(qint16(controller.sim.model().value(quint16(reg))), qint16(value));
    } else {
        QVERIFY(!controller.requests.wroteAny());
    }
}

void TestQv27ctl::outputIsNeverAnInput_data()
{
    // In a folder holding a.json (a backup), d.json (a design), s.csv (its
    // sheet), link.json (a symbolic link to a.json) and hard.json (a second
    // name of d.json).
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("quotes");

    QTest::newRow("report of a file over it") << QStringList{"report", "a.json", "-o", "a.json"} << QStringLiteral("a.json");
    QTest::newRow("report over its design") << QStringList{"report", "a.json", "--against", "d.json", "-o", "d.json"}
                                            << QStringLiteral("--against d.json");
    QTest::newRow("report over the design's second name")
        << QStringList{"report", "a.json", "--against", "d.json", "-o", "hard.json"} << QStringLiteral("--against d.json");
    QTest::newRow("export over its backup") << QStringList{"export", "a.json", "-o", "a.json"} << QStringLiteral("a.json");
    QTest::newRow("export through a link") << QStringList{"export", "link.json", "-o", "a.json"} << QStringLiteral("link.json");
    QTest::newRow("import over its sheet") << QStringList{"import", "s.csv", "-o", "./s.csv"} << QStringLiteral("s.csv");
    QTest::newRow("import over its base") << QStringList{"import", "s.csv", "--base", "d.json", "-o", "d.json"}
                                          << QStringLiteral("--base d.json");
    QTest::newRow("in Chinese") << QStringList{"export", "a.json", "-o", "a.json", "--lang", "zh"} << QStringLiteral("a.json");
}

// -o never replaces a file the same command reads: refused before anything
// is read or written, the file as it was.
void TestQv27ctl::outputIsNeverAnInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, quotes);

    QTemporaryDir dir;
    QVERIFY(QFile::copy(golden, dir.filePath("a.json")));
    QVERIFY(QFile::copy(golden, dir.filePath("d.json")));
    QFile sheet(dir.filePath("s.csv"));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write(backupCsv(loadBackupFile(golden).backup));
    sheet.close();
    QVERIFY(QFile::link(dir.filePath("a.json"), dir.filePath("link.json")));
    QVERIFY(::link(QFile::encodeName(dir.filePath("d.json")).constData(), QFile::encodeName(dir.filePath("hard.json")).constData()) == 0);
    const QByteArray before = readFile(dir.filePath("a.json")) + readFile(dir.filePath("d.json")) + readFile(dir.filePath("s.csv"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QV27CTL_PROGRAM), arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 2, qPrintable(err));
    QVERIFY2(err.startsWith(QLatin1String("qv27ctl: -o ")) && err.contains(quotes) && err.count(QLatin1Char('\n')) == 1,
             qPrintable(err));
    QCOMPARE(readFile(dir.filePath("a.json")) + readFile(dir.filePath("d.json")) + readFile(dir.filePath("s.csv")), before);
}

void TestQv27ctl::jsonOfOneStyle_data()
{
    // "PORT" stands for the simulator's port, station 1.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("keys"); // of the document, or of its first entry when it is an array
    QTest::addColumn<int>("exitCode");

    QTest::newRow("get") << QStringList{"get", "upper_limit", "--channel", "3", "--port", "PORT", "--json"}
                         << QStringList{"channel", "setting", "station", "unit", "value"} << 0;
    QTest::newRow("scan") << QStringList{"scan", "--stations", "1-2", "--port", "PORT", "--json", "--timeout", "100"}
                          << QStringList{"garbled", "lost_requests", "may_be_incomplete", "stations"} << 0;
    QTest::newRow("diff of a file and the controller")
        << QStringList{"diff", golden, "--port", "PORT", "--json"} << QStringList{"first", "second", "setting"} << 3;
    QTest::newRow("diff of two files") << QStringList{"diff", golden, "FACTORY", "--json"}
                                       << QStringList{"first", "second", "setting"} << 3;
}

// Every command's JSON is indented alike, or on one line with --compact,
// and a diff names its sides "first" and "second" whatever they are.
void TestQv27ctl::jsonOfOneStyle()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, keys);
    QFETCH(int, exitCode);

    Controller controller;
    QTemporaryDir dir;
    const QString factory = dir.filePath(QStringLiteral("factory.json"));
    ProgramRun run = runCtl({"backup", "--port", controller.port(), "-o", factory});
    QVERIFY2(run.exitCode == 0, said(run));
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^PORT$")), controller.port());
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FACTORY$")), factory);

    for (const bool compact : {false, true}) {
        run = runCtl(compact ? arguments + QStringList{"--compact"} : arguments);
        QVERIFY2(run.exitCode == exitCode, said(run));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, said(run));
        QCOMPARE(run.out, QString::fromUtf8(document.toJson(compact ? QJsonDocument::Compact : QJsonDocument::Indented))
                              + (compact ? QStringLiteral("\n") : QString()));
        const QJsonObject object = document.isArray() ? document.array().first().toObject() : document.object();
        QStringList found = object.keys();
        found.removeOne(QStringLiteral("channel"));
        keys.removeOne(QStringLiteral("channel"));
        QCOMPARE(found, keys);
    }
    if (arguments.first() == QLatin1String("scan")) {
        const QJsonObject station = QJsonDocument::fromJson(run.out.toUtf8())["stations"][0].toObject();
        QVERIFY2(station["response_ms"].isDouble(), said(run));
    }
}

void TestQv27ctl::findThroughAGateway()
{
    Simulator gateway({.stations = {5}, .tcp = true});
    QVERIFY2(gateway.isValid(), qPrintable(gateway.errorString()));
    ProgramRun run = runCtl({"find", "--port", gateway.slavePath(), "--json"});
    QVERIFY2(run.exitCode == 0, said(run));
    const QJsonObject found = QJsonDocument::fromJson(run.out.toUtf8())["controllers"][0].toObject();
    QCOMPARE(found["station"], QJsonValue(5));
    QCOMPARE(found["gateway"], QJsonValue(gateway.slavePath()));
    QVERIFY2(found["baud"].isNull(), said(run));

    // The gateway sets the rate: --bauds has nothing to choose.
    run = runCtl({"find", "--port", gateway.slavePath(), "--bauds", "9600"});
    QVERIFY2(run.exitCode == 2, said(run));
    QVERIFY2(run.err.contains(QLatin1String("--bauds")) && run.err.contains(gateway.slavePath()), said(run));
}

void TestQv27ctl::quietAndJsonForEveryCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // never 2: the options are taken

    const QString port = QStringLiteral("/dev/qv27-no-such-port");
    QTest::newRow("monitor --quiet") << QStringList{"monitor", "--port", port, "--quiet"} << 1;
    QTest::newRow("monitor --json --compact") << QStringList{"monitor", "--port", port, "--json", "--compact"} << 1;
    QTest::newRow("log --quiet") << QStringList{"log", "--quiet", "--since", "2000-01-01", "--station", "250"} << 0;
    QTest::newRow("import --quiet") << QStringList{"import", "/qv27-no-such.csv", "-o", "/qv27-no-such.json", "--quiet"} << 1;
    QTest::newRow("get --json --compact") << QStringList{"get", "channels", "--port", port, "--json", "--compact"} << 1;
}

void TestQv27ctl::quietAndJsonForEveryCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    const ProgramRun run = runCtl(arguments);
    QVERIFY2(run.exitCode == exitCode, said(run));

    // The help lists --json with every command that takes it.
    const ProgramRun help = runCtl({"--help"});
    static const QRegularExpression jsonLine(QStringLiteral("^ +--json +(.*)$"), QRegularExpression::MultilineOption);
    const QString commands = jsonLine.match(help.out).captured(1);
    for (const char *command : {"scan", "find", "diff", "get", "monitor"})
        QVERIFY2(commands.contains(QLatin1String(command)), qPrintable(help.out));
}

void TestQv27ctl::portThatDoesNotOpen()
{
    const ProgramRun run = runCtl({"backup", "--port", "/dev/qv27-no-such-port"});
    QVERIFY2(run.exitCode == 1, said(run));
    QVERIFY2(run.err.startsWith(QLatin1String("qv27ctl: cannot open port /dev/qv27-no-such-port: ")), said(run));
    QCOMPARE(run.out, QString());
}

namespace {

// The exchange log of child processes goes to a folder of the test's own.
class LogHome
{
public:
    explicit LogHome(const QString &path) : m_old(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", path.toUtf8()); }
    ~LogHome() { qputenv("XDG_DATA_HOME", m_old); }

private:
    QByteArray m_old;
};

QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void TestQv27ctl::exchangesOnRecord()
{
    QTemporaryDir home;
    LogHome logHome(home.path());
    Controller controller;
    const QString port = controller.port();

    // The log writes what an exchange meant in the program's language.
    ProgramRun run = runCtl({"set", "upper_limit", "37.5", "--channel", "3", "--port", port, "--lang", "zh"});
    QVERIFY2(run.exitCode == 0, said(run));
    run = runCtl({"get", "channels", "--port", port, "--no-log"});
    QVERIFY2(run.exitCode == 0, said(run));

    // The set read the channel, wrote it and read it back: three lines; the
    // get with --no-log none.
    run = runCtl({"log"});
    QVERIFY2(run.exitCode == 0, said(run));
    const QStringList all = lines(run.out);
    QCOMPARE(all.size(), 3);

    run = runCtl({"log", "--writes"});
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(lines(run.out).size(), 1);
    const QStringList fields = lines(run.out).first().split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 7);
    QVERIFY(QDateTime::fromString(fields[0], Qt::ISODateWithMs).isValid());
    QCOMPARE(fields[1], QStringLiteral("qv27ctl"));
    QCOMPARE(fields[2], port);
    QCOMPARE(fields[3], hex(sealed("010600670177")));
    QCOMPARE(fields[4], fields[3]);
    QCOMPARE(fields[6], QStringLiteral("设置通道 3 上限值 = 37.5"));

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const struct
    {
        QStringList arguments;
        int lines;
    } filters[] = {
        {{"log", "--station", "1"}, 3},
        {{"log", "--station", "2"}, 0},
        {{"log", "--station", "1", "--writes"}, 1},
        {{"log", "--since", today}, 3},
        {{"log", "--since", QDate::currentDate().addDays(1).toString(Qt::ISODate)}, 0},
    };
    for (const auto &filter : filters) {
        run = runCtl(filter.arguments);
        QVERIFY2(run.exitCode == 0, said(run));
        QCOMPARE(lines(run.out).size(), filter.lines);
    }
    run = runCtl({"log", "--since", "last week"});
    QCOMPARE(run.exitCode, 2);
    run = runCtl({"log", "--port", port});
    QCOMPARE(run.exitCode, 2);
}

void TestQv27ctl::unwritableLogToldOnce()
{
    // A file stands where the data folder should be: no log can be kept.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("home")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogHome logHome(blocker.fileName());
    Controller controller;

    const ProgramRun run =
        runCtl({"set", "upper_limit", "37.5", "--channel", "3", "--port", controller.port(), "--lang", "zh"});
    QVERIFY2(run.exitCode == 0, said(run));
    QCOMPARE(controller.sim.model().value(103), quint16(375));
    QCOMPARE(run.err.count(QStringLiteral("qv27ctl: ")), 1);
    QVERIFY2(run.err.contains(QStringLiteral("无法写入通信记录")), said(run));
}

QTEST_GUILESS_MAIN(TestQv27ctl)
#include "tst_qv27ctl.moc"
