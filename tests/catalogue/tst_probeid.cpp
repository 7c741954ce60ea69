// A probe's ID in every notation it is written in, and what its bytes say of
// it: the CRC, the family, a reversed entry, an empty slot.

#include "probeid.h"

#include <QTest>

Q_DECLARE_METATYPE(ProbeIdState)

namespace {

// Bus order, as the registers hold it.
ProbeId id(const char *busOrder)
{
    const QByteArray bytes = QByteArray::fromHex(busOrder);
    ProbeId id;
    for (int k = 0; k < idByteCount; ++k)
        id.bytes[k] = quint8(bytes.at(k));
    return id;
}

} // namespace

class TestProbeId : public QObject
{
    Q_OBJECT

private slots:
    void notations_data();
    void notations();
    void notAnId_data();
    void notAnId();
    void state_data();
    void state();
    void family_data();
    void family();
    void registers();
};

void TestProbeId::notations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("busOrder");

    // One ROM written four ways: 28 FF 7C 5A 61 16 04 EE.
    const QString rom = QStringLiteral("28 FF 7C 5A 61 16 04 EE");
    QTest::newRow("bus order") << "28 FF 7C 5A 61 16 04 EE" << rom;
    QTest::newRow("bus order, no spaces") << "28FF7C5A611604EE" << rom;
    QTest::newRow("bus order, lower case, colons") << "28:ff:7c:5a:61:16:04:ee" << rom;
    QTest::newRow("bus order, one-digit bytes as the ID boxes show them")
        << "28 6D 1D 2D 0 0 0 EA" << "28 6D 1D 2D 00 00 00 EA";
    QTest::newRow("64-bit number") << "0xEE0416615A7CFF28" << rom;
    QTest::newRow("64-bit number, lower case") << "0Xee0416615a7cff28" << rom;
    QTest::newRow("64-bit number, leading zeros left out") << "0xEA0000002D1D6D28" << "28 6D 1D 2D 00 00 00 EA";
    QTest::newRow("Linux w1, CRC computed") << "28-0416615a7cff" << rom;
    QTest::newRow("Linux w1, DS1822") << "22-00000005b2b9" << "22 B9 B2 05 00 00 00 49";
    QTest::newRow("OWFS, CRC computed") << "28.FF7C5A611604" << rom;
    QTest::newRow("OWFS with its CRC") << "28.FF7C5A611604EE" << rom;
    QTest::newRow("OWFS with its CRC after a dot") << "10.4C4D55000800.D9" << "10 4C 4D 55 00 08 00 D9";
    QTest::newRow("OWFS with a wrong CRC keeps it") << "28.FF7C5A611604.EF" << "28 FF 7C 5A 61 16 04 EF";
    QTest::newRow("spaces around") << "  28 6D 1D 2D 00 00 00 EA \n" << "28 6D 1D 2D 00 00 00 EA";
}

void TestProbeId::notations()
{
    QFETCH(QString, text);
    QFETCH(QString, busOrder);

    QString why;
    const std::optional<ProbeId> parsed = parseProbeId(text, &why);
    QVERIFY2(parsed, qPrintable(why));
    QCOMPARE(probeIdText(*parsed), busOrder);
    QVERIFY(why.isEmpty());
}

void TestProbeId::notAnId_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("seven bytes") << "28 FF 7C 5A 61 16 04";
    QTest::newRow("nine bytes") << "28 FF 7C 5A 61 16 04 EE 00";
    QTest::newRow("a byte of three digits") << "28 FF 7C 5A 61 16 04 EEE";
    QTest::newRow("not hexadecimal") << "28 FF 7C 5A 61 16 04 EG";
    QTest::newRow("15 digits packed") << "28FF7C5A611604E";
    QTest::newRow("a number of 17 digits") << "0x1EE0416615A7CFF28";
    QTest::newRow("0x alone") << "0x";
    QTest::newRow("Linux serial too short") << "28-0416615a7c";
    QTest::newRow("OWFS serial too short") << "28.FF7C5A6116";
    QTest::newRow("a decimal number") << "17150020495380729640";
    QTest::newRow("full-width digits") << QStringLiteral("２８ ６Ｄ １Ｄ ２Ｄ ００ ００ ００ ＥＡ");
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("٢٨ 6D 1D 2D 00 00 00 EA");
    QTest::newRow("bytes with signs") << "+28 6D 1D 2D 00 00 00 EA";
    QTest::newRow("a Linux name with its CRC") << "28-0416615a7cffee";
    QTest::newRow("a long line") << QString(10000, QLatin1Char('F'));
}

void TestProbeId::notAnId()
{
    QFETCH(QString, text);

    QString why;
    QVERIFY(!parseProbeId(text, &why));
    // The message quotes the text and shows a notation that is taken.
    QVERIFY2(why.contains(text.trimmed()) && why.contains(QStringLiteral("28 FF 7C 5A 61 16 04 EE")), qPrintable(why.left(300)));
}

void TestProbeId::state_data()
{
    QTest::addColumn<QString>("busOrder");
    QTest::addColumn<ProbeIdState>("state");

    QTest::newRow("DS18B20") << "286D1D2D000000EA" << ProbeIdState::Good;
    QTest::newRow("DS1822") << "22B9B20500000049" << ProbeIdState::Good;
    QTest::newRow("DS18S20") << "104C4D55000800D9" << ProbeIdState::Good;
    QTest::newRow("DS18B20, long serial") << "28FF7C5A611604EE" << ProbeIdState::Good;
    QTest::newRow("family 02, good CRC") << "021CB801000000A2" << ProbeIdState::Good;
    QTest::newRow("one bit flipped in the serial") << "286D1D2D000001EA" << ProbeIdState::BadCrc;
    QTest::newRow("the CRC byte flipped") << "286D1D2D000000EB" << ProbeIdState::BadCrc;
    QTest::newRow("two bytes swapped") << "28FF5A7C611604EE" << ProbeIdState::BadCrc;
    QTest::newRow("byte-reversed") << "EE0416615A7CFF28" << ProbeIdState::Reversed;
    QTest::newRow("byte-reversed DS1822") << "49000000 05B2B922" << ProbeIdState::Reversed;
    QTest::newRow("all zeros passes the CRC, and is no probe") << "0000000000000000" << ProbeIdState::NoProbe;
    QTest::newRow("all FF") << "FFFFFFFFFFFFFFFF" << ProbeIdState::NoProbe;
    QTest::newRow("zeros but one") << "0000000000000001" << ProbeIdState::BadCrc;
}

void TestProbeId::state()
{
    QFETCH(QString, busOrder);
    QFETCH(ProbeIdState, state);

    const ProbeId probe = id(busOrder.remove(QLatin1Char(' ')).toLatin1());
    QCOMPARE(probeIdState(probe), state);
    QCOMPARE(isProbe(probe), state != ProbeIdState::NoProbe);
}

void TestProbeId::family_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("temperature");

    QTest::newRow("28") << 0x28 << "DS18B20" << true;
    QTest::newRow("10") << 0x10 << "DS18S20" << true;
    QTest::newRow("22") << 0x22 << "DS1822" << true;
    QTest::newRow("3B") << 0x3B << "DS1825" << true;
    QTest::newRow("42") << 0x42 << "DS28EA00" << true;
    QTest::newRow("02, a key") << 0x02 << "0x02" << false;
    QTest::newRow("01, a serial number") << 0x01 << "0x01" << false;
    QTest::newRow("AB") << 0xAB << "0xAB" << false;
}

void TestProbeId::family()
{
    QFETCH(int, family);
    QFETCH(QString, text);
    QFETCH(bool, temperature);

    QCOMPARE(probeFamilyText(quint8(family)), text);
    QCOMPARE(isTemperatureFamily(quint8(family)), temperature);
}

void TestProbeId::registers()
{
    // One byte in the low byte of each register; a high byte is no part of
    // the ID.
    const ProbeId probe = probeIdFromRegisters({0x0028, 0x016D, 0x001D, 0x002D, 0, 0, 0, 0x00EA});
    QCOMPARE(probeIdText(probe), QStringLiteral("28 6D 1D 2D 00 00 00 EA"));
    QCOMPARE(probeIdRegisters(probe), (QList<quint16>{0x28, 0x6D, 0x1D, 0x2D, 0, 0, 0, 0xEA}));
    // An independent CRC-8/MAXIM check value: "123456789" gives 0xA1.
    const QByteArray check("123456789");
    QCOMPARE(probeIdCrc(reinterpret_cast<const quint8 *>(check.constData()), check.size()), quint8(0xA1));
}

QTEST_GUILESS_MAIN(TestProbeId)
#include "tst_probeid.moc"
