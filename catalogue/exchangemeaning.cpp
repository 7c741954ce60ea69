#include "exchangemeaning.h"

#include "monitortext.h"
#include "registers.h"
#include "requestframes.h"
#include "settingtable.h"
#include "settingtext.h"

#include <QCoreApplication>
#include <QList>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ExchangeMeaning)
};

// The registers a person knows by name besides the settings of a backup:
// live readings and actions.
QString liveName(quint16 reg)
{
    if (reg == Register::eeprom)
        return Text::tr("探头EEPROM");
    if (reg == Register::relayTest)
        return Text::tr("继电器动作测试");
    if (reg >= Register::probeId && reg < Register::probeId + idByteCount)
        return Text::tr("探头ID号");
    return {};
}

// "通道 7 上限值", "通信地址", "表内ID号 2"; empty for an unknown register.
QString placeName(quint16 reg)
{
    const SettingAt at = settingAt(reg);
    if (!at.isValid())
        return liveName(reg);
    const QString name = settingName(*at.setting);
    switch (at.setting->scope) {
    case SettingScope::Device: return name;
    case SettingScope::Channel: return Text::tr("通道 %1 %2").arg(QString::number(at.index), name);
    case SettingScope::IdSlot: return QStringLiteral("%1 %2").arg(name, QString::number(at.index));
    }
    return name;
}

// The value of the registers from `first` on, when they make up exactly one
// setting of one channel or slot; empty otherwise.
QString valueOf(quint16 first, const QList<quint16> &values)
{
    const SettingAt at = settingAt(first);
    if (!at.isValid()) {
        if (first == Register::eeprom && values.size() == 1)
            return QString::number(values.first());
        return {};
    }
    // A setting's registers are consecutive: it starts at `first` and must
    // end with the values.
    const QList<quint16> regs = settingRegisters(*at.setting, at.index);
    if (regs.first() != first || regs.size() != values.size())
        return {};
    return settingValueText(*at.setting, values, ValueNotation::File).value_or(QString());
}

QList<quint16> wordsFrom(const QByteArray &bytes, qsizetype at, qsizetype count)
{
    QList<quint16> words;
    for (qsizetype i = 0; i < count && at + 2 * i + 1 < bytes.size(); ++i)
        words.append(wordAt(bytes, at + 2 * i));
    return words;
}

// "通道 1–50 上限值" when every register of the block is the same setting
// of consecutive channels.
QString blockName(quint16 first, int count)
{
    const SettingAt from = settingAt(first);
    const SettingAt to = settingAt(quint16(first + count - 1));
    if (count > 1 && from.isValid() && to.isValid() && from.setting == to.setting
        && from.setting->scope == SettingScope::Channel)
        return Text::tr("通道 %1–%2 %3")
            .arg(QString::number(from.index), QString::number(to.index), settingName(*from.setting));
    const quint16 last = quint16(first + count - 1);
    const QString name = placeName(first);
    if (count == 1)
        return name.isEmpty() ? Text::tr("寄存器 %1").arg(first) : name;
    const QString lastName = placeName(last);
    if (name.isEmpty() || lastName.isEmpty())
        return Text::tr("寄存器 %1–%2").arg(first).arg(last);
    return Text::tr("寄存器 %1–%2（%3 至 %4）").arg(first).arg(last).arg(name, lastName);
}

// Every register of a block as the controller's manual names it, a setting
// at a time (an ID's eight registers are one value), with its value.
struct NamedValue
{
    QString place;
    QString value;
};

QList<NamedValue> namedValues(quint16 first, const QList<quint16> &values)
{
    QList<NamedValue> named;
    for (qsizetype i = 0; i < values.size();) {
        const quint16 reg = quint16(first + i);
        const SettingAt at = settingAt(reg);
        if (at.isValid()) {
            const QList<quint16> regs = settingRegisters(*at.setting, at.index);
            if (regs.first() == reg && i + regs.size() <= values.size()) {
                const QList<quint16> held = values.mid(i, regs.size());
                QStringList raw;
                for (quint16 value : held)
                    raw.append(QString::number(value));
                named.append({placeName(reg), settingValueText(*at.setting, held, ValueNotation::File)
                                                  .value_or(Text::tr("寄存器值 %1").arg(raw.join(QLatin1Char(' '))))});
                i += regs.size();
                continue;
            }
        }
        const QString name = placeName(reg);
        named.append({name.isEmpty() ? Text::tr("寄存器 %1").arg(reg) : name, QString::number(values[i])});
        ++i;
    }
    return named;
}

// A long block is said by its first values; the monitor's JSON has them all.
QString shortList(const QStringList &items, const QString &separator)
{
    constexpr qsizetype shown = 8;
    if (items.size() <= shown)
        return items.join(separator);
    return items.mid(0, shown).join(separator) + separator + Text::tr("…（共 %1 个）").arg(items.size());
}

// "通道 1–2 上限值 = 37.5, 38" for one setting of consecutive channels;
// "寄存器 1–3（通信地址 至 波特率）：通信地址 = 5，…" for anything else.
QString blockValuesText(quint16 first, int count, const QList<quint16> &values)
{
    const QList<NamedValue> named = namedValues(first, values);
    const SettingAt from = settingAt(first);
    const SettingAt to = settingAt(quint16(first + count - 1));
    QStringList items;
    if (from.isValid() && to.isValid() && from.setting == to.setting && from.setting->scope == SettingScope::Channel) {
        for (const NamedValue &item : named)
            items.append(item.value);
        return QStringLiteral("%1 = %2").arg(blockName(first, count), shortList(items, QStringLiteral(", ")));
    }
    for (const NamedValue &item : named)
        items.append(QStringLiteral("%1 = %2").arg(item.place, item.value));
    return Text::tr("%1：%2").arg(blockName(first, count), shortList(items, Text::tr("，")));
}

} // namespace

QString describeExchange(const QByteArray &request, const QByteArray &reply)
{
    if (request.size() < 8)
        return {};
    // A refusal names what was asked.
    if (reply.size() >= 5 && (quint8(reply[1]) & 0x80)) {
        const QString refusal = Text::tr("异常应答 %1 %2").arg(hexByteText(quint8(reply[2])), exceptionWords(quint8(reply[2])));
        const QString asked = describeExchange(request, {});
        return asked.isEmpty() ? refusal : Text::tr("%1：%2").arg(asked, refusal);
    }

    const quint8 function = quint8(request[1]);
    const quint16 first = wordAt(request, 2);
    switch (function) {
    case 3: {
        const int count = wordAt(request, 4);
        const QString name = blockName(first, count);
        if (reply.size() < 5 + 2 * count)
            return Text::tr("读取%1").arg(name);
        const QList<quint16> values = wordsFrom(reply, 3, count);
        const QString value = valueOf(first, values);
        if (!value.isEmpty())
            return QStringLiteral("%1 = %2").arg(name, value);
        return count > 1 ? blockValuesText(first, count, values) : Text::tr("读取%1").arg(name);
    }
    case 6: {
        const QString value = valueOf(first, {wordAt(request, 4)});
        const QString name = placeName(first);
        if (name.isEmpty())
            return Text::tr("写入寄存器 %1 = %2").arg(first).arg(wordAt(request, 4));
        return Text::tr("设置%1 = %2").arg(name, value.isEmpty() ? QString::number(wordAt(request, 4)) : value);
    }
    case 16: {
        const int count = wordAt(request, 4);
        const QList<quint16> values = wordsFrom(request, 7, count);
        // One setting of one slot (an ID), or the same value into a block
        // of channels (ALL SET).
        const QString whole = valueOf(first, values);
        if (!whole.isEmpty())
            return Text::tr("设置%1 = %2").arg(placeName(first), whole);
        if (values.size() == count && count > 1 && values.count(values.first()) == count) {
            const QString one = valueOf(first, {values.first()});
            if (!one.isEmpty())
                return Text::tr("设置%1 = %2").arg(blockName(first, count), one);
        }
        if (values.size() == count && count > 1)
            return Text::tr("设置%1").arg(blockValuesText(first, count, values));
        return Text::tr("写入%1").arg(blockName(first, count));
    }
    default:
        return {};
    }
}
