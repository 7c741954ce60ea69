#include "requestbuilder.h"

#include "fields.h"
#include "numberreading.h"
#include "rounding.h"
#include "requestframes.h"
#include "requesttable.h"
#include "settingtable.h"

#include <QCoreApplication>
#include <QList>
#include <QLocale>

#include <optional>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(RequestBuilder)
};

// The range an encoding allows, in the units the operator types.
struct Range
{
    qint64 low;
    qint64 high;
    double scale = 1; // 10 for tenths: the range is low / 10 to high / 10
};

constexpr Range byteRange{0, 255};
constexpr Range wordRange{0, 65535};
constexpr Range signedWordRange{-32768, 32767};
constexpr Range tenthsRange{-32768, 32767, 10};

// The refusal of a field's text names the field's group and the range its
// encoding allows; a comma where the locale's decimal point is "." also
// says which mark to use.
enum class Asked { Number, Channel };

QString rangeMessage(const QString &text, const QString &caption, Asked asked, double low, double high, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString lowText = locale.toString(low, 'f', decimals);
    const QString highText = locale.toString(high, 'f', decimals);
    const QString range = asked == Asked::Channel ? Text::tr("通道号请输入 %1 到 %2 之间的数").arg(lowText, highText)
                                                  : Text::tr("请输入 %1 到 %2 之间的数").arg(lowText, highText);
    if (commaForDecimalPoint(text))
        return Text::tr("%1：小数点请用“.”而不是“,”，%2").arg(caption, range);
    return Text::tr("%1：%2").arg(caption, range);
}

class Builder
{
public:
    Builder(const Request &request, const Fields &fields) : m_request(request), m_fields(fields) {}

    BuiltRequest build();

private:
    QString caption() const { return QCoreApplication::translate("Form1", m_request.group); }
    bool selected() const;
    std::optional<quint8> station();
    std::optional<quint16> startRegister();
    std::optional<QList<quint16>> values();
    // `captionSource` names the field in a refusal ("Form1" context),
    // translated only then: a press that goes through pays nothing for it.
    std::optional<qint64> integer(const QString &control, const Range &range, const char *captionSource);
    std::optional<quint16> word(const char *field, const Range &range);
    Range documented(const Range &encoding) const;

    const Request &m_request;
    const Fields &m_fields;
    QString m_refusal;
};

bool Builder::selected() const
{
    switch (m_request.selection) {
    case Selection::None:
        return true;
    case Selection::Channel:
        return m_fields.selectedIndex(QStringLiteral("T_ch")) >= 0;
    case Selection::Baud:
        return m_fields.selectedIndex(QStringLiteral("bt")) >= 0;
    }
    return false;
}

std::optional<qint64> Builder::integer(const QString &control, const Range &range, const char *captionSource)
{
    const QString text = m_fields.text(control);
    const std::optional<qint64> value = readRounded(text, range.scale);
    if (value && *value >= range.low && *value <= range.high)
        return value;
    m_refusal = rangeMessage(text, QCoreApplication::translate("Form1", captionSource), Asked::Number,
                             double(range.low) / range.scale,
                             double(range.high) / range.scale, range.scale == 1 ? 0 : 1);
    return std::nullopt;
}

// A register value: negative numbers travel as 16-bit two's complement.
std::optional<quint16> Builder::word(const char *field, const Range &range)
{
    const std::optional<qint64> value = integer(QString::fromLatin1(field), range, m_request.group);
    if (!value)
        return std::nullopt;
    return quint16(*value & 0xFFFF);
}

std::optional<quint8> Builder::station()
{
    const std::optional<qint64> value =
        integer(QStringLiteral("localAddr"), byteRange, QT_TRANSLATE_NOOP("Form1", "站地址"));
    if (!value)
        return std::nullopt;
    return quint8(*value);
}

std::optional<quint16> Builder::startRegister()
{
    const Address &address = m_request.address;
    switch (address.kind) {
    case Address::Fixed:
        return address.number;
    case Address::AllChannels:
        return quint16(address.number + 1);
    case Address::Channel: {
        // The channel is the number the picked item shows; base + channel
        // must still be a register number.
        const QString text = m_fields.text(QStringLiteral("T_ch"));
        const std::optional<qint64> channel = readRounded(text);
        if (channel && address.number + *channel >= 0 && address.number + *channel <= 0xFFFF)
            return quint16(address.number + *channel);
        m_refusal = rangeMessage(text, caption(), Asked::Channel, -double(address.number),
                                 double(0xFFFF - address.number), 0);
        return std::nullopt;
    }
    case Address::TableSlot: {
        // Slot n of the ID table is 8 registers from 1000 + 8n.
        const QString text = m_fields.text(QString::fromLatin1(address.field));
        const std::optional<double> slot = readNumber(text);
        const double start = slot ? roundHalfEven(address.number + idByteCount * *slot) : -1;
        if (start >= 0 && start <= 0xFFFF)
            return quint16(start);
        m_refusal = rangeMessage(text, caption(), Asked::Number, -address.number / idByteCount,
                                 (0xFFFF - address.number) / idByteCount, 0);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// A channel's delay or correction written from a group's box takes what the
// group's caption documents (1-255 S, -12.8-12.7), as the setting table
// has it: the register would hold more, the controller does not. Other
// boxes take what their encoding holds.
Range Builder::documented(const Range &encoding) const
{
    const Address &address = m_request.address;
    if (address.kind != Address::Channel && address.kind != Address::AllChannels)
        return encoding;
    const SettingAt at = settingAt(quint16(address.number + firstChannel));
    if (!at.isValid() || at.setting->kind != SettingKind::Number)
        return encoding;
    return {at.setting->min, at.setting->max, double(at.setting->scale)};
}

// The register values the request writes, or the count it reads.
std::optional<QList<quint16>> Builder::values()
{
    const Value &value = m_request.value;
    std::optional<quint16> one;
    switch (value.kind) {
    case Value::Count:
    case Value::Constant:
        one = value.number;
        break;
    case Value::ByteOf:
        one = word(value.field, byteRange);
        break;
    case Value::IndexOf:
        one = quint16(m_fields.selectedIndex(QString::fromLatin1(value.field)));
        break;
    case Value::TenthsOf:
        one = word(value.field, documented(tenthsRange));
        break;
    case Value::WholeOf:
        one = word(value.field, documented(wordRange));
        break;
    case Value::WordOf:
        one = word(value.field, documented(signedWordRange));
        break;
    case Value::IdBytes: {
        QList<quint16> bytes;
        for (int k = 1; k <= idByteCount; ++k) {
            const QString box = QStringLiteral("ID%1").arg(k);
            const std::optional<quint8> id = readHexByte(m_fields.text(box));
            if (!id) {
                m_refusal = Text::tr("读取探头ID号：%1 请输入 0 到 FF 之间的十六进制数").arg(box);
                return std::nullopt;
            }
            bytes << *id;
        }
        return bytes;
    }
    }
    if (!one)
        return std::nullopt;
    const int copies = m_request.address.kind == Address::AllChannels ? channelCount : 1;
    return QList<quint16>(copies, *one);
}

BuiltRequest Builder::build()
{
    if (!selected())
        return {{}, selectionMessage()};

    const std::optional<quint8> stationByte = station();
    if (!stationByte)
        return {{}, m_refusal};
    const std::optional<quint16> start = startRegister();
    if (!start)
        return {{}, m_refusal};
    const std::optional<QList<quint16>> words = values();
    if (!words)
        return {{}, m_refusal};

    // The table holds functions 3, 6 and 16 only.
    switch (m_request.function) {
    case 16: return {writeBlockRequest(*stationByte, *start, *words), {}};
    case 6: return {writeRequest(*stationByte, *start, words->first()), {}};
    default: return {readRequest(*stationByte, *start, words->first()), {}};
    }
}

} // namespace

QString selectionMessage()
{
    return Text::tr("请先选择") + QStringLiteral("\r\n");
}

BuiltRequest buildRequest(const Request &request, const Fields &fields)
{
    return Builder(request, fields).build();
}
