#include "numberreading.h"
#include "replydecoder.h"

#include <QLocale>
#include <QTest>

class TestNumberReading : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(m_locale); }
    void readable_data();
    void readable();
    void unreadable_data();
    void unreadable();
    void commaForPoint_data();
    void commaForPoint();
    void shownValuesReadBack_data();
    void shownValuesReadBack();
    void halvesToEven_data();
    void halvesToEven();
    void hexBytes_data();
    void hexBytes();

private:
    const QLocale m_locale;
};

void TestNumberReading::readable_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("12.5") << "C" << "12.5" << 12.5;
    QTest::newRow("-3.5") << "C" << "-3.5" << -3.5;
    QTest::newRow("+2") << "C" << "+2" << 2.0;
    QTest::newRow(".5") << "C" << ".5" << 0.5;
    QTest::newRow("1e3") << "C" << "1e3" << 1000.0;
    QTest::newRow("-1.25E2") << "en_US" << "-1.25E2" << -125.0;
    QTest::newRow("blanks around") << "C" << " 7 " << 7.0;
    QTest::newRow("1250") << "en_US" << "1250" << 1250.0;
    QTest::newRow("de: 12,5") << "de_DE" << "12,5" << 12.5;
    QTest::newRow("de: -3,5") << "de_DE" << "-3,5" << -3.5;
    QTest::newRow("de: 1250") << "de_DE" << "1250" << 1250.0;
    // Signs written with a direction mark in front, as these locales do.
    QTest::newRow("he: U+200E -12.5") << "he_IL" << QStringLiteral("\u200E-12.5") << -12.5;
    QTest::newRow("he: U+200E +7") << "he_IL" << QStringLiteral("\u200E+7") << 7.0;
    QTest::newRow("ar: U+061C -١٢٫٥") << "ar_EG" << QStringLiteral("\u061C-\u0661\u0662\u066B\u0665") << -12.5;
    QTest::newRow("fa: U+200E U+2212 ۱۲٫۵") << "fa_IR" << QStringLiteral("\u200E\u2212\u06F1\u06F2\u066B\u06F5")
                                            << -12.5;
    QTest::newRow("ps: U+200E - U+200E ۱۲٫۵") << "ps_AF"
                                              << QStringLiteral("\u200E-\u200E\u06F1\u06F2\u066B\u06F5") << -12.5;
    QTest::newRow("sv: U+2212 12,5") << "sv_SE" << QStringLiteral("\u221212,5") << -12.5;
    // ASCII digits and "-" in every locale, as the decoder writes them.
    QTest::newRow("sv: -12,5") << "sv_SE" << "-12,5" << -12.5;
    QTest::newRow("fi: -12,5") << "fi_FI" << "-12,5" << -12.5;
    QTest::newRow("ar: -12٫5") << "ar_EG" << QStringLiteral("-12\u066B5") << -12.5;
    QTest::newRow("fa: -12٫5") << "fa_IR" << QStringLiteral("-12\u066B5") << -12.5;
    QTest::newRow("my: -12.5") << "my_MM" << "-12.5" << -12.5;
}

void TestNumberReading::readable()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, number);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(readNumber(text), std::optional<double>(number));
}

void TestNumberReading::unreadable_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "C" << "";
    QTest::newRow("blanks") << "C" << "  ";
    QTest::newRow("abc") << "C" << "abc";
    QTest::newRow("trailing letters") << "C" << "12abc";
    QTest::newRow("two points") << "C" << "1.2.3";
    QTest::newRow("hex prefix") << "C" << "0x10";
    QTest::newRow("inner blank") << "C" << "1 2";
    QTest::newRow("inf") << "C" << "inf";
    QTest::newRow("nan") << "C" << "nan";
    QTest::newRow("beyond double") << "C" << "1e400";
    QTest::newRow("comma where a point is the separator") << "C" << "12,5";
    QTest::newRow("de: point where a comma is the separator") << "de_DE" << "12.5";
    QTest::newRow("de: -3.5") << "de_DE" << "-3.5";
    // Digit grouping: neither 1250 nor 1.25.
    QTest::newRow("C: 1,250") << "C" << "1,250";
    QTest::newRow("en: 1,250") << "en_US" << "1,250";
    QTest::newRow("en: 1,234.5") << "en_US" << "1,234.5";
    QTest::newRow("zh: 1,250") << "zh_CN" << "1,250";
    QTest::newRow("de: 1.250") << "de_DE" << "1.250";
    QTest::newRow("de: 1.234,5") << "de_DE" << "1.234,5";
    QTest::newRow("fr: 1 250 with U+202F") << "fr_FR" << QStringLiteral("1\u202F250");
    QTest::newRow("de_CH: 1’250") << "de_CH" << QStringLiteral("1\u2019250");
    QTest::newRow("ar: 1٬250") << "ar_EG" << QStringLiteral("1\u066C250");
}

void TestNumberReading::unreadable()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(readNumber(text), std::optional<double>());
    QCOMPARE(readRounded(text), std::optional<qint64>());
}

void TestNumberReading::commaForPoint_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("comma");

    QTest::newRow("C: 12,5") << "C" << "12,5" << true;
    QTest::newRow("C: -0,5") << "C" << "-0,5" << true;
    QTest::newRow("en: 1,250") << "en_US" << "1,250" << true;
    QTest::newRow("zh: 3276,7") << "zh_CN" << "3276,7" << true;
    QTest::newRow("he: 12,5") << "he_IL" << "12,5" << true;
    QTest::newRow("C: 12.5 is a number") << "C" << "12.5" << false;
    QTest::newRow("C: 1,2,3") << "C" << "1,2,3" << false;
    QTest::newRow("C: 1,2.5") << "C" << "1,2.5" << false;
    QTest::newRow("C: a,b") << "C" << "a,b" << false;
    QTest::newRow("C: ,") << "C" << "," << false;
    QTest::newRow("C: empty") << "C" << "" << false;
    QTest::newRow("de: 12,5 is a number") << "de_DE" << "12,5" << false;
    QTest::newRow("de: 1.250") << "de_DE" << "1.250" << false;
    QTest::newRow("ar: 12,5") << "ar_EG" << "12,5" << false;
}

void TestNumberReading::commaForPoint()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, comma);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(commaForDecimalPoint(text), comma);
}

void TestNumberReading::shownValuesReadBack_data()
{
    QTest::addColumn<QLocale>("locale");

    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &locale : locales)
        QTest::newRow(qPrintable(locale.name())) << locale;
}

void TestNumberReading::shownValuesReadBack()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);

    // A value read from the controller can be sent back as it is shown,
    // and it is shown in ASCII digits and "-" with the locale's decimal
    // separator.
    for (const qint16 tenths : {-32768, -128, -1, 0, 5, 120, 127, 32767}) {
        const QString shown = valueText(tenths / 10.0f);
        QString plain = shown;
        plain.replace(locale.decimalPoint(), QStringLiteral("."));
        QCOMPARE(plain, QString::number(tenths / 10.0));
        QCOMPARE(readRounded(shown, 10), std::optional<qint64>(tenths));

        const QString whole = valueText(float(tenths));
        QCOMPARE(whole, QString::number(tenths));
        QCOMPARE(readRounded(whole), std::optional<qint64>(tenths));
    }
}

void TestNumberReading::halvesToEven_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("scale");
    QTest::addColumn<qint64>("rounded");

    QTest::newRow("2.5 gives 2") << "2.5" << 1.0 << qint64(2);
    QTest::newRow("3.5 gives 4") << "3.5" << 1.0 << qint64(4);
    QTest::newRow("-2.5 gives -2") << "-2.5" << 1.0 << qint64(-2);
    QTest::newRow("2.51 gives 3") << "2.51" << 1.0 << qint64(3);
    QTest::newRow("tenths: 12.5 gives 125") << "12.5" << 10.0 << qint64(125);
    QTest::newRow("tenths: -5.5 gives -55") << "-5.5" << 10.0 << qint64(-55);
    QTest::newRow("tenths: 0.05 gives 0") << "0.05" << 10.0 << qint64(0);
    QTest::newRow("tenths: -0.25 gives -2") << "-0.25" << 10.0 << qint64(-2);
    QTest::newRow("tenths: -3276.85 gives -32768") << "-3276.85" << 10.0 << qint64(-32768);
}

void TestNumberReading::halvesToEven()
{
    QFETCH(QString, text);
    QFETCH(double, scale);
    QFETCH(qint64, rounded);
    QCOMPARE(readRounded(text, scale), std::optional<qint64>(rounded));
}

void TestNumberReading::hexBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byte"); // -1: not an ID byte

    QTest::newRow("1A") << "1A" << 0x1A;
    QTest::newRow("ff") << "ff" << 0xFF;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("00FF") << "00FF" << 0xFF;
    QTest::newRow("blanks around") << " 28 " << 0x28;
    QTest::newRow("100 exceeds FF") << "100" << -1;
    QTest::newRow("G1") << "G1" << -1;
    QTest::newRow("0x1A") << "0x1A" << -1;
    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("1 A") << "1 A" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestNumberReading::hexBytes()
{
    QFETCH(QString, text);
    QFETCH(int, byte);
    QCOMPARE(readHexByte(text), byte < 0 ? std::optional<quint8>() : std::optional<quint8>(quint8(byte)));
}

QTEST_GUILESS_MAIN(TestNumberReading)
#include "tst_numberreading.moc"
