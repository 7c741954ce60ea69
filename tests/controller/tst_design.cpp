// A design read from a backup file or a sheet, whole or partial, and the
// registers a bus is checked against: never a station's identity.

#include "controllervalues.h"
#include "design.h"

#include <QFile>
#include <QTest>

namespace {

// The whole backup of station 5: the last test reads it both by path and as raw bytes, and its
// values must equal nonFactoryValues(5).
const QString golden = QStringLiteral(QV27_TEST_DATA "/station-5.json");

// Reads the backup's bytes for readDesign; a file that cannot be opened stops the whole run with
// qFatal instead of failing one row.
QByteArray goldenBytes()
{
    QFile file(golden);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(golden));
    return file.readAll();
}

// The target a whole backup should yield. It takes the values by copy and drops the address
// (register 1) and the baud rate (register 3). Unless probes are in scope, it also drops the ID
// table's 408 registers, 1000 to 1407, eight to an ID, as the row with an ID maps its bytes to
// 1000-1007.
RegisterValues withoutIdentity(RegisterValues values, bool probes)
{
    values.remove(1);
    values.remove(3);
    if (!probes)
        for (quint16 reg = 1000; reg < 1000 + 51 * 8; ++reg)
            values.remove(reg);
    return values;
}

} // namespace

class TestDesign : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheFileHolds_data();
    void readsWhatTheFileHolds();
    void refusesABadFile_data();
    void refusesABadFile();
    void wholeBackupLeavesIdentityAside_data();
    void wholeBackupLeavesIdentityAside();
};

void TestDesign::readsWhatTheFileHolds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<RegisterValues>("values");
    QTest::addColumn<RegisterValues>("target");

    // Limits are kept in tenths as 16-bit two's complement: channel 1's 30.1 becomes 301 at
    // register 101 and its -0.3 becomes quint16(-3) = 65533 at 201; channel 2's go to 102 and 202.
    const RegisterValues limits{{101, 301}, {102, quint16(-25)}, {201, quint16(-3)}, {202, quint16(-50)}};
    QTest::newRow("sheet of channel limits")
        << QByteArray("channel,upper_limit,lower_limit\r\n1,30.1,-0.3\r\n2,-2.5,-5\r\n") << limits << limits;
    QTest::newRow("the same, semicolons and decimal commas, with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF" "channel;upper_limit;lower_limit\n1;30,1;-0,3\n2;-2,5;-5\n") << limits << limits;
    // The baud rate reads into register 3 and display off into register 12 as 0; the target keeps
    // register 12 alone.
    QTest::newRow("sheet of two device settings, the baud rate set aside")
        << QByteArray("key,value\r\nbaud,19200\r\ndisplay,off\r\n") << RegisterValues{{3, 6}, {12, 0}}
        << RegisterValues{{12, 0}};
    QTest::newRow("file of one channel's upper limit")
        << QByteArray(R"({"format": "qv27-backup", "version": 1, "channels": [{"channel": 3, "upper_limit": 50}]})")
        << RegisterValues{{103, 500}} << RegisterValues{{103, 500}};
    // The address goes to register 1, channel 7's delays to 307 and 407, and the ID's eight hex
    // bytes one to a register from 1000; the default target drops all but the delays.
    QTest::newRow("file of the address, delays and an ID: the delays alone are the target")
        << QByteArray(R"({"format": "qv27-backup", "version": 1, "station": 4, "device": {"address": 4},
                          "channels": [{"channel": 7, "upper_delay": 30, "lower_delay": 60}],
                          "id_table": [{"slot": 0, "id": "28 FF 4C 60 91 16 00 9A"}]})")
        << RegisterValues{{1, 4}, {307, 30}, {407, 60}, {1000, 0x28}, {1001, 0xFF}, {1002, 0x4C}, {1003, 0x60},
                          {1004, 0x91}, {1005, 0x16}, {1006, 0x00}, {1007, 0x9A}}
        << RegisterValues{{307, 30}, {407, 60}};
}

void TestDesign::readsWhatTheFileHolds()
{
    QFETCH(QByteArray, file);
    QFETCH(RegisterValues, values);
    QFETCH(RegisterValues, target);

    const DesignRead read = readDesign(file, QStringLiteral("design"));
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.design.values, values);
    QCOMPARE(designTarget(read.design), target);
}

// Each expected text is matched as a substring of the problem, so it pins the setting or value
// named, in whatever language the message uses.
void TestDesign::refusesABadFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("named"); // what the problem must name

    QTest::newRow("a correction of 20")
        << QByteArray(R"({"format": "qv27-backup", "version": 1, "channels": [{"channel": 3, "correction": 20}]})")
        << "通道 3 correction";
    QTest::newRow("a misspelt key")
        << QByteArray(R"({"format": "qv27-backup", "version": 1, "channels": [{"channel": 3, "uper_limit": 50}]})")
        << "uper_limit";
    QTest::newRow("channel 3 twice")
        << QByteArray(R"({"format": "qv27-backup", "version": 1, "channels": [{"channel": 3}, {"channel": 3}]})")
        << "channel 3";
    QTest::newRow("another program's JSON") << QByteArray(R"({"format": "other", "upper_limit": 50})") << "format";
    QTest::newRow("no settings at all") << QByteArray(R"({"format": "qv27-backup", "version": 1})") << "没有任何参数";
    QTest::newRow("sheet: channel 51") << QByteArray("channel,upper_limit\r\n51,30\r\n") << "51";
    QTest::newRow("sheet: an empty cell") << QByteArray("channel,upper_limit,lower_limit\r\n1,,-3\r\n") << "upper_limit";
    QTest::newRow("sheet: a delay of 0") << QByteArray("channel,upper_delay\r\n1,0\r\n") << "upper_delay";
}

void TestDesign::refusesABadFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, named);

    const DesignRead read = readDesign(file, QStringLiteral("design"));
    QVERIFY(!read.ok());
    QVERIFY2(read.problem.contains(named), qPrintable(read.problem));
    // A refusal carries no values, not even those read before the fault.
    QVERIFY(read.design.values.isEmpty());
}

void TestDesign::wholeBackupLeavesIdentityAside_data()
{
    QTest::addColumn<bool>("probes");
    QTest::addColumn<QStringList>("setAside");

    // Without probes the ID table is set aside with the address and baud rate; asking for probes
    // keeps it in the target.
    QTest::newRow("a bus") << false << QStringList{"address", "baud", "id_table"};
    QTest::newRow("probes asked for by name") << true << QStringList{"address", "baud"};
}

void TestDesign::wholeBackupLeavesIdentityAside()
{
    QFETCH(bool, probes);
    QFETCH(QStringList, setAside);

    const DesignRead read = loadDesign(golden);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    // The read holds every setting of the backup; the scope bears on the target and the set-aside
    // list.
    QCOMPARE(read.design.values, nonFactoryValues(5));
    const DesignScope scope{probes};
    QCOMPARE(designTarget(read.design, scope), withoutIdentity(nonFactoryValues(5), probes));
    QCOMPARE(setAsideSettings(read.design, scope), setAside);
    // Reading the same bytes under the file's path must give the same values as loading the file.
    QCOMPARE(readDesign(goldenBytes(), golden).design.values, read.design.values);
}

QTEST_GUILESS_MAIN(TestDesign)
#include "tst_design.moc"
