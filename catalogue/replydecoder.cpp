#include "replydecoder.h"

#include "fields.h"
#include "rounding.h"
#include "requesttable.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

enum class Shown : quint8 {
    ByteDecimal,  // byte 4
    WordDecimal,  // bytes 3 and 4, unsigned
    Signed,       // bytes 3 and 4, signed
    SignedTenths, // bytes 3 and 4, signed, / 10
    IdBoxes,      // low byte of each register into ID1 to ID8
    IdLine,       // low byte of each register, one line
    Colour,       // byte 4 x 255, 0x00BBGGRR
    ListIndex,    // byte 4 as the item of a list
};

struct Target
{
    ReplyKind kind;
    const char *field;
    Shown shown;
};

constexpr Target targets[] = {
    {ReplyKind::UpdateTime, "XSTIM", Shown::ByteDecimal},
    {ReplyKind::DeviceAddress, "addrbok", Shown::ByteDecimal},
    {ReplyKind::ChannelCount, "TCnx", Shown::ByteDecimal},
    {ReplyKind::ProbeId, "ID", Shown::IdBoxes},
    {ReplyKind::TableId, "blid", Shown::IdLine},
    {ReplyKind::EepromData, "EEPROMDATA", Shown::WordDecimal},
    {ReplyKind::UpperLimit, "high", Shown::SignedTenths},
    {ReplyKind::LowerLimit, "low", Shown::SignedTenths},
    {ReplyKind::UpperDelay, "hightiam", Shown::Signed},
    {ReplyKind::LowerDelay, "lowtiam", Shown::Signed},
    {ReplyKind::Correction, "wucai", Shown::SignedTenths},
    {ReplyKind::RelayMode, "rymode", Shown::Colour},
    {ReplyKind::DeviceBaud, "bt", Shown::ListIndex},
    {ReplyKind::DisplaySwitch, "LEDOO", Shown::Colour},
};

std::optional<quint8> byteAt(const QByteArray &bytes, qsizetype index)
{
    if (index >= bytes.size())
        return std::nullopt;
    return quint8(bytes[index]);
}

// Registers a reply carries by its byte count at index 2: the count halved,
// rounded with halves to even (odd counts 1, 3, 5, 7 give 1, 1, 3, 3).
int registerCount(quint8 byteCount)
{
    return int(roundHalfEven(byteCount / 2.0 + 1)) - 1;
}

} // namespace

QString replyField(ReplyKind kind)
{
    for (const Target &target : targets)
        if (target.kind == kind)
            return QString::fromLatin1(target.field);
    return QString();
}

void byte_to_Integer(float &Nums, quint8 a, quint8 b)
{
    qint32 v = a * 256 + b;
    if (v > 0x7FFF)
        v -= 0x10000;
    Nums = float(v);
}

QString idByteText(quint8 byte)
{
    return QString::number(byte, 16).toUpper();
}

QString valueText(float value)
{
    // The locale's own digits and signs (U+2212 in sv_SE, Arabic-Indic digits
    // in ar_EG) would be a second notation for the operator to type back;
    // only the decimal separator follows the locale. Every value shown is a
    // register's signed number or that number / 10: rounded to 7 significant
    // digits, a float of either is exactly its whole number or its tenths,
    // so those are written digit by digit; anything else as 'g' with 7.
    const QString point = QLocale().decimalPoint();
    const double v = double(value);
    const double tenths = std::nearbyint(v * 10);
    if (std::isfinite(v) && std::fabs(tenths) < 1e6 && std::fabs(v * 10 - tenths) < 1e-3) {
        const qint64 t = qint64(tenths);
        const qint64 magnitude = t < 0 ? -t : t;
        QString text = QString::number(t < 0 ? -(magnitude / 10) : magnitude / 10);
        if (t < 0 && magnitude < 10)
            text.prepend(QLatin1Char('-'));
        if (magnitude % 10 != 0)
            text += point + QLatin1Char(char('0' + magnitude % 10));
        return text;
    }
    QString text = QString::number(v, 'g', 7);
    return text.replace(QLatin1Char('.'), point);
}

void ReplyDecoder::DecodeReply(ReplyKind kind, const QByteArray &rxBytes)
{
    const auto target = std::find_if(std::begin(targets), std::end(targets),
                                     [kind](const Target &t) { return t.kind == kind; });
    if (target == std::end(targets))
        return; // None: the echo of a write changes nothing
    const QString field = QString::fromLatin1(target->field);
    const std::optional<quint8> high = byteAt(rxBytes, 3);
    const std::optional<quint8> low = byteAt(rxBytes, 4);

    switch (target->shown) {
    case Shown::ByteDecimal:
        if (low)
            m_fields.setText(field, QString::number(*low));
        break;
    case Shown::WordDecimal:
        if (high && low)
            m_fields.setText(field, QString::number(*high * 256 + *low));
        break;
    case Shown::Signed:
    case Shown::SignedTenths:
        if (high && low) {
            byte_to_Integer(m_wordValue, *high, *low);
            const float shown = target->shown == Shown::SignedTenths ? m_wordValue / 10.0f : m_wordValue;
            m_fields.setText(field, valueText(shown));
        }
        break;
    case Shown::IdBoxes:
    case Shown::IdLine: {
        // The low byte of register k sits at index 2 + 2k.
        const std::optional<quint8> byteCount = byteAt(rxBytes, 2);
        const int count = byteCount ? registerCount(*byteCount) : 0;
        QString line;
        for (int k = 1; k <= count; ++k) {
            const std::optional<quint8> id = byteAt(rxBytes, 2 + 2 * k);
            if (!id)
                break;
            if (target->shown == Shown::IdLine)
                line += idByteText(*id) + QLatin1Char(' ');
            else if (k <= idByteCount)
                m_fields.setText(field + QString::number(k), idByteText(*id));
        }
        if (target->shown == Shown::IdLine)
            m_fields.setText(field, line);
        break;
    }
    case Shown::Colour:
        if (low)
            m_fields.setFillColour(field, quint32(*low) * 255);
        break;
    case Shown::ListIndex:
        // The list holds 11 rates; an index past it leaves the choice alone.
        if (low && *low < deviceBaudRates().size())
            m_fields.setSelectedIndex(field, *low);
        break;
    }
}
