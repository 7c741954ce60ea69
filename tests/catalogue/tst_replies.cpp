#include "crc.h"
#include "fieldstore.h"
#include "replydecoder.h"

#include <QLocale>
#include <QTest>

namespace {

// A reply as it is accepted: the bytes given in hex, then their CRC.
QByteArray reply(const char *hex)
{
    QByteArray frame = QByteArray::fromHex(hex) + QByteArray(2, '\0');
    sealFrame(frame);
    return frame;
}

const QStringList untouched;

} // namespace

class TestReplies : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(m_locale); }
    void decode_data();
    void decode();
    void shortFrames_data();
    void shortFrames();
    void wordValueKeepsTheLastSignedValue();

private:
    const QLocale m_locale;
};

void TestReplies::decode_data()
{
    QTest::addColumn<ReplyKind>("kind");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("writes");

    const QStringList ids{"ID1=28", "ID2=FF", "ID3=0", "ID4=1", "ID5=2", "ID6=3", "ID7=4", "ID8=5"};
    const char *eightIds = "000310" "0028" "00FF" "0000" "0001" "0002" "0003" "0004" "0005";

    QTest::newRow("None: 00 06 00 0C 00 01") << ReplyKind::None << reply("0006000C0001") << "C" << untouched;
    QTest::newRow("UpdateTime: 00 03 02 00 0A") << ReplyKind::UpdateTime << reply("000302000A") << "C"
                                                << QStringList{"XSTIM=10"};
    QTest::newRow("DeviceAddress: 00 03 02 12 FF, low byte only")
        << ReplyKind::DeviceAddress << reply("00030212FF") << "C" << QStringList{"addrbok=255"};
    QTest::newRow("ChannelCount: 00 03 02 00 00") << ReplyKind::ChannelCount << reply("0003020000") << "C"
                                                  << QStringList{"TCnx=0"};
    QTest::newRow("ProbeId: 8 registers") << ReplyKind::ProbeId << reply(eightIds) << "C" << ids;
    QTest::newRow("ProbeId: high bytes ignored")
        << ReplyKind::ProbeId << reply("000304" "AB1A" "CD0F") << "C" << QStringList{"ID1=1A", "ID2=F"};
    QTest::newRow("ProbeId: byte count 3 gives 1 register")
        << ReplyKind::ProbeId << reply("000303" "0028" "00") << "C" << QStringList{"ID1=28"};
    QTest::newRow("ProbeId: byte count 7 gives 3 registers")
        << ReplyKind::ProbeId << reply("000307" "0011" "0022" "0033" "00") << "C"
        << QStringList{"ID1=11", "ID2=22", "ID3=33"};
    QTest::newRow("ProbeId: 10 registers fill ID1 to ID8 only")
        << ReplyKind::ProbeId << reply("000314" "0001" "0002" "0003" "0004" "0005" "0006" "0007" "0008" "0009" "000A")
        << "C" << QStringList{"ID1=1", "ID2=2", "ID3=3", "ID4=4", "ID5=5", "ID6=6", "ID7=7", "ID8=8"};
    QTest::newRow("TableId: 28 FF 0 1 2 3 4 5 with its trailing space")
        << ReplyKind::TableId << reply(eightIds) << "C" << QStringList{"blid=28 FF 0 1 2 3 4 5 "};
    QTest::newRow("TableId: byte count 0 empties blid")
        << ReplyKind::TableId << reply("000300") << "C" << QStringList{"blid="};
    QTest::newRow("EepromData: 00 03 02 FF FF") << ReplyKind::EepromData << reply("000302FFFF") << "C"
                                                << QStringList{"EEPROMDATA=65535"};
    QTest::newRow("EepromData: 00 03 02 01 02") << ReplyKind::EepromData << reply("0003020102") << "C"
                                                << QStringList{"EEPROMDATA=258"};
    QTest::newRow("UpperLimit: FF 80 gives -12.8") << ReplyKind::UpperLimit << reply("000302FF80") << "C"
                                                   << QStringList{"high=-12.8"};
    QTest::newRow("UpperLimit: 00 7D gives 12.5") << ReplyKind::UpperLimit << reply("000302007D") << "C"
                                                  << QStringList{"high=12.5"};
    QTest::newRow("UpperLimit: 7F FF gives 3276.7") << ReplyKind::UpperLimit << reply("0003027FFF") << "C"
                                                    << QStringList{"high=3276.7"};
    QTest::newRow("LowerLimit: 00 78 gives 12") << ReplyKind::LowerLimit << reply("0003020078") << "C"
                                                << QStringList{"low=12"};
    QTest::newRow("LowerLimit: 00 05 gives 0.5") << ReplyKind::LowerLimit << reply("0003020005") << "C"
                                                 << QStringList{"low=0.5"};
    QTest::newRow("LowerLimit: FF FE gives -0.2") << ReplyKind::LowerLimit << reply("000302FFFE") << "C"
                                                  << QStringList{"low=-0.2"};
    QTest::newRow("LowerLimit: 80 00 gives -3276.8") << ReplyKind::LowerLimit << reply("0003028000") << "C"
                                                     << QStringList{"low=-3276.8"};
    QTest::newRow("Correction: 00 7F gives 12.7") << ReplyKind::Correction << reply("000302007F") << "C"
                                                  << QStringList{"wucai=12.7"};
    QTest::newRow("Correction: 00 00 gives 0") << ReplyKind::Correction << reply("0003020000") << "C"
                                               << QStringList{"wucai=0"};
    QTest::newRow("UpperDelay: 00 3C gives 60") << ReplyKind::UpperDelay << reply("000302003C") << "C"
                                                << QStringList{"hightiam=60"};
    QTest::newRow("LowerDelay: FF 80 gives -128") << ReplyKind::LowerDelay << reply("000302FF80") << "C"
                                                  << QStringList{"lowtiam=-128"};
    QTest::newRow("LowerDelay: 80 00 gives -32768") << ReplyKind::LowerDelay << reply("0003028000") << "C"
                                                    << QStringList{"lowtiam=-32768"};
    QTest::newRow("de: UpperLimit FF 80 gives -12,8") << ReplyKind::UpperLimit << reply("000302FF80") << "de_DE"
                                                      << QStringList{"high=-12,8"};
    QTest::newRow("de: Correction 7F FF gives 3276,7 ungrouped")
        << ReplyKind::Correction << reply("0003027FFF") << "de_DE" << QStringList{"wucai=3276,7"};
    QTest::newRow("de: UpperDelay 7F FF gives 32767 ungrouped")
        << ReplyKind::UpperDelay << reply("0003027FFF") << "de_DE" << QStringList{"hightiam=32767"};
    // ASCII digits and "-" whatever the locale's own: sv_SE and fi_FI write
    // U+2212, ar_EG and my_MM digits of their own.
    QTest::newRow("sv: UpperLimit FF 80 gives -12,8") << ReplyKind::UpperLimit << reply("000302FF80") << "sv_SE"
                                                      << QStringList{"high=-12,8"};
    QTest::newRow("fi: LowerDelay FF 80 gives -128") << ReplyKind::LowerDelay << reply("000302FF80") << "fi_FI"
                                                     << QStringList{"lowtiam=-128"};
    QTest::newRow("ar: Correction FF 80 gives -12٫8")
        << ReplyKind::Correction << reply("000302FF80") << "ar_EG" << QStringList{QStringLiteral("wucai=-12\u066B8")};
    QTest::newRow("ar: UpperDelay 00 3C gives 60") << ReplyKind::UpperDelay << reply("000302003C") << "ar_EG"
                                                   << QStringList{"hightiam=60"};
    QTest::newRow("my: LowerLimit 80 00 gives -3276.8") << ReplyKind::LowerLimit << reply("0003028000") << "my_MM"
                                                        << QStringList{"low=-3276.8"};
    QTest::newRow("ar: EepromData FF FF gives 65535") << ReplyKind::EepromData << reply("000302FFFF") << "ar_EG"
                                                      << QStringList{"EEPROMDATA=65535"};
    QTest::newRow("RelayMode: byte 1 is red") << ReplyKind::RelayMode << reply("0003020001") << "C"
                                              << QStringList{"rymode=0x000000FF"};
    QTest::newRow("DisplaySwitch: byte 0 is black") << ReplyKind::DisplaySwitch << reply("0003020100") << "C"
                                                    << QStringList{"LEDOO=0x00000000"};
    QTest::newRow("DisplaySwitch: byte 1 is red") << ReplyKind::DisplaySwitch << reply("0003020001") << "C"
                                                  << QStringList{"LEDOO=0x000000FF"};
    QTest::newRow("DisplaySwitch: byte FF x 255") << ReplyKind::DisplaySwitch << reply("00030200FF") << "C"
                                                  << QStringList{"LEDOO=0x0000FE01"};
    QTest::newRow("DeviceBaud: 5 picks 9600") << ReplyKind::DeviceBaud << reply("0003020005") << "C"
                                              << QStringList{"bt[5]"};
    QTest::newRow("DeviceBaud: 10 picks 115200") << ReplyKind::DeviceBaud << reply("000302000A") << "C"
                                                 << QStringList{"bt[10]"};
    QTest::newRow("DeviceBaud: 11 is past the list") << ReplyKind::DeviceBaud << reply("000302000B") << "C"
                                                     << untouched;
}

void TestReplies::decode()
{
    QFETCH(ReplyKind, kind);
    QFETCH(QByteArray, frame);
    QFETCH(QString, locale);
    QFETCH(QStringList, writes);

    QLocale::setDefault(QLocale(locale));
    FieldStore fields = FieldStore::window();
    ReplyDecoder decoder(fields);
    decoder.DecodeReply(kind, frame);
    QCOMPARE(fields.writes, writes);
}

void TestReplies::shortFrames_data()
{
    QTest::addColumn<ReplyKind>("kind");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QStringList>("writes");

    // 00 03 10 carries CRC 70 FC: a count of 16 bytes with none of them
    // there. Only the CRC's second byte sits at an offset the kind reads.
    QTest::newRow("ProbeId: 00 03 10 70 FC") << ReplyKind::ProbeId << QByteArray::fromHex("00031070FC")
                                             << QStringList{"ID1=FC"};
    QTest::newRow("TableId: 00 03 10 70 FC") << ReplyKind::TableId << QByteArray::fromHex("00031070FC")
                                             << QStringList{"blid=FC "};
    // 00 03 with CRC 41 B1 ends before index 4.
    QTest::newRow("UpdateTime: 00 03 41 B1") << ReplyKind::UpdateTime << QByteArray::fromHex("000341B1")
                                             << untouched;
    QTest::newRow("EepromData: 00 03 41 B1") << ReplyKind::EepromData << QByteArray::fromHex("000341B1")
                                             << untouched;
    QTest::newRow("UpperLimit: 00 03 41 B1") << ReplyKind::UpperLimit << QByteArray::fromHex("000341B1")
                                             << untouched;
    QTest::newRow("DisplaySwitch: 00 03 41 B1") << ReplyKind::DisplaySwitch << QByteArray::fromHex("000341B1")
                                                << untouched;
    QTest::newRow("DeviceBaud: 00 03 41 B1") << ReplyKind::DeviceBaud << QByteArray::fromHex("000341B1")
                                             << untouched;
}

void TestReplies::shortFrames()
{
    QFETCH(ReplyKind, kind);
    QFETCH(QByteArray, frame);
    QFETCH(QStringList, writes);

    QVERIFY(CheckCRC(frame, qint16(frame.size())));
    FieldStore fields = FieldStore::window();
    ReplyDecoder decoder(fields);
    decoder.DecodeReply(kind, frame);
    QCOMPARE(fields.writes, writes);
}

void TestReplies::wordValueKeepsTheLastSignedValue()
{
    FieldStore fields = FieldStore::window();
    ReplyDecoder decoder(fields);
    decoder.DecodeReply(ReplyKind::UpperLimit, reply("000302FF80"));
    QCOMPARE(decoder.wordValue(), -128.0f);
    decoder.DecodeReply(ReplyKind::EepromData, reply("0003020102"));
    QCOMPARE(decoder.wordValue(), -128.0f);
    decoder.DecodeReply(ReplyKind::UpperDelay, reply("000302003C"));
    QCOMPARE(decoder.wordValue(), 60.0f);
}

QTEST_GUILESS_MAIN(TestReplies)
#include "tst_replies.moc"
