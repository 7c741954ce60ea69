#include "faultyline.h"
#include "requesttable.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <optional>

// Hostile texts in every field behind every request button, on an open
// line. A text is either read the way the locale reads numbers (without
// digit grouping), and then the frame carries that value, or refused with a
// message that names the field, and then nothing goes on the line and the
// reply kind stays.

namespace {

// How a button reads the field, with the register base for channels.
enum class Reading {
    Station,     // byte 0 of the frame, 0 to 255
    Byte,        // register value 0 to 255
    Tenths,      // value x 10 as 16-bit two's complement
    TenthsBlock, // the same in all 50 registers of a block
    Whole,       // register value 0 to 65535
    WordBlock,   // -32768 to 32767 in all 50 registers of a block
    Delay,       // a delay: 1 to 255, as its group's caption says
    DelayBlock,  // the same in all 50 registers of a block
    Correction,  // a correction: -12.8 to 12.7, in tenths, as its group's caption says
    CorrectionBlock,
    Channel,     // register base + the number
    Slot,        // register 1000 + 8 x the number
    Hex,         // an ID byte, hexadecimal digits alone
};

struct Use
{
    const char *button;
    Reading reading;
    const char *caption; // the group that names the field in a refusal
    int base = 0;
};

const char *const upper = "上限值设置(可输入一个小数位)";
const char *const lower = "下限值设置(可输入一个小数位)";
const char *const correction = "校正值设置(-12.8-12.7)";
const char *const upperDelay = "上限延迟时间设置(1-255 S)";
const char *const lowerDelay = "下限延迟时间设置(1-255 S)";

// Every field a request button reads, and every button that reads it.
QList<Use> usesOf(const QString &field)
{
    if (field == QLatin1String("localAddr")) {
        // Every request goes to the station typed.
        QList<Use> uses;
        for (const Request &request : requestTable())
            uses << Use{request.button, Reading::Station, "站地址"};
        return uses;
    }
    if (field == QLatin1String("T_ch")) {
        return {{"Command18", Reading::Channel, upper, 100},      {"Command19", Reading::Channel, upper, 100},
                {"Command20", Reading::Channel, lower, 200},      {"Command21", Reading::Channel, lower, 200},
                {"Command22", Reading::Channel, correction, 500}, {"Command23", Reading::Channel, correction, 500},
                {"Command24", Reading::Channel, upperDelay, 300}, {"Command25", Reading::Channel, upperDelay, 300},
                {"Command26", Reading::Channel, lowerDelay, 400}, {"Command27", Reading::Channel, lowerDelay, 400}};
    }
    if (field.startsWith(QLatin1String("ID")))
        return {{"Command17", Reading::Hex, "读取探头ID号"}};
    static const QMap<QString, QList<Use>> uses{
        {"addrbok", {{"Command10", Reading::Byte, "通信地址设置"}}},
        {"TCnx", {{"Command11", Reading::Byte, "通道数设置"}}},
        {"XSTIM", {{"Command3", Reading::Byte, "数据显示更新时间设置（0.1S）"}}},
        {"high", {{"Command18", Reading::Tenths, upper}, {"Command1", Reading::TenthsBlock, upper}}},
        {"low", {{"Command20", Reading::Tenths, lower}, {"Command4", Reading::TenthsBlock, lower}}},
        {"wucai", {{"Command22", Reading::Correction, correction}, {"Command7", Reading::CorrectionBlock, correction}}},
        {"hightiam", {{"Command24", Reading::Delay, upperDelay}, {"Command5", Reading::DelayBlock, upperDelay}}},
        {"lowtiam", {{"Command26", Reading::Delay, lowerDelay}, {"Command6", Reading::DelayBlock, lowerDelay}}},
        {"EEPROMDATA", {{"Command30", Reading::Whole, "传感器内置EEPROM(0-65535)"}}},
        {"idmun", {{"Command17", Reading::Slot, "设置通道的传感器编号"}}},
        {"blidn", {{"Command29", Reading::Slot, "读取表内ID号"}}},
    };
    return uses.value(field);
}

double halfEven(double x)
{
    const double nearest = std::round(x);
    return std::fabs(x - std::trunc(x)) == 0.5 ? 2 * std::round(x / 2) : nearest;
}

// The register value (or station byte, or start register) the text stands
// for under the locale's number rule, when the reading allows it.
std::optional<int> expectedValue(const QString &text, const Use &use)
{
    if (use.reading == Reading::Hex) {
        const QString digits = text.trimmed();
        if (digits.isEmpty())
            return std::nullopt;
        int value = 0;
        for (QChar c : digits) {
            const int digit = c.unicode() > 127 ? -1 : QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
            if (value > 0xFF)
                return std::nullopt;
        }
        return value;
    }
    // Digit grouping is refused in every locale.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    double value = 0, low = 0, high = 65535;
    switch (use.reading) {
    case Reading::Station:
    case Reading::Byte: value = halfEven(number); high = 255; break;
    case Reading::Tenths:
    case Reading::TenthsBlock: value = halfEven(number * 10); low = -32768; high = 32767; break;
    case Reading::Whole: value = halfEven(number); break;
    case Reading::WordBlock: value = halfEven(number); low = -32768; high = 32767; break;
    case Reading::Delay:
    case Reading::DelayBlock: value = halfEven(number); low = 1; high = 255; break;
    case Reading::Correction:
    case Reading::CorrectionBlock: value = halfEven(number * 10); low = -128; high = 127; break;
    case Reading::Channel: value = use.base + halfEven(number); break;
    case Reading::Slot: value = halfEven(1000 + 8 * number); break;
    case Reading::Hex: break;
    }
    if (!(value >= low && value <= high))
        return std::nullopt;
    return int(value);
}

quint16 wordAt(const QByteArray &frame, int at)
{
    return quint16(quint8(frame[at]) << 8 | quint8(frame[at + 1]));
}

// Where the frame carries what the field gave.
void checkFrame(const QByteArray &frame, const Use &use, const QString &field, int value)
{
    switch (use.reading) {
    case Reading::Station:
        QCOMPARE(quint8(frame[0]), quint8(value));
        break;
    case Reading::Byte:
    case Reading::Tenths:
    case Reading::Whole:
    case Reading::Delay:
    case Reading::Correction:
        QCOMPARE(wordAt(frame, 4), quint16(value));
        break;
    case Reading::TenthsBlock:
    case Reading::WordBlock:
    case Reading::DelayBlock:
    case Reading::CorrectionBlock:
        QCOMPARE(frame.size(), 109);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(wordAt(frame, 7 + 2 * i), quint16(value));
        break;
    case Reading::Channel:
    case Reading::Slot:
        QCOMPARE(wordAt(frame, 2), quint16(value));
        break;
    case Reading::Hex: {
        const int k = field.mid(2).toInt();
        QCOMPARE(wordAt(frame, 7 + 2 * (k - 1)), quint16(value));
        break;
    }
    }
    QVERIFY(CheckCRC(frame, qint16(frame.size())));
}

} // namespace

class TestHostileTexts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(m_locale); }
    void everyFieldEveryButton_data();
    void everyFieldEveryButton();

private:
    const QLocale m_locale;
};

void TestHostileTexts::everyFieldEveryButton_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    const QList<QPair<QString, QString>> texts{
        {"empty", ""},
        {"spaces", "   "},
        {"letters", "abc"},
        {"1e400", "1e400"},
        {"-1e-400", "-1e-400"},
        {"nan", "nan"},
        {"inf", "inf"},
        {"-inf", "-inf"},
        {"-0", "-0"},
        {"400 nines", QString(400, u'9')},
        {"1e30 in digits", "1" + QString(30, u'0')},
        {"1,234", "1,234"},
        {"1.234", "1.234"},
        {"1,234.5", "1,234.5"},
        {"1.234,5", "1.234,5"},
        {"full-width 12", QStringLiteral("１２")},
        {"full-width 7.5", QStringLiteral("７.５")},
        {"arabic-indic 7", QStringLiteral("٧")},
        {"hex 0x1A", "0x1A"},
        {"inner blank 1 2", "1 2"},
        {"10,000 letters", QString(10000, u'x')},
        {"10,000 digits", QString(10000, u'7')},
    };
    const QStringList fields{"localAddr", "addrbok", "TCnx", "XSTIM", "T_ch", "high", "low", "wucai",
                             "hightiam", "lowtiam", "EEPROMDATA", "idmun", "blidn", "ID1", "ID2", "ID3",
                             "ID4", "ID5", "ID6", "ID7", "ID8"};
    for (const char *locale : {"zh_CN", "de_DE"}) {
        for (const QString &field : fields) {
            for (const auto &[name, text] : texts) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2: %3").arg(QLatin1String(locale), field, name)))
                    << QString::fromLatin1(locale) << field << text;
            }
        }
    }
}

void TestHostileTexts::everyFieldEveryButton()
{
    QFETCH(QString, locale);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));

    FaultyLine line;
    QVERIFY(line.open());
    line.fields.texts[QStringLiteral("localAddr")] = QStringLiteral("7");
    line.fields.select(QStringLiteral("T_ch"), 6, QStringLiteral("7"));
    line.fields.select(QStringLiteral("bt"), 5, QStringLiteral("9600"));
    line.fields.texts[field] = text;

    const QList<Use> uses = usesOf(field);
    QVERIFY(!uses.isEmpty());
    for (const Use &use : uses) {
        const QString button = QString::fromLatin1(use.button);
        line.frames.clear();
        line.fields.messages.clear();
        const ReplyKind before = button == QLatin1String("Command29") ? ReplyKind::ProbeId : ReplyKind::TableId;
        line.tx.setReplyKind(before);
        // A delay of 0, as the window starts and as a read of the far end's
        // zeros leaves it, is outside 1 to 255.
        for (const QString delay : {QStringLiteral("hightiam"), QStringLiteral("lowtiam")})
            if (field != delay)
                line.fields.texts[delay] = QStringLiteral("10");

        QVERIFY(line.catalogue.press(button));
        const std::optional<int> value = expectedValue(text, use);
        if (value) {
            QTRY_COMPARE(line.frames.size(), 1);
            QVERIFY2(line.fields.messages.isEmpty(), qPrintable(button + ": " + line.fields.messages.value(0)));
            checkFrame(line.frames.first(), use, field, *value);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(button + " sent " + line.frames.first().toHex(' ')));
            continue;
        }

        QCOMPARE(line.fields.messages.size(), 1);
        const QString message = line.fields.messages.first();
        const QString names = use.reading == Reading::Hex ? QStringLiteral("读取探头ID号：") + field
                                                          : QString::fromUtf8(use.caption) + QStringLiteral("：");
        QVERIFY2(message.startsWith(names) && message.contains(QStringLiteral("请输入")),
                 qPrintable(button + ": " + message));
        QCOMPARE(line.tx.replyKind(), before);
        // Nothing went out: the next request is the first thing on the line.
        const QString typed = line.fields.texts.value(QStringLiteral("localAddr"));
        line.fields.texts[QStringLiteral("localAddr")] = QStringLiteral("7");
        QVERIFY(line.catalogue.press(QStringLiteral("Command38")));
        QTRY_COMPARE(line.frames.size(), 1);
        QCOMPARE(line.frames.first(), sealed("0703000C0001"));
        line.fields.texts[QStringLiteral("localAddr")] = typed;
    }
}

QTEST_GUILESS_MAIN(TestHostileTexts)
#include "tst_hostiletexts.moc"
