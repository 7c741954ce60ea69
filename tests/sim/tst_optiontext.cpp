#include "frames.h"
#include "optiontext.h"
#include "simcommandline.h"

#include <QTest>

Q_DECLARE_METATYPE(Faults)

class TestOptionText : public QObject
{
    Q_OBJECT

private slots:
    void stationLists_data();
    void stationLists();
    void badStationLists_data();
    void badStationLists();
    void listenAddresses_data();
    void listenAddresses();
    void badListenAddresses_data();
    void badListenAddresses();
    void requestLists_data();
    void requestLists();
    void badRequestLists_data();
    void badRequestLists();
    void hexBytes_data();
    void hexBytes();
    void badHexBytes_data();
    void badHexBytes();
    void faultOptions_data();
    void faultOptions();
    void badOptions_data();
    void badOptions();
};

void TestOptionText::stationLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<quint8>>("stations");

    QTest::newRow("1") << "1" << QList<quint8>{1};
    QTest::newRow("1,4,7-12") << "1,4,7-12" << QList<quint8>{1, 4, 7, 8, 9, 10, 11, 12};
    QTest::newRow("9,2: the order given") << "9,2" << QList<quint8>{9, 2};
    QTest::newRow("0 and 255") << "0,255" << QList<quint8>{0, 255};
    QTest::newRow("5-5") << "5-5" << QList<quint8>{5};
    QTest::newRow(" 1 , 3 - 4 ") << " 1 , 3 - 4 " << QList<quint8>{1, 3, 4};
    QTest::newRow("007") << "007" << QList<quint8>{7};
}

void TestOptionText::stationLists()
{
    QFETCH(QString, text);
    QFETCH(QList<quint8>, stations);

    QString error;
    QCOMPARE(readStationList(text, &error), stations);
    QCOMPARE(error, QString());
}

void TestOptionText::badStationLists_data()
{
    QTest::addColumn<QString>("text");

    for (const char *text : {"", "1,", ",1", "1,,2", "x", "-1", "1-", "1-2-3", "+1", "0x10", "1.5", "256", "1-256",
                             "99999", "12-7", "1,1", "1-5,3", "4,1-9"})
        QTest::newRow(*text ? text : "(empty)") << QString::fromLatin1(text);
}

void TestOptionText::badStationLists()
{
    QFETCH(QString, text);

    QString error;
    QCOMPARE(readStationList(text, &error), QList<quint8>());
    QVERIFY(!error.isEmpty());
}

void TestOptionText::listenAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QHostAddress>("address");
    QTest::addColumn<quint16>("port");

    QTest::newRow("1502") << "1502" << QHostAddress(QHostAddress::LocalHost) << quint16(1502);
    QTest::newRow("0") << "0" << QHostAddress(QHostAddress::LocalHost) << quint16(0);
    QTest::newRow("65535") << "65535" << QHostAddress(QHostAddress::LocalHost) << quint16(65535);
    QTest::newRow("0.0.0.0:502") << "0.0.0.0:502" << QHostAddress(QHostAddress::AnyIPv4) << quint16(502);
    QTest::newRow("127.0.0.2:1") << "127.0.0.2:1" << QHostAddress(QStringLiteral("127.0.0.2")) << quint16(1);
    QTest::newRow("[::1]:1502") << "[::1]:1502" << QHostAddress(QHostAddress::LocalHostIPv6) << quint16(1502);
    QTest::newRow("[::]:0") << "[::]:0" << QHostAddress(QHostAddress::AnyIPv6) << quint16(0);
}

void TestOptionText::listenAddresses()
{
    QFETCH(QString, text);
    QFETCH(QHostAddress, address);
    QFETCH(quint16, port);

    QHostAddress gotAddress;
    quint16 gotPort = 1;
    QString error;
    QVERIFY2(readListenAddress(text, &gotAddress, &gotPort, &error), qPrintable(error));
    QCOMPARE(gotAddress, address);
    QCOMPARE(gotPort, port);
}

void TestOptionText::badListenAddresses_data()
{
    QTest::addColumn<QString>("text");

    for (const char *text : {"", ":", "65536", "-1", "+5", "port", "1502:", ":1502", "localhost:1502",
                             "300.0.0.1:1502", "::1:1502", "::1", "[::1]", "[::1]1502", "[::1:1502", "[]:1502",
                             "1.2.3.4:99999"})
        QTest::newRow(*text ? text : "(empty)") << QString::fromLatin1(text);
}

void TestOptionText::badListenAddresses()
{
    QFETCH(QString, text);

    QHostAddress address;
    quint16 port = 0;
    QString error;
    QVERIFY(!readListenAddress(text, &address, &port, &error));
    QVERIFY(!error.isEmpty());
}

void TestOptionText::requestLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSet<int>>("requests");

    QSet<int> hundredThousand;
    for (int i = 1; i <= 100000; ++i)
        hundredThousand.insert(i);

    QTest::newRow("5") << "5" << QSet<int>{5};
    QTest::newRow("3,7-9") << "3,7-9" << QSet<int>{3, 7, 8, 9};
    QTest::newRow(" 4 , 1 - 2 ") << " 4 , 1 - 2 " << QSet<int>{1, 2, 4};
    QTest::newRow("5,5: once") << "5,5" << QSet<int>{5};
    QTest::newRow("1-3,2-4") << "1-3,2-4" << QSet<int>{1, 2, 3, 4};
    QTest::newRow("0007") << "0007" << QSet<int>{7};
    QTest::newRow("1000000000") << "1000000000" << QSet<int>{1000000000};
    QTest::newRow("1-100000") << "1-100000" << hundredThousand;
}

void TestOptionText::requestLists()
{
    QFETCH(QString, text);
    QFETCH(QSet<int>, requests);

    QString error;
    QCOMPARE(readRequestList(text, &error), std::optional(requests));
    QCOMPARE(error, QString());
}

void TestOptionText::badRequestLists_data()
{
    QTest::addColumn<QString>("text");

    for (const char *text : {"", "0", "0-3", "x", "3,", ",3", "1,,2", "-1", "1-", "1-2-3", "+1", "1.5", "0x10", "9-7",
                             "1000000001", "99999999999999999999", "1-100001", "1-50000,50001-100001",
                             "1-100000,1"})
        QTest::newRow(*text ? text : "(empty)") << QString::fromLatin1(text);
}

void TestOptionText::badRequestLists()
{
    QFETCH(QString, text);

    QString error;
    QVERIFY(!readRequestList(text, &error));
    QVERIFY(!error.isEmpty());
}

void TestOptionText::hexBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("FF") << "FF" << QByteArray("\xFF", 1);
    QTest::newRow("00") << "00" << QByteArray(1, '\0');
    QTest::newRow("55aa") << "55aa" << QByteArray("\x55\xAA", 2);
    QTest::newRow("4096 bytes") << QString(QStringLiteral("A5").repeated(4096)) << QByteArray(4096, char(0xA5));
}

void TestOptionText::hexBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QString error;
    QCOMPARE(readHexBytes(text, &error), std::optional(bytes));
    QCOMPARE(error, QString());
}

void TestOptionText::badHexBytes_data()
{
    QTest::addColumn<QString>("text");

    for (const char *text : {"", "F", "FFF", "5G", "55 AA", " FF", "0xFF", "FF,00", "\xFF"})
        QTest::newRow(*text ? text : "(empty)") << QString::fromLatin1(text);
    QTest::newRow("4097 bytes") << QStringLiteral("A5").repeated(4097);
}

void TestOptionText::badHexBytes()
{
    QFETCH(QString, text);

    QString error;
    QVERIFY(!readHexBytes(text, &error));
    QVERIFY(!error.isEmpty());
}

namespace {

// qv27-sim's options as the program reads them, from its command line.
std::optional<SimulatorOptions> readArguments(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.addOptions(simulatorOptions());
    if (!parser.parse(QStringList{QStringLiteral("qv27-sim")} + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    return readSimulatorOptions(parser, error);
}

} // namespace

void TestOptionText::faultOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Faults>("faults");

    QTest::newRow("none: a well-behaved controller") << QStringList{} << Faults{};
    QTest::newRow("--after FF") << QStringList{"--after", "FF"} << Faults{.trailingBytes = QByteArray("\xFF", 1)};
    QTest::newRow("--stray 00 --after FF --zeros 2")
        << QStringList{"--stray", "00", "--after", "FF", "--zeros", "2"}
        << Faults{.strayBytes = QByteArray(1, '\0'), .trailingBytes = QByteArray("\xFF", 1), .trailingZeros = 2};
    QTest::newRow("--duplicate 20 --only 4 --lose 5")
        << QStringList{"--duplicate", "20", "--only", "4", "--lose", "5"}
        << Faults{.duplicateAfterMs = 20, .only = {4}, .lose = {5}};
    QTest::newRow("--unapplied 1 --duplicate 20 --only 2 --lose 3")
        << QStringList{"--unapplied", "1", "--duplicate", "20", "--only", "2", "--lose", "3"}
        << Faults{.duplicateAfterMs = 20, .only = {2}, .lose = {3}, .unappliedWrites = {1}};
    QTest::newRow("--station 1-3 --lose 4,8,12-13")
        << QStringList{"--station", "1-3", "--lose", "4,8,12-13"} << Faults{.lose = {4, 8, 12, 13}};
    QTest::newRow("--delay 40 --only-station 1") << QStringList{"--delay", "40", "--only-station", "1"}
                                                 << Faults{.delayMs = 40, .onlyStations = {1}};
    QTest::newRow("--bad-crc --only-station 0,2-3")
        << QStringList{"--bad-crc", "--only-station", "0,2-3"} << Faults{.badCrc = true, .onlyStations = {0, 2, 3}};
    QTest::newRow("--strict --baud 115200") << QStringList{"--strict", "--baud", "115200"} << Faults{.strict = true};
}

void TestOptionText::faultOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(Faults, faults);

    QString error;
    const std::optional<SimulatorOptions> options = readArguments(arguments, &error);
    QVERIFY2(options, qPrintable(error));
    const Faults &got = options->faults;
    QCOMPARE(hex(got.strayBytes), hex(faults.strayBytes));
    QCOMPARE(hex(got.trailingBytes), hex(faults.trailingBytes));
    QCOMPARE(got.trailingZeros, faults.trailingZeros);
    QCOMPARE(got.delayMs, faults.delayMs);
    QCOMPARE(got.badCrc, faults.badCrc);
    QCOMPARE(got.duplicateAfterMs, faults.duplicateAfterMs);
    QCOMPARE(got.only, faults.only);
    QCOMPARE(got.onlyStations, faults.onlyStations);
    QCOMPARE(got.lose, faults.lose);
    QCOMPARE(got.unappliedWrites, faults.unappliedWrites);
    QCOMPARE(got.strict, faults.strict);
    QVERIFY(got == faults); // and every other fault as it should be
}

void TestOptionText::badOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("option"); // the one the message names

    QTest::newRow("--lose 0") << QStringList{"--lose", "0"} << "--lose";
    QTest::newRow("--lose 5-3") << QStringList{"--lose", "5-3"} << "--lose";
    QTest::newRow("--lose all") << QStringList{"--lose", "all"} << "--lose";
    QTest::newRow("--unapplied 1-100001") << QStringList{"--unapplied", "1-100001"} << "--unapplied";
    QTest::newRow("--unapplied (empty)") << QStringList{"--unapplied", ""} << "--unapplied";
    QTest::newRow("--only 3,") << QStringList{"--only", "3,"} << "--only";
    QTest::newRow("--after F") << QStringList{"--after", "F"} << "--after";
    QTest::newRow("--after '55 AA'") << QStringList{"--after", "55 AA"} << "--after";
    QTest::newRow("--after (empty)") << QStringList{"--after", ""} << "--after";
    QTest::newRow("--stray 0x55") << QStringList{"--stray", "0x55"} << "--stray";
    QTest::newRow("--only-station 256") << QStringList{"--only-station", "256"} << "--only-station";
    QTest::newRow("--only-station 1,1") << QStringList{"--only-station", "1,1"} << "--only-station";
    QTest::newRow("a bad --lose after a good --after")
        << QStringList{"--after", "FF", "--lose", "x"} << "--lose";
    QTest::newRow("--duplicate -1") << QStringList{"--duplicate", "-1"} << "--duplicate";
}

void TestOptionText::badOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, option);

    QString error;
    QCOMPARE(readArguments(arguments, &error).has_value(), false);
    QVERIFY2(error.startsWith(option), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestOptionText)
#include "tst_optiontext.moc"
