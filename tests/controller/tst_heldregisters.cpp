// What an exchange tells about the controller's registers, and which
// controllers a session has heard: rows tagged by the request in hex.

#include "frames.h"
#include "heldregisters.h"
#include "stationsheard.h"

#include <QTest>

using Registers = QMap<quint16, quint16>;
using RegisterList = QList<quint16>;

namespace {

ExchangeResult exchange(const char *request, ExchangeResult::Status status, const char *reply = "")
{
    ExchangeResult result;
    result.request = sealed(request);
    result.status = status;
    if (*reply)
        result.reply = sealed(reply);
    return result;
}

} // namespace

class TestHeldRegisters : public QObject
{
    Q_OBJECT

private slots:
    void heldAfter_data();
    void heldAfter();
    void nothingLearned_data();
    void nothingLearned();
    void stationsHeard();
};

void TestHeldRegisters::heldAfter_data()
{
    QTest::addColumn<ExchangeResult>("result");
    QTest::addColumn<int>("station");
    QTest::addColumn<bool>("write");
    QTest::addColumn<Registers>("known");
    QTest::addColumn<RegisterList>("unknown");

    // Reads two registers from 0x6B = 107; the reply's byte count 04 covers 0x01F4 = 500 at 107
    // and 0xFFF6 at 108, both known.
    QTest::newRow("05 03 006B 0002: the reply's values")
        << exchange("05 03 006B 0002", ExchangeResult::Answered, "05 03 04 01F4 FFF6") << 5 << false
        << Registers{{107, 500}, {108, 0xFFF6}} << RegisterList{};
    // A single write of 0x0177 = 375 to 107 that is echoed back counts as held.
    QTest::newRow("01 06 006B 0177 echoed: held")
        << exchange("01 06 006B 0177", ExchangeResult::Answered, "01 06 006B 0177") << 1 << true
        << Registers{{107, 375}} << RegisterList{};
    // With no reply the write may have landed, so 107 is unknown rather than known.
    QTest::newRow("01 06 006B 0177 unanswered: may or may not")
        << exchange("01 06 006B 0177", ExchangeResult::NoReply) << 1 << true << Registers{} << RegisterList{107};
    // A block write to station 0: count 3 and byte count 06 put 0x0149 = 329 at 101, 102 and 103,
    // reported for station 0.
    QTest::newRow("00 10 0065 0003 echoed: every controller holds it")
        << exchange("00 10 0065 0003 06 0149 0149 0149", ExchangeResult::Answered, "00 10 0065 0003") << 0 << true
        << Registers{{101, 329}, {102, 329}, {103, 329}} << RegisterList{};
    // Both registers of an unanswered block write, 101 and 102, are unknown.
    QTest::newRow("01 10 0065 0002 unanswered")
        << exchange("01 10 0065 0002 04 0149 0149", ExchangeResult::NoReply) << 1 << true << Registers{}
        << RegisterList{101, 102};
}

void TestHeldRegisters::heldAfter()
{
    QFETCH(ExchangeResult, result);
    QFETCH(int, station);
    QFETCH(bool, write);
    QFETCH(Registers, known);
    QFETCH(RegisterList, unknown);
    const std::optional<HeldRegisters> held = heldRegisters(result);
    QVERIFY(held);
    QCOMPARE(int(held->station), station);
    QCOMPARE(held->write, write);
    QCOMPARE(held->known, known);
    QCOMPARE(held->unknown, unknown);
}

// Each row must yield no HeldRegisters: a read with no reply, an exception reply (function 0x86,
// code 02), a request never sent, a reply whose byte count 02 covers one of two registers, a block
// write claiming 9 registers and 0x12 = 18 bytes with only one value present, and function 05.
void TestHeldRegisters::nothingLearned_data()
{
    QTest::addColumn<ExchangeResult>("result");
    QTest::newRow("01 03 unanswered") << exchange("01 03 006B 0001", ExchangeResult::NoReply);
    QTest::newRow("01 06 refused 02") << exchange("01 06 006B 0177", ExchangeResult::Exception, "01 86 02");
    QTest::newRow("01 06 never sent") << exchange("01 06 006B 0177", ExchangeResult::Dropped);
    QTest::newRow("01 03 reply one register short")
        << exchange("01 03 006B 0002", ExchangeResult::Answered, "01 03 02 01F4");
    QTest::newRow("01 10 count past the frame") << exchange("01 10 0065 0009 12 0149", ExchangeResult::NoReply);
    QTest::newRow("01 05 another function") << exchange("01 05 0001 FF00", ExchangeResult::Answered, "01 05 0001 FF00");
}

void TestHeldRegisters::nothingLearned()
{
    QFETCH(ExchangeResult, result);
    QVERIFY(!heldRegisters(result));
}

// A reply to station 0 names no station and a NoReply adds none; an exception reply still counts
// its station as heard, and several() turns true at two distinct stations.
void TestHeldRegisters::stationsHeard()
{
    StationsHeard heard;
    heard.note(exchange("00 03 0001 0001", ExchangeResult::Answered, "00 03 02 0001"));
    QVERIFY(!heard.several()); // a reply to 0 names no one
    heard.note(exchange("03 03 0001 0001", ExchangeResult::Answered, "03 03 02 0003"));
    heard.note(exchange("09 03 0001 0001", ExchangeResult::NoReply));
    QCOMPARE(heard.stations(), QList<int>{3});
    QVERIFY(!heard.several());
    heard.note(exchange("07 03 0001 0001", ExchangeResult::Exception, "07 83 02"));
    QCOMPARE(heard.stations(), (QList<int>{3, 7}));
    QVERIFY(heard.several());

    // Bytes but no frame after a request to 0: several answered at once.
    StationsHeard collided;
    // Setting heardMs on a NoReply is what sets several() here, while stations() stays empty
    // because no frame names anyone.
    ExchangeResult garbled = exchange("00 03 0001 0001", ExchangeResult::NoReply);
    garbled.heardMs = 12;
    collided.note(garbled);
    QVERIFY(collided.several());
    QVERIFY(collided.stations().isEmpty());
}

QTEST_GUILESS_MAIN(TestHeldRegisters)
#include "tst_heldregisters.moc"
