/*
 * Converts between a setting's registers and the JSON value a backup file holds for it.
 * settingValue checks every register against the documented range, read as two's complement for a
 * signed setting, and then decodes by kind from the first register; only ID bytes use all eight.
 * encodeSetting checks the JSON type the kind needs and hands the value to one encoder per kind.
 * Each encoder returns either registers or a refusal whose message quotes the value and the range
 * in file notation.
 */
#include "settingvalue.h"

#include "probeid.h"
#include "settingtext.h"
#include "requesttable.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(SettingValue)
};

// For a signed setting 0xFF9B gives -101, and for an unsigned one it gives 65435. min and max are
// compared with this value.
qint32 signedValue(const Setting &setting, quint16 reg)
{
    return setting.isSigned ? qint32(qint16(reg)) : qint32(reg);
}

bool inRange(const Setting &setting, qint32 value)
{
    return value >= setting.min && value <= setting.max;
}

SettingEncoding refused(SettingEncoding::Problem problem, const QString &message)
{
    return {{}, problem, message};
}

SettingEncoding outOfRange(const Setting &setting, const QString &given)
{
    return refused(SettingEncoding::OutOfRange,
                   Text::tr("不能为 %1，可取 %2").arg(given, settingRangeText(setting, ValueNotation::File)));
}

// "28 FF 4C 60 91 16 04 9A": two hex digits a byte, one space between.
const QRegularExpression &idPattern()
{
    // The pattern is built once and anchored at both ends, so it takes exactly eight bytes, in
    // either case of hex digits, and nothing around them.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{2}( [0-9A-Fa-f]{2}){7}$"));
    return pattern;
}

SettingEncoding encodeNumber(const Setting &setting, double value)
{
    // The value in file notation, used to quote it in messages.
    const QString given = settingNumberText(value);
    const double scaled = value * setting.scale;
    const double whole = std::round(scaled);
    // The 1e9 bound keeps the qint32 conversion in range, and infinity or NaN fails the isfinite
    // test.
    if (!std::isfinite(scaled) || std::fabs(whole) > 1e9 || !inRange(setting, qint32(whole)))
        return outOfRange(setting, given);
    // 37.5 x 10 is 375 exactly, 0.3 x 10 is 3 plus noise; 37.55 is not
    // tenths: in range, but the register cannot hold it. Its two neighbours
    // are what it can hold.
    if (std::fabs(scaled - whole) > 1e-6) {
        // 37.55 with scale 10 gives 375.5, so below is 37.5 and above is 37.6.
        const double below = std::floor(scaled) / setting.scale;
        const double above = std::ceil(scaled) / setting.scale;
        const QString neighbours = Text::tr("%1 或 %2").arg(settingNumberText(below), settingNumberText(above));
        return refused(SettingEncoding::OutOfRange,
                       setting.scale == 10 ? Text::tr("不能为 %1：只取到十分位，如 %2").arg(given, neighbours)
                                           : Text::tr("不能为 %1：只取整数，如 %2").arg(given, neighbours));
    }
    // -10.1 gives -101, which is stored as 0xFF9B.
    return {{quint16(qint32(whole) & 0xFFFF)}};
}

SettingEncoding encodeWord(const Setting &setting, const QString &text)
{
    // The comparison is exact and case-sensitive. The case-insensitive readers put the table's
    // spelling in place before they call this.
    for (const SettingWord &word : setting.words)
        if (text == QLatin1String(word.text))
            return {{word.value}};
    return outOfRange(setting, QStringLiteral("\"%1\"").arg(text));
}

SettingEncoding encodeChoice(const Setting &setting, double value)
{
    // Compared as doubles, so 0.1 matches the text "0.1" however the caller wrote it.
    for (const SettingWord &word : setting.words)
        if (value == QString::fromLatin1(word.text).toDouble())
            return {{word.value}};
    return outOfRange(setting, settingNumberText(value));
}

SettingEncoding encodeBaud(const Setting &setting, double value)
{
    // The register holds the rate's position in deviceBaudRates. 19200 matches only an entry
    // written "19200", and 19200.5 matches nothing.
    const qsizetype index = deviceBaudRates().indexOf(settingNumberText(value));
    if (index < 0)
        return outOfRange(setting, settingNumberText(value));
    return {{quint16(index)}};
}

SettingEncoding encodeIdBytes(const Setting &setting, const QString &text)
{
    if (!idPattern().match(text).hasMatch())
        return outOfRange(setting, QStringLiteral("\"%1\"").arg(text));
    QList<quint16> regs;
    // The pattern guarantees that each hex byte parses. The eight registers are in text order, one
    // byte in the low bits of each.
    for (const QString &byte : text.split(QLatin1Char(' ')))
        regs.append(quint16(byte.toUInt(nullptr, 16)));
    return {regs};
}

} // namespace

std::optional<QJsonValue> settingValue(const Setting &setting, const QList<quint16> &registers)
{
    if (registers.isEmpty())
        return std::nullopt;
    // Every register is checked, so one ID byte above 255 makes the whole value nothing.
    for (quint16 reg : registers)
        if (!inRange(setting, signedValue(setting, reg)))
            return std::nullopt;
    const quint16 reg = registers.first();

    switch (setting.kind) {
    case SettingKind::Number:
        // 0xFF9B on a signed setting with scale 10 gives -10.1.
        return QJsonValue(double(signedValue(setting, reg)) / setting.scale);
    case SettingKind::Words:
        for (const SettingWord &word : setting.words)
            if (word.value == reg)
                return QJsonValue(QString::fromLatin1(word.text));
        return std::nullopt;
    case SettingKind::Choice:
        for (const SettingWord &word : setting.words)
            if (word.value == reg)
                return QJsonValue(QString::fromLatin1(word.text).toDouble());
        return std::nullopt;
    case SettingKind::BaudRate: {
        const QStringList rates = deviceBaudRates();
        // An index past the end of the list gives nothing.
        if (reg >= rates.size())
            return std::nullopt;
        return QJsonValue(rates[reg].toDouble());
    }
    case SettingKind::IdBytes:
        // Each register checked to 0-255 above; bus order, as every face writes an ID.
        return QJsonValue(probeIdText(probeIdFromRegisters(registers)));
    }
    return std::nullopt;
}

SettingEncoding encodeSetting(const Setting &setting, const QJsonValue &value)
{
    switch (setting.kind) {
    case SettingKind::Number:
        // Numeric kinds need a JSON number, so a number written as a string is WrongType and is
        // never parsed.
        if (!value.isDouble())
            return refused(SettingEncoding::WrongType, Text::tr("须为 %1 的数").arg(settingRangeText(setting, ValueNotation::File)));
        return encodeNumber(setting, value.toDouble());
    case SettingKind::Words:
        if (!value.isString())
            return refused(SettingEncoding::WrongType, Text::tr("须为文字 %1").arg(settingRangeText(setting, ValueNotation::File)));
        return encodeWord(setting, value.toString());
    case SettingKind::Choice:
        if (!value.isDouble())
            return refused(SettingEncoding::WrongType, Text::tr("须为数 %1").arg(settingRangeText(setting, ValueNotation::File)));
        return encodeChoice(setting, value.toDouble());
    case SettingKind::BaudRate:
        if (!value.isDouble())
            return refused(SettingEncoding::WrongType, Text::tr("须为数 %1").arg(settingRangeText(setting, ValueNotation::File)));
        return encodeBaud(setting, value.toDouble());
    case SettingKind::IdBytes:
        if (!value.isString())
            return refused(SettingEncoding::WrongType, Text::tr("须为文字：%1").arg(settingRangeText(setting, ValueNotation::File)));
        return encodeIdBytes(setting, value.toString());
    }
    return refused(SettingEncoding::WrongType, QString());
}
