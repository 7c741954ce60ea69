#include "language.h"
#include "settingtext.h"
#include "settingtexts.h"

#include <QLocale>
#include <QTest>

// The text layer on its own: every row of the shared table written in each
// notation and language, and read back to the same registers.
class TestSettingText : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void writtenAndReadBack_data();
    void writtenAndReadBack();
    void operatorReading_data();
    void operatorReading();
    void refusals_data();
    void refusals();
    void outsideTheRangeAndMissing();
};

void TestSettingText::cleanup()
{
    useLanguage(Language::Chinese);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void TestSettingText::writtenAndReadBack_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("language");
    for (int i = 0; i < settingTextRows().size(); ++i)
        for (const char *language : {"zh", "en", "de"})
            QTest::addRow("%s, %s", settingTextRows()[i].tag, language) << i << QString::fromLatin1(language);
}

void TestSettingText::writtenAndReadBack()
{
    QFETCH(int, row);
    QFETCH(QString, language);
    const SettingTextRow &r = settingTextRows()[row];
    const SettingAt at = settingTextRowAt(r);

    useLanguage(language == QLatin1String("zh") ? Language::Chinese : Language::English);
    QLocale::setDefault(QLocale(language == QLatin1String("zh")   ? QStringLiteral("zh_CN")
                                : language == QLatin1String("en") ? QStringLiteral("en_US")
                                                                  : QStringLiteral("de_DE")));
    const QString shown = QString::fromUtf8(language == QLatin1String("zh")   ? r.chinese
                                            : language == QLatin1String("en") ? r.english
                                                                              : r.german);

    // The file's notation is the same in every language and locale.
    QCOMPARE(settingValueText(*at.setting, r.registers, ValueNotation::File), QString::fromUtf8(r.file));
    QCOMPARE(settingValueText(*at.setting, r.registers, ValueNotation::Operator), shown);

    QMap<quint16, quint16> values;
    const QList<quint16> regs = settingRegisters(*at.setting, at.index);
    for (qsizetype i = 0; i < regs.size(); ++i)
        values.insert(regs[i], r.registers[i]);
    QCOMPARE(settingText(at, values, ValueNotation::Operator), shown);

    const SettingReading fromFile = readSettingText(at, QString::fromUtf8(r.file), ValueNotation::File);
    QVERIFY2(fromFile.ok(), qPrintable(fromFile.message));
    QCOMPARE(fromFile.registers, r.registers);
    const SettingReading fromOperator = readSettingText(at, shown, ValueNotation::Operator);
    QVERIFY2(fromOperator.ok(), qPrintable(fromOperator.message));
    QCOMPARE(fromOperator.registers, r.registers);
}

void TestSettingText::operatorReading_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<quint16>>("registers"); // empty: refused

    const auto row = [](const char *locale, const char *key, const char *text, QList<quint16> regs) {
        QTest::addRow("%s %s \"%s\"", locale, key, text)
            << QString::fromLatin1(locale) << QString::fromLatin1(key) << QString::fromUtf8(text) << regs;
    };
    // The operator's notation rounds to the register's unit, halves to even.
    row("zh_CN", "upper_limit", "37.55", {376});
    row("zh_CN", "upper_limit", "37.45", {374});
    row("zh_CN", "upper_delay", "2.5", {2});
    row("de_DE", "correction", "-1,25", {0xFFF4});
    row("zh_CN", "relay_mode", "manual", {0});
    row("zh_CN", "relay_mode", "手动", {0});
    row("zh_CN", "baud", "9600", {5});
    row("zh_CN", "upper_limit", "1,250", {});
    row("zh_CN", "upper_delay", "0", {});
    row("zh_CN", "upper_delay", "256", {});
    // Words in any case: "Auto" as the English report prints it.
    row("zh_CN", "relay_mode", "AUTO", {1});
    row("en_US", "relay_mode", "Manual", {0});
    row("zh_CN", "relay_mode", "automatic", {});
}

void TestSettingText::operatorReading()
{
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QList<quint16>, registers);

    QLocale::setDefault(QLocale(locale));
    const Setting &setting = *findSetting(key);
    const SettingReading reading = readSettingText({&setting, firstIndex(setting)}, text, ValueNotation::Operator);
    QCOMPARE(reading.registers, registers);
    QCOMPARE(reading.ok(), !registers.isEmpty());
    // The file's notation never rounds.
    if (text.contains(QLatin1Char('.')) && !registers.isEmpty())
        QVERIFY(!readSettingText({&setting, firstIndex(setting)}, text, ValueNotation::File).ok());
}

void TestSettingText::refusals_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("message");

    const int file = int(ValueNotation::File);
    const int shown = int(ValueNotation::Operator);
    QTest::newRow("window, delay 0") << "upper_delay" << 2 << "0" << shown << "通道 2 上限延迟：请输入 1 到 255 之间的数";
    QTest::newRow("window, decimal comma")
        << "upper_limit" << 5 << "3,5" << shown << "通道 5 上限值：小数点请用“.”而不是“,”，请输入 -3276.8 到 3276.7 之间的数";
    QTest::newRow("window, a word") << "relay_mode" << 0 << "x" << shown << "继电器动作模式：请输入 自动 或 手动";
    QTest::newRow("file, finer than tenths")
        << "upper_limit" << 3 << "37.55" << file << "通道 3 upper_limit：不能为 37.55：只取到十分位，如 37.5 或 37.6";
    QTest::newRow("file, finer than whole seconds") << "lower_delay" << 2 << "2.5" << file << "通道 2 lower_delay：不能为 2.5：只取整数，如 2 或 3";
    QTest::newRow("file, finer than tenths and out of range")
        << "correction" << 1 << "-12.85" << file << "通道 1 correction：不能为 -12.85，可取 -12.8 到 12.7";
    QTest::newRow("file, no number") << "correction" << 1 << "abc" << file << "通道 1 correction：“abc”不是数，可取 -12.8 到 12.7";
    QTest::newRow("file, a shown word") << "relay_mode" << 0 << "自动" << file << "relay_mode：不能为 \"自动\"，可取 auto 或 manual";
    QTest::newRow("file, ID bytes")
        << "id_table" << 4 << "28 FF" << file << "id_table 槽位 4：不能为 \"28 FF\"，可取 8 个十六进制字节，如 28 FF 7C 5A 61 16 04 EE";
}

void TestSettingText::refusals()
{
    QFETCH(QString, key);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, notation);
    QFETCH(QString, message);

    const SettingReading reading = readSettingText({findSetting(key), index}, text, ValueNotation(notation));
    QVERIFY(!reading.ok());
    QVERIFY(reading.registers.isEmpty());
    QCOMPARE(reading.message, message);
    QVERIFY(message.endsWith(reading.reason));
}

void TestSettingText::outsideTheRangeAndMissing()
{
    const SettingAt delay{findSetting(QStringLiteral("upper_delay")), 3};
    const quint16 reg = settingRegisters(*delay.setting, 3).first();
    QVERIFY(!settingValueText(*delay.setting, {0}, ValueNotation::Operator));
    // A bare 0 would pass for a value; the register says what it is.
    QCOMPARE(settingText(delay, {{reg, 0}}, ValueNotation::Operator), QStringLiteral("寄存器值 0"));
    QCOMPARE(settingText(delay, {}, ValueNotation::File), QStringLiteral("?"));
}

QTEST_GUILESS_MAIN(TestSettingText)
#include "tst_settingtext.moc"
