#include "optiontext.h"

#include <QTest>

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

QTEST_GUILESS_MAIN(TestOptionText)
#include "tst_optiontext.moc"
