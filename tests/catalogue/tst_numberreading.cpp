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
    QTest::newRow("1,234.5 grouped") << "en_US" << "1,234.5" << 1234.5;
    QTest::newRow("blanks around") << "C" << " 7 " << 7.0;
    QTest::newRow("de: 12,5") << "de_DE" << "12,5" << 12.5;
    QTest::newRow("de: -3,5") << "de_DE" << "-3,5" << -3.5;
    QTest::newRow("de: 1.234,5 grouped") << "de_DE" << "1.234,5" << 1234.5;
    // Signs written with a direction mark in front, as these locales do.
    QTest::newRow("he: U+200E -12.5") << "he_IL" << QStringLiteral("\u200E-12.5") << -12.5;
    QTest::newRow("he: U+200E +7") << "he_IL" << QStringLiteral("\u200E+7") << 7.0;
    QTest::newRow("ar: U+061C -١٢٫٥") << "ar_EG" << QStringLiteral("\u061C-\u0661\u0662\u066B\u0665") << -12.5;
    QTest::newRow("fa: U+200E U+2212 ۱۲٫۵") << "fa_IR" << QStringLiteral("\u200E\u2212\u06F1\u06F2\u066B\u06F5")
                                            << -12.5;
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
}

void TestNumberReading::unreadable()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(readNumber(text), std::optional<double>());
    QCOMPARE(readRounded(text), std::optional<qint64>());
}

void TestNumberReading::shownValuesReadBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("value");

    // A limit read from the controller can be sent back as it is shown.
    for (const char *locale : {"C", "zh_CN", "de_DE", "he_IL", "ar_EG", "fa_IR", "ur_PK"}) {
        for (const float value : {-3276.8f, -12.8f, -0.1f, 0.5f, 3276.7f}) {
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(locale)).arg(value)))
                << QString::fromLatin1(locale) << value;
        }
    }
}

void TestNumberReading::shownValuesReadBack()
{
    QFETCH(QString, locale);
    QFETCH(float, value);
    QLocale::setDefault(QLocale(locale));
    const QString shown = valueText(value);
    QCOMPARE(readRounded(shown, 10), std::optional<qint64>(qRound64(double(value) * 10)));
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
