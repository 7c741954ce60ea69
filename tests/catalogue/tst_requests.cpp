#include "catalogueline.h"
#include "crc.h"

#include <QLocale>
#include <QTest>

namespace {

using Texts = QMap<QString, QString>;

// The 109-byte ALL SET frame without its CRC: the head up to the byte
// count, then one register value fifty times.
QByteArray allSet(const char *head, const char *value)
{
    QByteArray frame = QByteArray::fromHex(head);
    const QByteArray word = QByteArray::fromHex(value);
    for (int i = 0; i < 50; ++i)
        frame += word;
    return frame;
}

// The line as every row starts: station address 7, channel 7 and 9600
// picked, the other fields as the window starts.
void prepare(CatalogueLine &line, const Texts &texts)
{
    line.fields.texts[QStringLiteral("localAddr")] = QStringLiteral("7");
    line.fields.select(QStringLiteral("T_ch"), 6, QStringLiteral("7"));
    line.fields.select(QStringLiteral("bt"), 5, QStringLiteral("9600"));
    for (auto it = texts.begin(); it != texts.end(); ++it)
        line.fields.texts[it.key()] = it.value();
}

const Texts ch12{{"T_ch", "12"}};
const Texts ch50{{"T_ch", "50"}};

} // namespace

class TestRequests : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(m_locale); }
    void frames_data();
    void frames();
    void typedStationReachesEveryRow_data();
    void typedStationReachesEveryRow();
    void selectionRequired_data();
    void selectionRequired();
    void refused_data();
    void refused();
    void groupedOrCommaText_data();
    void groupedOrCommaText();
    void unknownButton();

private:
    const QLocale m_locale;
};

void TestRequests::frames_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QByteArray>("frame"); // without its CRC
    QTest::addColumn<ReplyKind>("kind");

    auto row = [](const char *button, const Texts &texts, const QByteArray &frame, ReplyKind kind) {
        QString tag = QString::fromLatin1(frame.left(9).toHex(' ').toUpper());
        if (frame.size() > 9)
            tag += QStringLiteral(" ... (%1 bytes)").arg(frame.size() + 2);
        QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(button), tag)))
            << QString::fromLatin1(button) << texts << frame << kind;
    };
    auto hex = [](const char *h) { return QByteArray::fromHex(h); };

    row("Command9", {}, hex("07 03 0001 0001"), ReplyKind::DeviceAddress);
    row("Command10", {{"addrbok", "255"}}, hex("07 06 0001 00FF"), ReplyKind::None);
    row("Command10", {{"addrbok", "12.5"}}, hex("07 06 0001 000C"), ReplyKind::None);
    row("Command12", {}, hex("07 03 0006 0001"), ReplyKind::ChannelCount);
    row("Command11", {}, hex("07 06 0006 0006"), ReplyKind::None);
    row("Command2", {}, hex("07 03 0002 0001"), ReplyKind::UpdateTime);
    row("Command3", {}, hex("07 06 0002 000A"), ReplyKind::None);
    row("Command15", {}, hex("07 03 0003 0001"), ReplyKind::DeviceBaud);
    row("Command16", {}, hex("07 06 0003 0005"), ReplyKind::None);
    row("Command40", {}, hex("07 06 000C 0001"), ReplyKind::None);
    row("Command39", {}, hex("07 06 000C 0000"), ReplyKind::None);
    row("Command38", {}, hex("07 03 000C 0001"), ReplyKind::DisplaySwitch);
    row("Command18", {{"high", "12.5"}}, hex("07 06 006B 007D"), ReplyKind::None);
    row("Command18", {{"high", "-3276.85"}}, hex("07 06 006B 8000"), ReplyKind::None);
    row("Command19", {}, hex("07 03 006B 0001"), ReplyKind::UpperLimit);
    row("Command1", {{"high", "-3.5"}}, allSet("07 10 0065 0032 64", "FFDD"), ReplyKind::None);
    row("Command20", {{"low", "-5.5"}}, hex("07 06 00CF FFC9"), ReplyKind::None);
    row("Command21", {}, hex("07 03 00CF 0001"), ReplyKind::LowerLimit);
    row("Command4", {{"low", "0.05"}}, allSet("07 10 00C9 0032 64", "0000"), ReplyKind::None);
    row("Command22", {{"wucai", "-12.8"}, {"T_ch", "12"}}, hex("07 06 0200 FF80"), ReplyKind::None);
    row("Command23", ch50, hex("07 03 0226 0001"), ReplyKind::Correction);
    row("Command23", ch12, hex("07 03 0200 0001"), ReplyKind::Correction);
    row("Command7", {{"wucai", "12.7"}}, allSet("07 10 01F5 0032 64", "007F"), ReplyKind::None);
    row("Command24", {{"hightiam", "255"}}, hex("07 06 0133 00FF"), ReplyKind::None);
    row("Command25", {}, hex("07 03 0133 0001"), ReplyKind::UpperDelay);
    row("Command5", {{"hightiam", "1"}}, allSet("07 10 012D 0032 64", "0001"), ReplyKind::None);
    row("Command26", {{"lowtiam", "2.5"}}, hex("07 06 0197 0002"), ReplyKind::None);
    row("Command27", {}, hex("07 03 0197 0001"), ReplyKind::LowerDelay);
    row("Command6", {{"lowtiam", "3.5"}}, allSet("07 10 0191 0032 64", "0004"), ReplyKind::None);
    row("Command8", {}, hex("07 06 0007 0001"), ReplyKind::None);
    row("Command13", {}, hex("07 06 0007 0000"), ReplyKind::None);
    row("Command14", {}, hex("07 03 0007 0001"), ReplyKind::RelayMode);
    row("Command66", {}, hex("07 06 0014 0001"), ReplyKind::None);
    row("Command67", {}, hex("07 06 0014 0000"), ReplyKind::None);
    row("Command28", {}, hex("07 03 001E 0008"), ReplyKind::ProbeId);
    row("Command17",
        {{"idmun", "2"}, {"ID1", "28"}, {"ID2", "FF"}, {"ID3", "0"}, {"ID4", "1"},
         {"ID5", "2"}, {"ID6", "3"}, {"ID7", "4"}, {"ID8", "5"}},
        hex("07 10 03F8 0008 10 0028 00FF 0000 0001 0002 0003 0004 0005"), ReplyKind::None);
    row("Command17", {{"idmun", "8066"}, {"ID1", "1a"}},
        hex("07 10 FF F8 0008 10 001A 0000 0000 0000 0000 0000 0000 0000"), ReplyKind::None);
    row("Command29", {}, hex("07 03 03F0 0008"), ReplyKind::TableId);
    row("Command29", {{"blidn", "-125"}}, hex("07 03 0000 0008"), ReplyKind::TableId);
    row("Command31", {}, hex("07 03 000A 0001"), ReplyKind::EepromData);
    row("Command30", {{"EEPROMDATA", "40000"}}, hex("07 06 000A 9C40"), ReplyKind::None);
    row("Command33", {}, hex("07 06 0008 0001"), ReplyKind::None);
    row("Command32", {}, hex("07 06 0008 0000"), ReplyKind::None);
    row("Command35", {}, hex("07 06 000B 0000"), ReplyKind::None);
    row("Command34", {}, hex("07 06 000B 0001"), ReplyKind::None);
}

void TestRequests::frames()
{
    QFETCH(QString, button);
    QFETCH(Texts, texts);
    QFETCH(QByteArray, frame);
    QFETCH(ReplyKind, kind);

    CatalogueLine line;
    QVERIFY(line.open());
    prepare(line, texts);
    line.tx.setReplyKind(ReplyKind::TableId == kind ? ReplyKind::ProbeId : ReplyKind::TableId);

    QVERIFY(Catalogue::buttons().contains(button));
    QVERIFY(line.catalogue.press(button));

    frame += QByteArray(2, '\0');
    sealFrame(frame);
    QTRY_COMPARE(line.requests, frame);
    QCOMPARE(line.tx.replyKind(), kind);
    QVERIFY(line.fields.messages.isEmpty());
}

void TestRequests::typedStationReachesEveryRow_data()
{
    QTest::addColumn<QString>("button");

    // The buttons whose requests used to go to station 0 whatever was typed.
    for (const char *button : {"Command40", "Command39", "Command38", "Command18", "Command19", "Command1",
                               "Command20", "Command21", "Command4", "Command22", "Command23", "Command7",
                               "Command24", "Command25", "Command5", "Command26", "Command27", "Command6",
                               "Command8", "Command13", "Command14", "Command66", "Command67", "Command29"})
        QTest::newRow(button) << QString::fromLatin1(button);
}

void TestRequests::typedStationReachesEveryRow()
{
    QFETCH(QString, button);

    // With the box at 0, as the window starts, the request is byte for byte
    // what it always was; at 7 it is the same request to station 7.
    QByteArray sent[2];
    const char *stations[] = {"0", "7"};
    for (int i = 0; i < 2; ++i) {
        CatalogueLine line;
        QVERIFY(line.open());
        prepare(line, {{"localAddr", QString::fromLatin1(stations[i])}, {"hightiam", "10"}, {"lowtiam", "10"}});
        QVERIFY(line.catalogue.press(button));
        QTRY_VERIFY(line.requests.size() >= 8 && CheckCRC(line.requests, qint16(line.requests.size())));
        sent[i] = line.requests;
        QVERIFY(line.fields.messages.isEmpty());
    }
    QCOMPARE(quint8(sent[0][0]), quint8(0));
    QCOMPARE(quint8(sent[1][0]), quint8(7));
    QCOMPARE(sent[1].mid(1, sent[1].size() - 3), sent[0].mid(1, sent[0].size() - 3));
}

void TestRequests::selectionRequired_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("list");

    QTest::newRow("Command19 without a channel") << "Command19" << "T_ch";
    QTest::newRow("Command18 without a channel") << "Command18" << "T_ch";
    QTest::newRow("Command22 without a channel") << "Command22" << "T_ch";
    QTest::newRow("Command26 without a channel") << "Command26" << "T_ch";
    QTest::newRow("Command16 without a baud rate") << "Command16" << "bt";
}

void TestRequests::selectionRequired()
{
    QFETCH(QString, button);
    QFETCH(QString, list);

    CatalogueLine line;
    QVERIFY(line.open());
    prepare(line, {});
    // What the operator typed into the box does not count as a pick.
    line.fields.selections.remove(list);
    line.tx.setReplyKind(ReplyKind::ProbeId);

    QVERIFY(line.catalogue.press(button));
    QCOMPARE(line.fields.messages, QStringList{QStringLiteral("请先选择\r\n")});
    QCOMPARE(line.tx.replyKind(), ReplyKind::ProbeId);
    QCOMPARE(line.tx.monitorText(), QString());
    QTest::qWait(30);
    QCOMPARE(line.requests, QByteArray());

    // The ALL SET of the same group writes every channel and needs none.
    line.fields.selections.clear();
    QVERIFY(line.catalogue.press(QStringLiteral("Command1")));
    QCOMPARE(line.fields.messages.size(), 1);
    QTRY_COMPARE(line.requests.size(), 109);
}

void TestRequests::refused_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("range");

    QTest::newRow("localAddr 256") << "Command9" << Texts{{"localAddr", "256"}} << "站地址" << "0 到 255";
    QTest::newRow("localAddr empty") << "Command28" << Texts{{"localAddr", ""}} << "站地址" << "0 到 255";
    QTest::newRow("addrbok -1") << "Command10" << Texts{{"addrbok", "-1"}} << "通信地址设置" << "0 到 255";
    QTest::newRow("TCnx 255.5 rounds to 256") << "Command11" << Texts{{"TCnx", "255.5"}} << "通道数设置"
                                              << "0 到 255";
    QTest::newRow("XSTIM abc") << "Command3" << Texts{{"XSTIM", "abc"}} << "数据显示更新时间设置（0.1S）"
                               << "0 到 255";
    QTest::newRow("high 3276.75 rounds to 32768") << "Command18" << Texts{{"high", "3276.75"}}
                                                  << "上限值设置(可输入一个小数位)" << "-3276.8 到 3276.7";
    QTest::newRow("low 1e9 in ALL SET") << "Command4" << Texts{{"low", "1e9"}} << "下限值设置(可输入一个小数位)"
                                        << "-3276.8 到 3276.7";
    QTest::newRow("wucai 12,7 where a point is the separator")
        << "Command22" << Texts{{"wucai", "12,7"}} << "校正值设置(-12.8-12.7)" << "-12.8 到 12.7";
    // Delays and corrections take what their groups' captions document, as
    // the fourth tab does, though their registers would hold more.
    QTest::newRow("wucai 20") << "Command22" << Texts{{"wucai", "20"}} << "校正值设置(-12.8-12.7)"
                              << "请输入 -12.8 到 12.7 之间的数";
    QTest::newRow("wucai -12.86 rounds past -12.8")
        << "Command7" << Texts{{"wucai", "-12.86"}} << "校正值设置(-12.8-12.7)" << "-12.8 到 12.7";
    QTest::newRow("hightiam 300") << "Command24" << Texts{{"hightiam", "300"}} << "上限延迟时间设置(1-255 S)"
                                  << "请输入 1 到 255 之间的数";
    QTest::newRow("hightiam 0.4 rounds to 0") << "Command24" << Texts{{"hightiam", "0.4"}}
                                              << "上限延迟时间设置(1-255 S)" << "1 到 255";
    QTest::newRow("hightiam -5 in ALL SET") << "Command5" << Texts{{"hightiam", "-5"}} << "上限延迟时间设置(1-255 S)"
                                            << "1 到 255";
    QTest::newRow("lowtiam 32768 in ALL SET") << "Command6" << Texts{{"lowtiam", "32768"}}
                                              << "下限延迟时间设置(1-255 S)" << "1 到 255";
    QTest::newRow("EEPROMDATA -0.6 rounds to -1") << "Command30" << Texts{{"EEPROMDATA", "-0.6"}}
                                                  << "传感器内置EEPROM(0-65535)" << "0 到 65535";
    QTest::newRow("idmun 8067 starts past register 65535")
        << "Command17" << Texts{{"idmun", "8067"}} << "设置通道的传感器编号" << "-125 到 8066";
    QTest::newRow("blidn -126 starts below register 0") << "Command29" << Texts{{"blidn", "-126"}}
                                                        << "读取表内ID号" << "-125 到 8066";
    QTest::newRow("ID3 G1") << "Command17" << Texts{{"ID3", "G1"}} << "读取探头ID号" << "ID3 请输入 0 到 FF";
    QTest::newRow("ID8 100") << "Command17" << Texts{{"ID8", "100"}} << "读取探头ID号" << "ID8 请输入 0 到 FF";
    QTest::newRow("ID1 empty") << "Command17" << Texts{{"ID1", ""}} << "读取探头ID号" << "ID1 请输入 0 到 FF";
    QTest::newRow("channel text x") << "Command19" << Texts{{"T_ch", "x"}} << "上限值设置(可输入一个小数位)"
                                    << "通道号请输入 -100 到 65435";
    QTest::newRow("channel 65036 leaves the registers")
        << "Command23" << Texts{{"T_ch", "65036"}} << "校正值设置(-12.8-12.7)" << "通道号请输入 -500 到 65035";
}

void TestRequests::refused()
{
    QFETCH(QString, button);
    QFETCH(Texts, texts);
    QFETCH(QString, group);
    QFETCH(QString, range);

    CatalogueLine line;
    QVERIFY(line.open());
    prepare(line, texts);
    line.tx.setReplyKind(ReplyKind::ProbeId);

    QVERIFY(line.catalogue.press(button));
    QCOMPARE(line.fields.messages.size(), 1);
    const QString message = line.fields.messages.first();
    QVERIFY2(message.startsWith(group + QStringLiteral("：")), qPrintable(message));
    QVERIFY2(message.contains(range), qPrintable(message));
    QCOMPARE(line.tx.replyKind(), ReplyKind::ProbeId);
    QCOMPARE(line.tx.monitorText(), QString());
    QTest::qWait(30);
    QCOMPARE(line.requests, QByteArray());
}

void TestRequests::groupedOrCommaText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("message");

    const QString upperComma =
        QStringLiteral("上限值设置(可输入一个小数位)：小数点请用“.”而不是“,”，请输入 -3276.8 到 3276.7 之间的数");
    QTest::newRow("C: high 12,5") << "C" << "Command18" << Texts{{"high", "12,5"}} << upperComma;
    QTest::newRow("zh: high -3,5 in ALL SET") << "zh_CN" << "Command1" << Texts{{"high", "-3,5"}} << upperComma;
    QTest::newRow("en: high 1,250") << "en_US" << "Command18" << Texts{{"high", "1,250"}} << upperComma;
    QTest::newRow("en: EEPROMDATA 1,250")
        << "en_US" << "Command30" << Texts{{"EEPROMDATA", "1,250"}}
        << QStringLiteral("传感器内置EEPROM(0-65535)：小数点请用“.”而不是“,”，请输入 0 到 65535 之间的数");
    QTest::newRow("C: localAddr 1,5") << "C" << "Command9" << Texts{{"localAddr", "1,5"}}
                                      << QStringLiteral("站地址：小数点请用“.”而不是“,”，请输入 0 到 255 之间的数");
    QTest::newRow("zh: blidn 1,5")
        << "zh_CN" << "Command29" << Texts{{"blidn", "1,5"}}
        << QStringLiteral("读取表内ID号：小数点请用“.”而不是“,”，请输入 -125 到 8066 之间的数");
    QTest::newRow("C: lowtiam 1,250,0 is no number either")
        << "C" << "Command26" << Texts{{"lowtiam", "1,250,0"}}
        << QStringLiteral("下限延迟时间设置(1-255 S)：请输入 1 到 255 之间的数");
    QTest::newRow("de: high 1.250")
        << "de_DE" << "Command18" << Texts{{"high", "1.250"}}
        << QStringLiteral("上限值设置(可输入一个小数位)：请输入 -3276,8 到 3276,7 之间的数");
    QTest::newRow("de: EEPROMDATA 1.250")
        << "de_DE" << "Command30" << Texts{{"EEPROMDATA", "1.250"}}
        << QStringLiteral("传感器内置EEPROM(0-65535)：请输入 0 到 65535 之间的数");
}

void TestRequests::groupedOrCommaText()
{
    QFETCH(QString, locale);
    QFETCH(QString, button);
    QFETCH(Texts, texts);
    QFETCH(QString, message);
    QLocale::setDefault(QLocale(locale));

    CatalogueLine line;
    QVERIFY(line.open());
    prepare(line, texts);
    line.tx.setReplyKind(ReplyKind::ProbeId);

    QVERIFY(line.catalogue.press(button));
    QCOMPARE(line.fields.messages, QStringList{message});
    QCOMPARE(line.tx.replyKind(), ReplyKind::ProbeId);
    QCOMPARE(line.tx.monitorText(), QString());
    QTest::qWait(30);
    QCOMPARE(line.requests, QByteArray());
}

void TestRequests::unknownButton()
{
    CatalogueLine line;
    QVERIFY(line.open());
    line.tx.setReplyKind(ReplyKind::ProbeId);
    // 进入设置 and 退出设置 have no request behind them.
    QVERIFY(!line.catalogue.press(QStringLiteral("Command36")));
    QVERIFY(!line.catalogue.press(QStringLiteral("Command37")));
    QVERIFY(!line.catalogue.press(QStringLiteral("cmdOpenPort")));
    QCOMPARE(line.tx.replyKind(), ReplyKind::ProbeId);
    QVERIFY(line.fields.messages.isEmpty());
    QTest::qWait(30);
    QCOMPARE(line.requests, QByteArray());
}

QTEST_GUILESS_MAIN(TestRequests)
#include "tst_requests.moc"
