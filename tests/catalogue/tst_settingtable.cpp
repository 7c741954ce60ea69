#include "requesttable.h"
#include "settingtable.h"
#include "settingtext.h"

#include <QJsonValue>
#include <QLocale>
#include <QTest>

#include <algorithm>

namespace {

using Registers = QList<quint16>;

const Setting &setting(const char *key)
{
    const Setting *found = findSetting(QLatin1String(key));
    if (!found)
        qFatal("no setting %s", key);
    return *found;
}

// The register a read button of the window asks for, with this channel or
// slot picked.
quint16 buttonRegister(const char *button, int index)
{
    const Request *request = findRequest(QLatin1String(button));
    if (!request)
        qFatal("no button %s", button);
    switch (request->address.kind) {
    case Address::Fixed:
        return request->address.number;
    case Address::Channel:
    case Address::AllChannels:
        return quint16(request->address.number + index);
    case Address::TableSlot:
        return quint16(request->address.number + idByteCount * index);
    }
    return 0;
}

Registers words(std::initializer_list<quint16> values)
{
    return Registers(values);
}

Registers idBytes(const char *hexText)
{
    Registers regs;
    for (char byte : QByteArray::fromHex(hexText))
        regs.append(quint8(byte));
    return regs;
}

} // namespace

class TestSettingTable : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(m_locale); }
    void registers_data();
    void registers();
    void backupHoldsSettingsOnly();
    void values_data();
    void values();
    void registersOutsideTheRange_data();
    void registersOutsideTheRange();
    void refusedValues_data();
    void refusedValues();
    void typedValues_data();
    void typedValues();

private:
    const QLocale m_locale;
};

void TestSettingTable::registers_data()
{
    // The register numbers as the manual gives them, and the window's read
    // button for the same setting, which must agree.
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<Registers>("expected");
    QTest::addColumn<QString>("button");

    const auto row = [](const char *tag, const char *key, int index, Registers expected, const char *button) {
        QTest::newRow(tag) << QString::fromLatin1(key) << index << expected << QString::fromLatin1(button);
    };
    row("address: 1", "address", 0, {1}, "Command9");
    row("update_time: 2", "update_time", 0, {2}, "Command2");
    row("baud: 3", "baud", 0, {3}, "Command15");
    row("channels: 6", "channels", 0, {6}, "Command12");
    row("relay_mode: 7", "relay_mode", 0, {7}, "Command14");
    row("resolution: 8", "resolution", 0, {8}, "Command33");
    row("conversion: 11", "conversion", 0, {11}, "Command34");
    row("display: 12", "display", 0, {12}, "Command38");
    row("upper_limit ch 1: 101", "upper_limit", 1, {101}, "Command19");
    row("lower_limit ch 7: 207", "lower_limit", 7, {207}, "Command21");
    row("upper_delay ch 50: 350", "upper_delay", 50, {350}, "Command25");
    row("lower_delay ch 2: 402", "lower_delay", 2, {402}, "Command27");
    row("correction ch 12: 512 (02 00)", "correction", 12, {512}, "Command23");
    row("id_table slot 0: 1000-1007", "id_table", 0, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}, "Command29");
    row("id_table slot 1: 1008 (03 F0)", "id_table", 1, {1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015},
        "Command29");
    row("id_table slot 50: 1400-1407", "id_table", 50, {1400, 1401, 1402, 1403, 1404, 1405, 1406, 1407},
        "Command29");
}

void TestSettingTable::registers()
{
    QFETCH(QString, key);
    QFETCH(int, index);
    QFETCH(Registers, expected);
    QFETCH(QString, button);

    const Setting *found = findSetting(key);
    QVERIFY(found);
    QVERIFY(hasIndex(*found, index));
    QCOMPARE(settingRegisters(*found, index), expected);
    QCOMPARE(buttonRegister(qPrintable(button), index), expected.first());
    for (quint16 reg : expected)
        QCOMPARE(settingAt(reg), (SettingAt{found, index}));
}

void TestSettingTable::backupHoldsSettingsOnly()
{
    const Registers regs = backupRegisters();
    // 8 device settings, 5 x 50 channel settings, 51 slots of 8 registers.
    QCOMPARE(regs.size(), 8 + 5 * 50 + 51 * 8);
    QVERIFY(std::is_sorted(regs.begin(), regs.end()));
    QVERIFY(std::adjacent_find(regs.begin(), regs.end()) == regs.end());
    QCOMPARE(regs.first(), quint16(1));
    QCOMPARE(regs.last(), quint16(1407));
    // The probe's EEPROM, the relay test and the probe ID on the bus are
    // live readings and actions.
    for (quint16 live : {10, 20, 30, 37, 100, 151, 551, 999, 1408})
        QVERIFY2(!regs.contains(live) && !settingAt(live).isValid(), qPrintable(QString::number(live)));
    QVERIFY(!hasIndex(setting("upper_limit"), 0));
    QVERIFY(!hasIndex(setting("upper_limit"), 51));
    QVERIFY(hasIndex(setting("id_table"), 0));
    QVERIFY(!hasIndex(setting("id_table"), 51));
}

void TestSettingTable::values_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Registers>("regs");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");

    const auto row = [](const char *key, Registers regs, const QJsonValue &value, const char *text) {
        QString hexText;
        for (quint16 r : regs)
            hexText += QStringLiteral("%1 ").arg(r, 4, 16, QLatin1Char('0')).toUpper();
        QTest::newRow(qPrintable(QStringLiteral("%1 %2= %3").arg(QLatin1String(key), hexText, QLatin1String(text))))
            << QString::fromLatin1(key) << regs << value << QString::fromLatin1(text);
    };
    row("address", words({17}), 17, "17");
    row("update_time", words({25}), 25, "25");
    row("baud", words({0}), 300, "300");
    row("baud", words({5}), 9600, "9600");
    row("baud", words({8}), 43000, "43000");
    row("baud", words({10}), 115200, "115200");
    row("channels", words({50}), 50, "50");
    row("relay_mode", words({1}), QStringLiteral("auto"), "auto");
    row("relay_mode", words({0}), QStringLiteral("manual"), "manual");
    row("resolution", words({1}), 0.0625, "0.0625");
    row("resolution", words({0}), 0.1, "0.1");
    row("conversion", words({0}), QStringLiteral("time-shared"), "time-shared");
    row("display", words({1}), QStringLiteral("on"), "on");
    row("upper_limit", words({0x0177}), 37.5, "37.5");
    row("lower_limit", words({0xFF9C}), -10, "-10");
    row("lower_limit", words({0xFF9B}), -10.1, "-10.1");
    row("upper_limit", words({0x7FFF}), 3276.7, "3276.7");
    row("upper_limit", words({0x8000}), -3276.8, "-3276.8");
    row("correction", words({0xFFFB}), -0.5, "-0.5");
    row("correction", words({0xFF80}), -12.8, "-12.8");
    row("correction", words({0x007F}), 12.7, "12.7");
    row("upper_delay", words({1}), 1, "1");
    row("lower_delay", words({255}), 255, "255");
    row("id_table", idBytes("28FF4C609116049A"), QStringLiteral("28 FF 4C 60 91 16 04 9A"), "28 FF 4C 60 91 16 04 9A");
    row("id_table", idBytes("0000000000000000"), QStringLiteral("00 00 00 00 00 00 00 00"), "00 00 00 00 00 00 00 00");
}

void TestSettingTable::values()
{
    QFETCH(QString, key);
    QFETCH(Registers, regs);
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);

    const Setting &s = *findSetting(key);
    QCOMPARE(settingValue(s, regs).value_or(QJsonValue::Undefined), value);
    QCOMPARE(settingValueText(s, regs, ValueNotation::File).value_or(QString()), text);
    const SettingEncoding fromFile = encodeSetting(s, value);
    QVERIFY2(fromFile.ok(), qPrintable(fromFile.message));
    QCOMPARE(fromFile.registers, regs);
    const SettingReading typed = readSettingText({&s, firstIndex(s)}, text, ValueNotation::File);
    QVERIFY2(typed.ok(), qPrintable(typed.message));
    QCOMPARE(typed.registers, regs);
}

void TestSettingTable::registersOutsideTheRange_data()
{
    // What a controller should never hold: the file could not be read back.
    QTest::addColumn<QString>("key");
    QTest::addColumn<Registers>("regs");

    QTest::newRow("correction 0080 (12.8)") << "correction" << words({0x0080});
    QTest::newRow("correction FF7F (-12.9)") << "correction" << words({0xFF7F});
    QTest::newRow("upper_delay 0000") << "upper_delay" << words({0});
    QTest::newRow("lower_delay 0100") << "lower_delay" << words({256});
    QTest::newRow("channels 0000") << "channels" << words({0});
    QTest::newRow("channels 0033 (51)") << "channels" << words({51});
    QTest::newRow("baud 000B, past the list") << "baud" << words({11});
    QTest::newRow("relay_mode 0002") << "relay_mode" << words({2});
    QTest::newRow("address 0100") << "address" << words({256});
    QTest::newRow("id_table 0128 in the first register") << "id_table" << words({0x0128, 0, 0, 0, 0, 0, 0, 0});
}

void TestSettingTable::registersOutsideTheRange()
{
    QFETCH(QString, key);
    QFETCH(Registers, regs);
    QVERIFY(!settingValue(*findSetting(key), regs));
}

void TestSettingTable::refusedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<SettingEncoding::Problem>("problem");

    using P = SettingEncoding::Problem;
    const auto row = [](const char *tag, const char *key, const QJsonValue &value, P problem) {
        QTest::newRow(tag) << QString::fromLatin1(key) << value << problem;
    };
    row("upper_limit \"37.5\"", "upper_limit", QStringLiteral("37.5"), P::WrongType);
    row("upper_limit 37.55, finer than tenths", "upper_limit", 37.55, P::OutOfRange);
    row("upper_limit 3276.8", "upper_limit", 3276.8, P::OutOfRange);
    row("lower_limit -3276.9", "lower_limit", -3276.9, P::OutOfRange);
    row("upper_limit 1e300", "upper_limit", 1e300, P::OutOfRange);
    row("upper_limit null", "upper_limit", QJsonValue(), P::WrongType);
    row("correction 12.8", "correction", 12.8, P::OutOfRange);
    row("correction -12.9", "correction", -12.9, P::OutOfRange);
    row("upper_delay 0", "upper_delay", 0, P::OutOfRange);
    row("lower_delay 256", "lower_delay", 256, P::OutOfRange);
    row("upper_delay 1.5", "upper_delay", 1.5, P::OutOfRange);
    row("update_time -1", "update_time", -1, P::OutOfRange);
    row("update_time true", "update_time", true, P::WrongType);
    row("channels 0", "channels", 0, P::OutOfRange);
    row("channels 51", "channels", 51, P::OutOfRange);
    row("baud 14400, not in the list", "baud", 14400, P::OutOfRange);
    row("baud \"9600\"", "baud", QStringLiteral("9600"), P::WrongType);
    row("relay_mode \"Auto\"", "relay_mode", QStringLiteral("Auto"), P::OutOfRange);
    row("relay_mode 1", "relay_mode", 1, P::WrongType);
    row("display \"yes\"", "display", QStringLiteral("yes"), P::OutOfRange);
    row("resolution \"0.1\"", "resolution", QStringLiteral("0.1"), P::WrongType);
    row("resolution 0.5", "resolution", 0.5, P::OutOfRange);
    row("id_table without spaces", "id_table", QStringLiteral("28FF4C609116049A"), P::OutOfRange);
    row("id_table 7 bytes", "id_table", QStringLiteral("28 FF 4C 60 91 16 04"), P::OutOfRange);
    row("id_table 9 bytes", "id_table", QStringLiteral("28 FF 4C 60 91 16 04 9A 00"), P::OutOfRange);
    row("id_table GG", "id_table", QStringLiteral("GG FF 4C 60 91 16 04 9A"), P::OutOfRange);
    row("id_table 7", "id_table", 7, P::WrongType);
}

void TestSettingTable::refusedValues()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(SettingEncoding::Problem, problem);

    const SettingEncoding encoded = encodeSetting(*findSetting(key), value);
    QCOMPARE(encoded.problem, problem);
    QVERIFY(encoded.registers.isEmpty());
    QVERIFY(!encoded.message.isEmpty());
}

void TestSettingTable::typedValues_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Registers>("regs"); // empty: refused

    const auto row = [](const char *locale, const char *key, const char *text, Registers regs) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2 \"%3\"").arg(QLatin1String(locale), QLatin1String(key),
                                                                  QLatin1String(text))))
            << QString::fromLatin1(locale) << QString::fromLatin1(key) << QString::fromUtf8(text) << regs;
    };
    row("C", "upper_limit", " 37.5 ", words({375}));
    row("C", "lower_limit", "-0.5", words({0xFFFB}));
    row("de_DE", "upper_limit", "37.5", words({375}));
    row("de_DE", "upper_limit", "37,5", {});
    row("C", "upper_limit", "1,250", {});
    row("C", "upper_limit", "", {});
    row("C", "upper_limit", "abc", {});
    row("C", "upper_delay", "1e2", words({100}));
    row("C", "baud", "19200", words({6}));
    row("C", "baud", "19201", {});
    row("C", "resolution", "0.0625", words({1}));
    row("C", "relay_mode", "manual", words({0}));
    // Typed or from a sheet, a word in any case; "manuel" is no word.
    row("C", "relay_mode", "MANUAL", words({0}));
    row("C", "relay_mode", "Auto", words({1}));
    row("C", "relay_mode", "manuel", {});
    row("C", "id_table", "28 ff 4c 60 91 16 04 9a", idBytes("28FF4C609116049A"));
}

void TestSettingTable::typedValues()
{
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(Registers, regs);

    QLocale::setDefault(QLocale(locale));
    const Setting &setting = *findSetting(key);
    const SettingReading encoded = readSettingText({&setting, firstIndex(setting)}, text, ValueNotation::File);
    QCOMPARE(encoded.registers, regs);
    QCOMPARE(encoded.ok(), !regs.isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingTable)
#include "tst_settingtable.moc"
