#include "numberreading.h"

#include "rounding.h"

#include <QLocale>

#include <cmath>

namespace {

// The common case, a plain number such as "7" or "-3.5" in ASCII digits with
// the locale's one-character decimal point, read without the locale's full
// parser; empty for anything else, which that parser decides.
std::optional<double> readPlainNumber(const QString &text, const QString &point)
{
    if (point.size() != 1 || text.isEmpty() || text.size() > 24)
        return std::nullopt;
    char digits[26];
    qsizetype n = 0;
    qsizetype i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))
        digits[n++] = char(text[i++].unicode());
    qsizetype before = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        digits[n++] = char(text[i++].unicode());
        ++before;
    }
    if (before == 0)
        return std::nullopt;
    if (i < text.size() && text[i] == point[0]) {
        digits[n++] = '.';
        ++i;
        qsizetype after = 0;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            digits[n++] = char(text[i++].unicode());
            ++after;
        }
        if (after == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = QByteArray::fromRawData(digits, n).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Commoner still: ASCII digits alone, with a sign perhaps (the station box,
// the channel, a delay). Read without asking the locale anything.
std::optional<double> readDigits(const QString &text)
{
    if (text.isEmpty() || text.size() > 16)
        return std::nullopt;
    qsizetype i = 0;
    const bool negative = text[0] == QLatin1Char('-');
    if (negative || text[0] == QLatin1Char('+'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -double(value) : double(value);
}

} // namespace

std::optional<double> readNumber(const QString &text)
{
    if (const std::optional<double> digits = readDigits(text))
        return digits;
    if (const std::optional<double> plain = readPlainNumber(text, QLocale().decimalPoint()))
        return plain;

    // Group separators are refused: "1,250" means 1.25 to some operators and
    // 1250 to others, and a limit sent wrong is worse than one refused.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    // Some locales write their signs with a direction mark in front (he_IL
    // U+200E '-', ar_EG U+061C '-'), which an operator may paste from
    // elsewhere; QLocale reads a sign only as a single character, so read the
    // locale's own sign as the plain one it stands for.
    QString plain = text;
    if (locale.negativeSign().size() > 1)
        plain.replace(locale.negativeSign(), QStringLiteral("-"));
    if (locale.positiveSign().size() > 1)
        plain.replace(locale.positiveSign(), QStringLiteral("+"));
    bool ok = false;
    const double value = locale.toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool commaForDecimalPoint(const QString &text)
{
    if (QLocale().decimalPoint() != QLatin1String(".") || !text.contains(QLatin1Char(',')) || readNumber(text))
        return false;
    return readNumber(QString(text).replace(QLatin1Char(','), QLatin1Char('.'))).has_value();
}

std::optional<qint64> readRounded(const QString &text, double scale)
{
    const std::optional<double> value = readNumber(text);
    if (!value)
        return std::nullopt;
    const double rounded = roundHalfEven(*value * scale);
    // Far beyond any register value; keeps the conversion defined.
    constexpr double limit = 9007199254740992.0; // 2^53
    if (!std::isfinite(rounded) || std::fabs(rounded) > limit)
        return std::nullopt;
    return qint64(rounded);
}

std::optional<quint8> readHexByte(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    uint value = 0;
    for (QChar c : digits) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + uint(digit);
        if (value > 0xFF)
            return std::nullopt;
    }
    return quint8(value);
}
