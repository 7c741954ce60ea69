#include "probeid.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ProbeId)
};

struct Family
{
    quint8 code;
    const char *name;
};

// 0x28 is also the MAX31820, 0x3B also the MAX31850: they answer as the
// Dallas parts they stand in for.
constexpr Family families[] = {
    {0x28, "DS18B20"}, {0x10, "DS18S20"}, {0x22, "DS1822"}, {0x3B, "DS1825"}, {0x42, "DS28EA00"},
};

std::optional<quint8> hexByte(QStringView digits)
{
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    return ok && value <= 0xFF ? std::optional<quint8>(quint8(value)) : std::nullopt;
}

// `digits` of 2n hex digits as n bytes, in the order written.
std::optional<QList<quint8>> hexBytes(QStringView digits)
{
    if (digits.size() % 2)
        return std::nullopt;
    QList<quint8> bytes;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const std::optional<quint8> byte = hexByte(digits.mid(i, 2));
        if (!byte)
            return std::nullopt;
        bytes.append(*byte);
    }
    return bytes;
}

ProbeId withCrc(quint8 family, const QList<quint8> &serial)
{
    ProbeId id;
    id.bytes[0] = family;
    std::copy(serial.begin(), serial.end(), id.bytes.begin() + 1);
    id.bytes[7] = probeIdCrc(id.bytes.data(), 7);
    return id;
}

std::optional<ProbeId> parse(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^0[xX]([0-9A-Fa-f]{1,16})$"));
    static const QRegularExpression kernelName(QStringLiteral("^([0-9A-Fa-f]{2})-([0-9A-Fa-f]{12})$"));
    static const QRegularExpression owfs(QStringLiteral("^([0-9A-Fa-f]{2})\\.([0-9A-Fa-f]{12})(?:\\.?([0-9A-Fa-f]{2}))?$"));
    static const QRegularExpression spaced(QStringLiteral("^[0-9A-Fa-f]{1,2}(?:[\\s:]+[0-9A-Fa-f]{1,2}){7}$"));
    static const QRegularExpression packed(QStringLiteral("^[0-9A-Fa-f]{16}$"));

    if (const QRegularExpressionMatch m = number.match(text); m.hasMatch()) {
        const quint64 value = m.captured(1).toULongLong(nullptr, 16);
        ProbeId id;
        for (int k = 0; k < idByteCount; ++k)
            id.bytes[k] = quint8(value >> (8 * k));
        return id;
    }
    if (const QRegularExpressionMatch m = kernelName.match(text); m.hasMatch()) {
        // The kernel prints the 48-bit serial as a number: highest byte first.
        QList<quint8> serial = *hexBytes(m.capturedView(2));
        std::reverse(serial.begin(), serial.end());
        return withCrc(*hexByte(m.capturedView(1)), serial);
    }
    if (const QRegularExpressionMatch m = owfs.match(text); m.hasMatch()) {
        ProbeId id = withCrc(*hexByte(m.capturedView(1)), *hexBytes(m.capturedView(2)));
        if (m.hasCaptured(3))
            id.bytes[7] = *hexByte(m.capturedView(3));
        return id;
    }
    if (spaced.match(text).hasMatch()) {
        static const QRegularExpression separators(QStringLiteral("[\\s:]+"));
        const QStringList parts = text.split(separators);
        ProbeId id;
        for (int k = 0; k < idByteCount; ++k)
            id.bytes[k] = *hexByte(parts.at(k));
        return id;
    }
    if (packed.match(text).hasMatch()) {
        const QList<quint8> bytes = *hexBytes(text);
        ProbeId id;
        std::copy(bytes.begin(), bytes.end(), id.bytes.begin());
        return id;
    }
    return std::nullopt;
}

} // namespace

quint8 probeIdCrc(const quint8 *bytes, qsizetype count)
{
    // The bus sends each byte lowest bit first; the reflected polynomial
    // works on the bits in that order.
    quint8 crc = 0;
    for (qsizetype i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint8((crc >> 1) ^ 0x8C) : quint8(crc >> 1);
    }
    return crc;
}

ProbeId reversedProbeId(const ProbeId &id)
{
    ProbeId reversed = id;
    std::reverse(reversed.bytes.begin(), reversed.bytes.end());
    return reversed;
}

ProbeIdState probeIdState(const ProbeId &id)
{
    const auto all = [&id](quint8 value) {
        return std::all_of(id.bytes.begin(), id.bytes.end(), [value](quint8 b) { return b == value; });
    };
    // All zeros passes the CRC, and is no probe: what an empty slot holds.
    if (all(0x00) || all(0xFF))
        return ProbeIdState::NoProbe;
    if (probeIdCrc(id.bytes.data(), idByteCount) == 0)
        return ProbeIdState::Good;
    const ProbeId reversed = reversedProbeId(id);
    if (probeIdCrc(reversed.bytes.data(), idByteCount) == 0)
        return ProbeIdState::Reversed;
    return ProbeIdState::BadCrc;
}

QString probeFamilyName(quint8 family)
{
    for (const Family &f : families)
        if (f.code == family)
            return QString::fromLatin1(f.name);
    return {};
}

bool isTemperatureFamily(quint8 family)
{
    return !probeFamilyName(family).isEmpty();
}

QString probeFamilyText(quint8 family)
{
    const QString name = probeFamilyName(family);
    if (!name.isEmpty())
        return name;
    return QStringLiteral("0x") + QStringLiteral("%1").arg(family, 2, 16, QLatin1Char('0')).toUpper();
}

QString probeIdText(const ProbeId &id)
{
    QStringList bytes;
    for (const quint8 b : id.bytes)
        bytes.append(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
    return bytes.join(QLatin1Char(' '));
}

std::optional<ProbeId> parseProbeId(const QString &text, QString *why)
{
    const QString trimmed = text.trimmed();
    if (const std::optional<ProbeId> id = parse(trimmed))
        return id;
    if (why)
        *why = Text::tr("“%1”不是探头 ID：请按总线顺序写 8 个十六进制字节（28 FF 7C 5A 61 16 04 EE），"
                        "或写作 0xEE0416615A7CFF28、28-0416615a7cff、28.FF7C5A611604")
                   .arg(trimmed);
    return std::nullopt;
}

ProbeId probeIdFromRegisters(const QList<quint16> &registers)
{
    ProbeId id;
    for (int k = 0; k < idByteCount && k < registers.size(); ++k)
        id.bytes[k] = quint8(registers[k] & 0xFF);
    return id;
}

QList<quint16> probeIdRegisters(const ProbeId &id)
{
    QList<quint16> registers;
    for (const quint8 b : id.bytes)
        registers.append(b);
    return registers;
}
