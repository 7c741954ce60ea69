/*
 * Turns a setting's registers into text and text back into registers, in the file notation or the
 * operator notation. Showing a value goes from settingText through settingValueText to
 * settingValue, and then to settingNumberText for numbers or wordText for words. Reading starts at
 * readSettingText, which trims the text and picks a reader by notation. The file reader hands the
 * text to encodeSetting as a JSON value, so it takes exactly what a backup would. The operator
 * reader rounds numbers itself and matches choices by their shown or file text. Every refusal
 * carries a bare reason and a whole message that begins with the setting's place or label.
 */
#include "settingtext.h"

#include "numberreading.h"
#include "requesttable.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

// Gives tr() the "SettingText" context, the same one the QT_TRANSLATE_NOOP marks below use, so the
// captions and words are looked up where they were marked.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(SettingText)
};

// A key and its untranslated text. Both tables below are searched by key with qstrcmp, and any key
// not in a table falls back to other text.
struct Caption
{
    const char *key;
    const char *text;
};

// Shorter than the settings' names, for the fourth tab's narrow columns and
// form; the rest go by their names. The relay mode keeps its name, the one
// the first tab's frame gives it: a second name would pass for a second
// setting.
constexpr Caption captions[] = {
    {"update_time", QT_TRANSLATE_NOOP("SettingText", "更新时间")},
    {"upper_delay", QT_TRANSLATE_NOOP("SettingText", "上限延迟")},
    {"lower_delay", QT_TRANSLATE_NOOP("SettingText", "下限延迟")},
};

// The file's words as the buttons of the other tabs say them.
constexpr Caption words[] = {
    {"auto", QT_TRANSLATE_NOOP("SettingText", "自动")},
    {"manual", QT_TRANSLATE_NOOP("SettingText", "手动")},
    {"simultaneous", QT_TRANSLATE_NOOP("SettingText", "同时")},
    {"time-shared", QT_TRANSLATE_NOOP("SettingText", "分时")},
    {"on", QT_TRANSLATE_NOOP("SettingText", "打开")},
    {"off", QT_TRANSLATE_NOOP("SettingText", "关闭")},
};

// Only the operator notation translates, and only words listed in words: "auto" becomes "自动" for
// the operator but stays "auto" in the file. An unlisted word comes back unchanged in either
// notation.
QString wordText(const char *word, ValueNotation notation)
{
    if (notation == ValueNotation::Operator)
        for (const Caption &w : words)
            if (qstrcmp(w.key, word) == 0)
                return Text::tr(w.text);
    return QString::fromLatin1(word);
}

// In de_DE the operator gets ",", so 37.5 reads "37,5". The file always gets ".".
QString decimalPoint(ValueNotation notation)
{
    return notation == ValueNotation::Operator ? QLocale().decimalPoint() : QStringLiteral(".");
}

// Joins every item but the last with "、" and puts "或" before the last, so {a, b, c} gives "a、b 或
// c". One item comes back alone, and an empty list gives an empty string through value(0).
QString listText(const QStringList &items)
{
    if (items.size() < 2)
        return items.value(0);
    return Text::tr("%1 或 %2").arg(items.mid(0, items.size() - 1).join(Text::tr("、")), items.last());
}

// A refusal never carries registers. The message puts the setting's place (operator) or file label
// (file) before the reason, as in "通道 3 upper_limit：…".
SettingReading refusedAs(const SettingAt &at, ValueNotation notation, SettingEncoding::Problem problem,
                         const QString &reason)
{
    const QString place = notation == ValueNotation::Operator ? settingPlace(at) : settingLabel(at);
    return {{}, problem, reason, Text::tr("%1：%2").arg(place, reason)};
}

SettingReading accepted(const QList<quint16> &registers)
{
    return {registers, SettingEncoding::None, {}, {}};
}

// The file's notation: only what the register holds exactly.
SettingReading readFileText(const SettingAt &at, const QString &trimmed)
{
    // at must be valid, because its setting is dereferenced here.
    const Setting &setting = *at.setting;
    SettingEncoding encoding;
    switch (setting.kind) {
    case SettingKind::Words: {
        // A word typed or taken from a sheet in any case: "Auto", as the
        // English report prints it, is "auto". The backup file itself,
        // written by a program, keeps to the exact words.
        QString word = trimmed;
        // A case-insensitive match is replaced by the table's exact spelling. An unknown word
        // passes through unchanged, so encodeWord refuses it and names the range.
        for (const SettingWord &known : setting.words)
            if (trimmed.compare(QLatin1String(known.text), Qt::CaseInsensitive) == 0)
                word = QLatin1String(known.text);
        encoding = encodeSetting(setting, QJsonValue(word));
        break;
    }
    // ID bytes go to encodeSetting unchanged, and its pattern takes only eight two-digit hex bytes
    // separated by single spaces.
    case SettingKind::IdBytes:
        encoding = encodeSetting(setting, QJsonValue(trimmed));
        break;
    case SettingKind::Number:
    case SettingKind::Choice:
    case SettingKind::BaudRate: {
        // "1,250" is no number here, as in the window's fields.
        QLocale c = QLocale::c();
        // The C locale always uses "." for decimals, so "37,5" is refused in the file notation
        // whatever the program's locale. RejectGroupSeparator keeps "1,250" from being read as
        // 1250.
        c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = c.toDouble(trimmed, &ok);
        if (!ok || !std::isfinite(value))
            return refusedAs(at, ValueNotation::File, SettingEncoding::WrongType,
                             Text::tr("“%1”不是数，可取 %2")
                                 .arg(trimmed, settingRangeText(setting, ValueNotation::File)));
        // The number is encoded as a backup value would be, so 37.55 for a tenths setting is
        // refused here rather than rounded.
        encoding = encodeSetting(setting, QJsonValue(value));
        break;
    }
    }
    // encodeSetting's message does not name the setting, so refusedAs adds the label in front of
    // it.
    if (!encoding.ok())
        return refusedAs(at, ValueNotation::File, encoding.problem, encoding.message);
    return accepted(encoding.registers);
}

// The value a choice stands for, by its text in the operator's notation or
// the file's word or number.
std::optional<quint16> choiceValue(const Setting &setting, const QString &text)
{
    // A default encoding has no problem and no registers. When the text is not a number, nothing
    // replaces it, and the isEmpty test below turns that case into nullopt.
    SettingEncoding encoding;
    if (setting.kind == SettingKind::Words) {
        // "自动", "auto" and "AUTO" all give the same value.
        for (const SettingWord &word : setting.words)
            if (text.compare(wordText(word.text, ValueNotation::Operator), Qt::CaseInsensitive) == 0
                || text.compare(QLatin1String(word.text), Qt::CaseInsensitive) == 0)
                return word.value;
        encoding = encodeSetting(setting, QJsonValue(text));
    } else if (const std::optional<double> number = readNumber(text)) {
        encoding = encodeSetting(setting, QJsonValue(*number));
    }
    return encoding.ok() && !encoding.registers.isEmpty() ? std::optional<quint16>(encoding.registers.first())
                                                          : std::nullopt;
}

// The operator's notation: as the window reads its fields.
SettingReading readOperatorText(const SettingAt &at, const QString &trimmed)
{
    const Setting &setting = *at.setting;
    const QString range = settingRangeText(setting, ValueNotation::Operator);
    // One reason serves every refusal below, whatever the problem. The decimal-point hint is added
    // when commaForDecimalPoint holds for the text.
    const QString reason = commaForDecimalPoint(trimmed)
        ? Text::tr("小数点请用“.”而不是“,”，请输入 %1").arg(range)
        : Text::tr("请输入 %1").arg(range);
    const auto refused = [&](SettingEncoding::Problem problem) {
        return refusedAs(at, ValueNotation::Operator, problem, reason);
    };
    switch (setting.kind) {
    case SettingKind::Number: {
        // The value comes back in register units: "37.5" with scale 10 gives 375.
        const std::optional<qint64> value = readRounded(trimmed, setting.scale);
        if (!value)
            return refused(SettingEncoding::WrongType);
        // The range is checked after rounding. With a max of 127 and scale 10, "12.74" rounds to
        // 127 and is taken, while "12.76" rounds to 128 and is refused.
        if (*value < setting.min || *value > setting.max)
            return refused(SettingEncoding::OutOfRange);
        // Masking keeps the two's complement bits, so -101 is stored as 0xFF9B.
        return accepted({quint16(*value & 0xFFFF)});
    }
    case SettingKind::Words:
    case SettingKind::Choice:
    case SettingKind::BaudRate:
        if (const std::optional<quint16> value = choiceValue(setting, trimmed))
            return accepted({*value});
        return refused(SettingEncoding::OutOfRange);
    case SettingKind::IdBytes: {
        // ID bytes take the same pattern as the file notation, so the operator can type them as
        // shown.
        const SettingEncoding encoding = encodeSetting(setting, QJsonValue(trimmed));
        if (encoding.ok())
            return accepted(encoding.registers);
        return refused(encoding.problem);
    }
    }
    // This line is reached only for a kind outside the enumerators.
    return refused(SettingEncoding::WrongType);
}

} // namespace

// A number in its shortest form ("37.5", "-0.5", "19200"): ASCII digits in
// every locale (a second set of digits would be a second notation to type
// back), the locale's decimal separator in the operator's notation.
QString settingNumberText(double value, ValueNotation notation)
{
    // The shortest form that reads back to the same double, so 375 / 10.0 prints as "37.5". Only
    // the "." is then swapped for the notation's separator.
    return QString::number(value, 'g', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), decimalPoint(notation));
}

QString settingCaption(const Setting &setting)
{
    // Settings without an entry in captions use settingName, which is translated in the "Setting"
    // context.
    for (const Caption &c : captions)
        if (qstrcmp(c.key, setting.key) == 0)
            return Text::tr(c.text);
    return settingName(setting);
}

QString settingPlace(const SettingAt &at)
{
    // The channel form puts the index before the caption and the slot form puts it after. The last
    // return covers a scope outside the enumerators.
    switch (at.setting->scope) {
    case SettingScope::Device:
        return settingCaption(*at.setting);
    case SettingScope::Channel:
        return Text::tr("通道 %1 %2").arg(at.index).arg(settingCaption(*at.setting));
    case SettingScope::IdSlot:
        return Text::tr("%1 槽位 %2").arg(settingCaption(*at.setting)).arg(at.index);
    }
    return settingCaption(*at.setting);
}

QString settingUnit(const Setting &setting)
{
    // The unit is read as UTF-8 because it can hold "°C".
    return QString::fromUtf8(setting.unit);
}

QString settingLabel(const SettingAt &at)
{
    // The key itself is never translated. Only the frame around it is, in the "Backup" context.
    const QString key = QString::fromLatin1(at.setting->key);
    switch (at.setting->scope) {
    case SettingScope::Device:
        return key;
    case SettingScope::Channel:
        return QCoreApplication::translate("Backup", "通道 %1 %2").arg(at.index).arg(key);
    case SettingScope::IdSlot:
        return QCoreApplication::translate("Backup", "%1 槽位 %2").arg(key).arg(at.index);
    }
    return key;
}

std::optional<QString> settingValueText(const Setting &setting, const QList<quint16> &registers,
                                        ValueNotation notation)
{
    const std::optional<QJsonValue> value = settingValue(setting, registers);
    if (!value)
        return std::nullopt;
    // Number, choice and baud values arrive as doubles. A word is mapped for the notation, and any
    // other string is the ID bytes text.
    if (value->isDouble())
        return settingNumberText(value->toDouble(), notation);
    if (setting.kind == SettingKind::Words)
        return wordText(qPrintable(value->toString()), notation);
    return value->toString();
}

QString settingText(const SettingAt &at, const QMap<quint16, quint16> &values, ValueNotation notation)
{
    QList<quint16> held;
    // Registers are gathered in settingRegisters order. A single missing register gives "?" before
    // anything is decoded.
    for (quint16 reg : settingRegisters(*at.setting, at.index)) {
        if (!values.contains(reg))
            return QStringLiteral("?");
        held.append(values.value(reg));
    }
    if (const std::optional<QString> text = settingValueText(*at.setting, held, notation))
        return *text;
    // A value outside the range is shown as its raw registers separated by spaces, e.g. "寄存器值
    // 300".
    QStringList raw;
    for (quint16 reg : held)
        raw.append(QString::number(reg));
    return QCoreApplication::translate("Backup", "寄存器值 %1").arg(raw.join(QLatin1Char(' ')));
}

QStringList settingChoices(const Setting &setting, ValueNotation notation)
{
    QStringList choices;
    switch (setting.kind) {
    case SettingKind::Number:
    case SettingKind::IdBytes:
        break;
    case SettingKind::Words:
        for (const SettingWord &word : setting.words)
            choices.append(wordText(word.text, notation));
        break;
    case SettingKind::Choice:
        // A choice's number is parsed and written again so that the operator gets the locale's
        // separator: "0.0625" becomes "0,0625" in de_DE.
        for (const SettingWord &word : setting.words)
            choices.append(settingNumberText(QString::fromLatin1(word.text).toDouble(), notation));
        break;
    case SettingKind::BaudRate:
        // Baud rates are the same text in both notations.
        choices = deviceBaudRates();
        break;
    }
    return choices;
}

QString settingRangeText(const Setting &setting, ValueNotation notation)
{
    switch (setting.kind) {
    case SettingKind::Number: {
        // min and max are in register units, so -128 and 127 with scale 10 give "-12.8 到 12.7".
        const QString low = settingNumberText(double(setting.min) / setting.scale, notation);
        const QString high = settingNumberText(double(setting.max) / setting.scale, notation);
        return notation == ValueNotation::Operator ? Text::tr("%1 到 %2 之间的数").arg(low, high)
                                                   : Text::tr("%1 到 %2").arg(low, high);
    }
    case SettingKind::IdBytes:
        return notation == ValueNotation::Operator ? Text::tr("8 个十六进制字节")
                                                   : Text::tr("8 个十六进制字节，如 28 FF 7C 5A 61 16 04 EE");
    case SettingKind::Words:
    case SettingKind::Choice:
    case SettingKind::BaudRate:
        return listText(settingChoices(setting, notation));
    }
    return {};
}

SettingReading readSettingText(const SettingAt &at, const QString &text, ValueNotation notation)
{
    // Trimming first means that surrounding spaces never decide whether a value is taken.
    const QString trimmed = text.trimmed();
    return notation == ValueNotation::Operator ? readOperatorText(at, trimmed) : readFileText(at, trimmed);
}
