#include "catalogueline.h"
#include "monitortext.h"

#include <QTest>

// Whole round trips over the serial line: a button press, the frame on the
// wire, the controller's reply, and what the fields show afterwards.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void exceptionReplyChangesNothing_data();
    void exceptionReplyChangesNothing();
    void lateReplyUsesTheKindInForce();
};

void TestCatalogue::roundTrip_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("writes");

    QTest::newRow("Command38: 07 03 00 0C 00 01")
        << "Command38" << sealed("0703000C0001") << sealed("0703020001")
        << QStringList{"LEDOO=0x000000FF"};
    QTest::newRow("Command19: 07 03 00 6B 00 01, -12.8")
        << "Command19" << sealed("0703006B0001") << sealed("070302FF80") << QStringList{"high=-12.8"};
    QTest::newRow("Command28: 07 03 00 1E 00 08, eight IDs")
        << "Command28" << sealed("0703001E0008") << sealed("070310" "0028" "00FF" "0000" "0001" "0002" "0003" "0004" "0005")
        << QStringList{"ID1=28", "ID2=FF", "ID3=0", "ID4=1", "ID5=2", "ID6=3", "ID7=4", "ID8=5"};
    QTest::newRow("Command29: 07 03 03 F0 00 08, blid")
        << "Command29" << sealed("070303F00008") << sealed("070310" "0028" "00FF" "0000" "0001" "0002" "0003" "0004" "0005")
        << QStringList{"blid=28 FF 0 1 2 3 4 5 "};
    QTest::newRow("Command15: 07 03 00 03 00 01, 9600")
        << "Command15" << sealed("070300030001") << sealed("0703020005") << QStringList{"bt[5]"};
    QTest::newRow("Command10: 07 06 00 01 00 01, echo changes nothing")
        << "Command10" << sealed("070600010001") << sealed("070600010001") << QStringList{};
}

void TestCatalogue::roundTrip()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, writes);

    CatalogueLine line;
    QVERIFY(line.open());
    line.fields.texts[QStringLiteral("localAddr")] = QStringLiteral("7");
    line.fields.select(QStringLiteral("T_ch"), 6, QStringLiteral("7"));
    line.answers << answer;

    QVERIFY(line.catalogue.press(button));
    QVERIFY(line.tx.replyDone());
    QCOMPARE(line.requests, sent);
    QCOMPARE(line.fields.writes, writes);
    QCOMPARE(line.tx.monitorText(), sendLine(sent, sent.size()) + receiveLine(answer));
}

void TestCatalogue::exceptionReplyChangesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("words");

    QTest::newRow("Command23: 07 83 02") << "Command23" << sealed("078302") << "非法数据地址";
    QTest::newRow("Command28: 07 83 01") << "Command28" << sealed("078301") << "非法功能";
    QTest::newRow("Command38: 07 83 04") << "Command38" << sealed("078304") << "设备故障";
    QTest::newRow("Command15: 07 83 03") << "Command15" << sealed("078303") << "非法数据值";
}

void TestCatalogue::exceptionReplyChangesNothing()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, answer);
    QFETCH(QString, words);

    CatalogueLine line;
    QVERIFY(line.open());
    line.fields.texts[QStringLiteral("localAddr")] = QStringLiteral("7");
    line.fields.select(QStringLiteral("T_ch"), 6, QStringLiteral("7"));
    const FieldStore before = line.fields;
    line.answers << answer;

    QVERIFY(line.catalogue.press(button));
    QVERIFY(line.tx.replyDone());
    QCOMPARE(line.fields.writes, QStringList());
    QCOMPARE(line.fields.texts, before.texts);
    QCOMPARE(line.fields.selections, before.selections);
    const QStringList lines = line.tx.monitorText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1] + QStringLiteral("\r\n"), receiveLine(answer));
    QVERIFY2(lines[2].contains(words), qPrintable(lines[2]));
}

void TestCatalogue::lateReplyUsesTheKindInForce()
{
    // A reply that arrives after the wait is still decoded, under the kind
    // of the last request sent.
    CatalogueLine line;
    QVERIFY(line.open());
    QVERIFY(line.catalogue.press(QStringLiteral("Command31")));
    QVERIFY(!line.tx.replyDone());
    line.peer.write(sealed("000302FFFF"));
    QTRY_COMPARE(line.fields.writes, QStringList{"EEPROMDATA=65535"});
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
