#include "controllermodel.h"
#include "frames.h"

#include <QTest>

namespace {

// A request and the reply it must get; an empty reply is silence.
struct Step
{
    QByteArray request;
    QByteArray reply;
};

Step step(const QByteArray &request, const QByteArray &reply)
{
    return {sealed(request), reply.isEmpty() ? QByteArray() : sealed(reply)};
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestControllerModel : public QObject
{
    Q_OBJECT

private slots:
    void exchanges_data();
    void exchanges();
};

void TestControllerModel::exchanges_data()
{
    QTest::addColumn<quint8>("station");
    QTest::addColumn<QList<Step>>("steps");

    // One request, one reply, at the factory station 1: tagged by the request.
    const auto single = [](const char *request, const QByteArray &reply) {
        QTest::newRow(request) << quint8(1) << QList<Step>{step(request, reply)};
    };

    // Factory values, read.
    single("01 03 00 01 00 03", "01 03 06 0001 000A 0005");
    single("01 03 00 06 00 03", "01 03 06 0006 0001 0001");
    single("01 03 00 0A 00 03", "01 03 06 000A 0001 0001");
    single("01 03 00 14 00 01", "01 03 02 0000");
    single("01 03 00 1E 00 08", "01 03 10 0028 00FF 004C 0060 0091 0016 0004 00B4");
    single("01 03 00 65 00 32", "01 03 64" + repeated("01F4", 50));
    single("01 03 00 C9 00 32", "01 03 64" + repeated("FF9C", 50));
    single("01 03 01 2D 00 32", "01 03 64" + repeated("000A", 50));
    single("01 03 01 91 00 32", "01 03 64" + repeated("000A", 50));
    single("01 03 01 F5 00 32", "01 03 64" + repeated("0000", 50));
    single("01 03 03 E8 00 7D", "01 03 FA" + repeated("0000", 125));
    single("01 03 05 78 00 08", "01 03 10" + repeated("0000", 8));
    single("00 03 00 0C 00 01", "00 03 02 0001");

    // Writes inside the documented ranges are echoed.
    single("01 06 00 01 00 FF", "01 06 00 01 00 FF");
    single("01 06 00 02 00 00", "01 06 00 02 00 00");
    single("01 06 00 03 00 0A", "01 06 00 03 00 0A");
    single("01 06 00 06 00 32", "01 06 00 06 00 32");
    single("01 06 00 0A FF FF", "01 06 00 0A FF FF");
    single("00 06 00 0C 00 00", "00 06 00 0C 00 00");
    single("01 06 00 65 80 00", "01 06 00 65 80 00");
    single("01 06 01 2D 00 FF", "01 06 01 2D 00 FF");
    single("01 06 01 F5 FF 80", "01 06 01 F5 FF 80");
    single("01 06 05 7F 00 FF", "01 06 05 7F 00 FF");

    // Standard exceptions: 01 unknown function, 02 outside the map, 03 a bad
    // count or a value outside the documented range.
    single("01 04 00 01 00 01", "01 84 01");
    single("01 03 00 00 00 01", "01 83 02");
    single("01 03 00 04 00 01", "01 83 02");
    single("01 03 00 08 00 05", "01 83 02");
    single("01 03 00 96 00 02", "01 83 02");
    single("01 03 05 80 00 01", "01 83 02");
    single("01 03 FF FF 00 02", "01 83 02");
    single("01 03 00 01 00 00", "01 83 03");
    single("01 03 03 E8 00 7E", "01 83 03");
    single("01 06 00 04 00 01", "01 86 02");
    single("01 06 00 1E 00 28", "01 86 02");
    single("01 06 00 02 01 00", "01 86 03");
    single("01 06 00 03 00 0B", "01 86 03");
    single("01 06 00 06 00 00", "01 86 03");
    single("01 06 00 06 00 33", "01 86 03");
    single("01 06 00 07 00 02", "01 86 03");
    single("01 06 01 2D 00 00", "01 86 03");
    single("01 06 01 2D 01 2C", "01 86 03");
    single("01 06 01 F5 FF 7F", "01 86 03");
    single("01 06 01 F5 00 80", "01 86 03");
    single("01 06 03 E8 01 00", "01 86 03");
    single("01 10 00 65 00 00 00", "01 90 03");
    single("01 10 00 65 00 02 03 000100", "01 90 03");
    single("01 10 00 96 00 02 04 0001 0001", "01 90 02");
    single("01 10 00 1E 00 01 02 0028", "01 90 02");

    // Silence: other stations, and frames whose CRC does not hold.
    single("02 03 00 01 00 01", "");
    single("F7 06 00 0C 00 00", "");
    QByteArray damaged = sealed("01 03 00 01 00 01");
    damaged[7] = char(damaged[7] ^ 0x01);
    QTest::newRow("01 03 00 01 00 01 D5 CB") << quint8(1) << QList<Step>{{damaged, {}}};
    QTest::newRow("01 03") << quint8(1) << QList<Step>{{QByteArray::fromHex("0103"), {}}};

    // Writes that stick, read back.
    QTest::newRow("07 03 00 01 00 01 at station 7") << quint8(7) << QList<Step>{step("07 03 00 01 00 01", "07 03 02 0007")};
    QTest::newRow("01 06 00 01 00 07: the new station answers, the old one not")
        << quint8(1)
        << QList<Step>{step("01 06 00 01 00 07", "01 06 00 01 00 07"), step("07 03 00 01 00 01", "07 03 02 0007"),
                       step("01 03 00 01 00 01", ""), step("00 03 00 01 00 01", "00 03 02 0007")};
    QTest::newRow("00 10 00 65 00 32 64 FFDD..: ALL SET upper limits -3.5")
        << quint8(1)
        << QList<Step>{step("00 10 00 65 00 32 64" + repeated("FFDD", 50), "00 10 00 65 00 32"),
                       step("00 03 00 65 00 32", "00 03 64" + repeated("FFDD", 50)),
                       step("00 03 00 C9 00 01", "00 03 02 FF9C")};
    QTest::newRow("01 10 03 F8 00 08 10 ..: ID table slot 2")
        << quint8(1)
        << QList<Step>{step("01 10 03 F8 00 08 10 0028 00FF 0000 0001 0002 0003 0004 0005", "01 10 03 F8 00 08"),
                       step("00 03 03 F8 00 08", "00 03 10 0028 00FF 0000 0001 0002 0003 0004 0005"),
                       step("00 03 03 F0 00 08", "00 03 10" + repeated("0000", 8))};
    QTest::newRow("01 10 01 2D 00 02 04 0005 0000: a block with a bad value stores nothing")
        << quint8(1)
        << QList<Step>{step("01 10 01 2D 00 02 04 0005 0000", "01 90 03"),
                       step("01 03 01 2D 00 02", "01 03 04 000A 000A")};
    QTest::newRow("00 06 02 00 00 7F: correction of channel 12")
        << quint8(1)
        << QList<Step>{step("00 06 02 00 00 7F", "00 06 02 00 00 7F"), step("01 03 01 FF 00 02", "01 03 04 0000 007F")};
}

void TestControllerModel::exchanges()
{
    QFETCH(quint8, station);
    QFETCH(QList<Step>, steps);

    ControllerModel model(station);
    for (const Step &s : steps) {
        const std::optional<QByteArray> reply = model.handle(s.request);
        QCOMPARE(hex(reply.value_or(QByteArray())), hex(s.reply));
    }
}

QTEST_GUILESS_MAIN(TestControllerModel)
#include "tst_controllermodel.moc"
