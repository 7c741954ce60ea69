/*
 * Checks the frame checksum helpers and the monitor text built from frames. GetCRC is run on fixed
 * inputs and compared with expected low and high bytes. CheckCRC is run on whole frames, including
 * short, shifted and padded ones, and frames sealed by sealFrame are fed back to it. The send and
 * receive monitor lines are compared with exact text.
 */
#include "crc.h"
#include "monitortext.h"

#include <QRandomGenerator>
#include <QTest>

class TestCrc : public QObject
{
    Q_OBJECT

private slots:
    void getCrc_data();
    void getCrc();
    void checkCrc_data();
    void checkCrc();
    void trailingZerosKeepFrameValid();
    void monitorLines();
};

void TestCrc::getCrc_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("nums");
    QTest::addColumn<int>("crcl");
    QTest::addColumn<int>("crch");

    // In a sealed frame the low byte comes first: this row's D5 CA is the tail of the good frame
    // used in checkCrc_data.
    QTest::newRow("01 03 00 01 00 01") << QByteArray::fromHex("010300010001") << 6 << 0xD5 << 0xCA;
    QTest::newRow("00 06 00 0C 00 01") << QByteArray::fromHex("0006000C0001") << 6 << 0x89 << 0xD8;
    QTest::newRow("00 03 00 0C 00 01") << QByteArray::fromHex("0003000C0001") << 6 << 0x45 << 0xD8;
    QTest::newRow("check string 123456789") << QByteArray("123456789") << 9 << 0x37 << 0x4B;
    // Bytes past nums are ignored, so the FF FF tail leaves the first row's result unchanged.
    QTest::newRow("only the first Nums bytes") << QByteArray::fromHex("010300010001FFFF") << 6 << 0xD5 << 0xCA;
    // When no bytes are taken, whether the count is zero or negative, the result is FF FF.
    QTest::newRow("Nums 0") << QByteArray::fromHex("0102") << 0 << 0xFF << 0xFF;
    QTest::newRow("Nums negative") << QByteArray::fromHex("0102") << -4 << 0xFF << 0xFF;
}

void TestCrc::getCrc()
{
    QFETCH(QByteArray, data);
    QFETCH(int, nums);
    QFETCH(int, crcl);
    QFETCH(int, crch);
    quint8 low = 0, high = 0;
    GetCRC(data, qint16(nums), low, high);
    QCOMPARE(int(low), crcl);
    QCOMPARE(int(high), crch);
}

void TestCrc::checkCrc_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("valid");

    const QByteArray good = QByteArray::fromHex("010300010001D5CA");
    QByteArray oneByte = QByteArray::fromHex("01");
    quint8 l = 0, h = 0;
    // Builds the smallest frame that should pass: one data byte followed by its own low and high
    // CRC bytes.
    GetCRC(oneByte, 1, l, h);
    const QByteArray threeBytes = oneByte + char(l) + char(h);

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("1 byte") << QByteArray::fromHex("01") << false;
    // FF FF is what GetCRC gives for no data, yet a frame this short is still refused; three bytes
    // is the shortest frame that passes here.
    QTest::newRow("2 bytes FF FF") << QByteArray::fromHex("FFFF") << false;
    QTest::newRow("3 bytes, CRC of the first") << threeBytes << true;
    QTest::newRow("3 bytes, wrong CRC") << QByteArray::fromHex("010000") << false;
    QTest::newRow("01 03 00 01 00 01 D5 CA") << good << true;
    QTest::newRow("CRC bytes swapped") << QByteArray::fromHex("010300010001CAD5") << false;
    QTest::newRow("one data bit flipped") << QByteArray::fromHex("010300010003D5CA") << false;
    QTest::newRow("stray 00 before") << QByteArray(1, '\0') + good << false;
    QTest::newRow("stray FF before") << QByteArray(1, '\xFF') + good << false;
    // Zero bytes appended after a good frame keep it valid, while any other appended byte, or any
    // byte put in front, breaks it.
    QTest::newRow("one 00 after") << good + QByteArray(1, '\0') << true;
    QTest::newRow("five 00 after") << good + QByteArray(5, '\0') << true;
    QTest::newRow("one 01 after") << good + QByteArray(1, '\1') << false;
    QTest::newRow("one FF after") << good + QByteArray(1, '\xFF') << false;
}

void TestCrc::checkCrc()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, valid);
    QCOMPARE(CheckCRC(frame, qint16(frame.size())), valid);
}

void TestCrc::trailingZerosKeepFrameValid()
{
    // Every byte value after a valid frame breaks it, except 0x00.
    const QByteArray good = QByteArray::fromHex("0006000C000189D8");
    for (int b = 0; b < 256; ++b) {
        const QByteArray frame = good + char(b);
        QCOMPARE(CheckCRC(frame, qint16(frame.size())), b == 0);
    }
    // Sealing a random frame makes it check true.
    for (int i = 0; i < 200; ++i) {
        // Lengths run from 3 to 122 bytes, so the shortest matches the smallest frame CheckCRC
        // accepts.
        QByteArray frame(3 + QRandomGenerator::global()->bounded(120), '\0');
        for (auto &c : frame)
            c = char(QRandomGenerator::global()->bounded(256));
        sealFrame(frame);
        QVERIFY(CheckCRC(frame, qint16(frame.size())));
    }
}

void TestCrc::monitorLines()
{
    const QByteArray frame = QByteArray::fromHex("0003000C000145D8");
    // sendLine separates bytes with tabs and receiveLine with spaces; both put a separator after
    // every byte and end the line with CRLF.
    QCOMPARE(sendLine(frame, frame.size()),
             QStringLiteral("发送:\t00\t03\t00\t0C\t00\t01\t45\tD8\t\r\n"));
    QCOMPARE(receiveLine(QByteArray::fromHex("000302FF80")), QStringLiteral("接收: 00 03 02 FF 80 \r\n"));
    QCOMPARE(hexByteText(0x0C), QStringLiteral("0C"));
}

QTEST_GUILESS_MAIN(TestCrc)
#include "tst_crc.moc"
