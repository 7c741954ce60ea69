#include "settingtext.h"

#include "numberreading.h"
#include "replydecoder.h"
#include "requesttable.h"
#include "settingvalue.h"

#include <optional>

namespace {

struct Caption
{
    const char *key;
    const char *text;
};

// Shorter than the settings' names, for the fourth tab's narrow columns and
// form; the rest go by their names.
constexpr Caption captions[] = {
    {"update_time", "更新时间"}, {"relay_mode", "继电器模式"},
    {"upper_delay", "上限延迟"}, {"lower_delay", "下限延迟"},
};

// The file's words as the buttons of the other tabs say them.
constexpr Caption words[] = {
    {"auto", "自动"}, {"manual", "手动"}, {"simultaneous", "同时"},
    {"time-shared", "分时"}, {"on", "打开"}, {"off", "关闭"},
};

QString wordText(const char *word)
{
    for (const Caption &w : words)
        if (qstrcmp(w.key, word) == 0)
            return QString::fromUtf8(w.text);
    return QString::fromLatin1(word);
}

qint32 signedValue(const Setting &setting, quint16 reg)
{
    return setting.isSigned ? qint32(qint16(reg)) : qint32(reg);
}

QString numberText(const Setting &setting, qint32 registerUnits)
{
    return valueText(float(double(registerUnits) / setting.scale));
}

// The value a choice stands for, by its text in the table.
std::optional<quint16> choiceValue(const Setting &setting, const QString &text)
{
    if (setting.kind == SettingKind::Words) {
        for (const SettingWord &word : setting.words)
            if (text == wordText(word.text) || text == QLatin1String(word.text))
                return word.value;
        return std::nullopt;
    }
    const std::optional<double> number = readNumber(text);
    if (!number)
        return std::nullopt;
    if (setting.kind == SettingKind::BaudRate) {
        const QStringList rates = deviceBaudRates();
        for (qsizetype i = 0; i < rates.size(); ++i)
            if (rates[i].toDouble() == *number)
                return quint16(i);
        return std::nullopt;
    }
    for (const SettingWord &word : setting.words)
        if (QString::fromLatin1(word.text).toDouble() == *number)
            return word.value;
    return std::nullopt;
}

QString refusal(const SettingAt &at, const QString &text, const QString &range)
{
    const QString place = settingPlace(at);
    if (commaForDecimalPoint(text))
        return QStringLiteral("%1：小数点请用“.”而不是“,”，请输入 %2").arg(place, range);
    return QStringLiteral("%1：请输入 %2").arg(place, range);
}

} // namespace

QString settingCaption(const Setting &setting)
{
    for (const Caption &c : captions)
        if (qstrcmp(c.key, setting.key) == 0)
            return QString::fromUtf8(c.text);
    return settingName(setting);
}

QString settingPlace(const SettingAt &at)
{
    switch (at.setting->scope) {
    case SettingScope::Device:
        return settingCaption(*at.setting);
    case SettingScope::Channel:
        return QStringLiteral("通道 %1 %2").arg(at.index).arg(settingCaption(*at.setting));
    case SettingScope::IdSlot:
        return QStringLiteral("%1 槽位 %2").arg(settingCaption(*at.setting)).arg(at.index);
    }
    return settingCaption(*at.setting);
}

QString settingValueWords(const SettingAt &at, const QMap<quint16, quint16> &values)
{
    const Setting &setting = *at.setting;
    QList<quint16> regs;
    for (quint16 reg : settingRegisters(setting, at.index)) {
        if (!values.contains(reg))
            return QString();
        regs.append(values.value(reg));
    }
    const quint16 reg = regs.first();
    switch (setting.kind) {
    case SettingKind::Number:
        return numberText(setting, signedValue(setting, reg));
    case SettingKind::Words:
        for (const SettingWord &word : setting.words)
            if (word.value == reg)
                return wordText(word.text);
        break;
    case SettingKind::Choice:
        for (const SettingWord &word : setting.words)
            if (word.value == reg)
                return valueText(QString::fromLatin1(word.text).toFloat());
        break;
    case SettingKind::BaudRate:
        if (reg < deviceBaudRates().size())
            return deviceBaudRates().at(reg);
        break;
    case SettingKind::IdBytes:
        if (const std::optional<QJsonValue> value = settingValue(setting, regs))
            return settingValueText(*value);
        break;
    }
    return QString::number(reg);
}

QStringList settingChoices(const Setting &setting)
{
    QStringList choices;
    switch (setting.kind) {
    case SettingKind::Number:
    case SettingKind::IdBytes:
        break;
    case SettingKind::Words:
        for (const SettingWord &word : setting.words)
            choices.append(wordText(word.text));
        break;
    case SettingKind::Choice:
        for (const SettingWord &word : setting.words)
            choices.append(valueText(QString::fromLatin1(word.text).toFloat()));
        break;
    case SettingKind::BaudRate:
        choices = deviceBaudRates();
        break;
    }
    return choices;
}

QString settingRangeWords(const Setting &setting)
{
    if (setting.kind == SettingKind::Number)
        return QStringLiteral("%1 到 %2 之间的数")
            .arg(numberText(setting, setting.min), numberText(setting, setting.max));
    if (setting.kind == SettingKind::IdBytes)
        return QStringLiteral("8 个十六进制字节");
    const QStringList choices = settingChoices(setting);
    return QStringLiteral("%1 或 %2").arg(choices.mid(0, choices.size() - 1).join(QStringLiteral("、")), choices.last());
}

CellReading readSettingText(const SettingAt &at, const QString &text)
{
    const Setting &setting = *at.setting;
    const QString trimmed = text.trimmed();
    const QString range = settingRangeWords(setting);
    switch (setting.kind) {
    case SettingKind::Number: {
        const std::optional<qint64> value = readRounded(trimmed, setting.scale);
        if (!value || *value < setting.min || *value > setting.max)
            return {{}, refusal(at, trimmed, range)};
        return {{quint16(*value & 0xFFFF)}, {}};
    }
    case SettingKind::Words:
    case SettingKind::Choice:
    case SettingKind::BaudRate:
        if (const std::optional<quint16> value = choiceValue(setting, trimmed))
            return {{*value}, {}};
        return {{}, refusal(at, trimmed, range)};
    case SettingKind::IdBytes: {
        const SettingEncoding encoding = encodeSettingText(setting, trimmed);
        if (encoding.ok())
            return {encoding.registers, {}};
        return {{}, refusal(at, trimmed, range)};
    }
    }
    return {{}, refusal(at, trimmed, range)};
}
