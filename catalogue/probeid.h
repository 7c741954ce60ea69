#pragma once

#include "registers.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// A 1-Wire probe's ID, its 64-bit ROM, in the order the bus carries it:
// byte 0 the family, bytes 1 to 6 the serial (lowest byte first), byte 7 the
// CRC-8/MAXIM of bytes 0 to 6. The controller's registers hold it in this
// order, one byte in the low byte of each of eight registers.
struct ProbeId
{
    std::array<quint8, idByteCount> bytes{};

    quint8 family() const { return bytes[0]; }
    bool operator==(const ProbeId &other) const = default;
};

// What an ID says of itself, before it is compared with any other.
enum class ProbeIdState : quint8 {
    Good,     // the CRC holds
    NoProbe,  // all 00 or all FF: what an empty slot or an empty bus holds
    BadCrc,   // misread, mistyped, or no ID at all
    Reversed, // the CRC fails, but holds for the bytes the other way round
};

// CRC-8/MAXIM (x^8 + x^5 + x^4 + 1, reflected 0x8C, initial 0) of the bytes;
// over a whole good ID, CRC included, it is 0.
quint8 probeIdCrc(const quint8 *bytes, qsizetype count);

ProbeId reversedProbeId(const ProbeId &id);
ProbeIdState probeIdState(const ProbeId &id);
// A used slot or a probe on the bus: anything but all 00 or all FF.
inline bool isProbe(const ProbeId &id) { return probeIdState(id) != ProbeIdState::NoProbe; }

// The families of the sensors the controller reads, by their family code:
// "DS18B20" for 0x28. Empty for any other family.
QString probeFamilyName(quint8 family);
bool isTemperatureFamily(quint8 family);
// The family as every face writes it: its name, or "0x02" for a family
// that is no temperature sensor.
QString probeFamilyText(quint8 family);

// Bus order, two upper-case digits a byte: "28 6D 1D 2D 00 00 00 EA". Every
// face writes IDs this way.
QString probeIdText(const ProbeId &id);

// An ID in any of the notations that write the same ROM:
//   bus order         28 FF 7C 5A 61 16 04 EE, or 28FF7C5A611604EE
//   a 64-bit number   0xEE0416615A7CFF28 (the family in its low byte)
//   Linux w1          28-0416615a7cff (family, then the serial highest byte first)
//   OWFS              28.FF7C5A611604, optionally with the CRC (.EE or EE)
// The Linux and OWFS forms leave out the CRC; it is computed. Nothing, and
// why in `why`, for a text that is none of these.
std::optional<ProbeId> parseProbeId(const QString &text, QString *why = nullptr);

// The ID in eight registers (their low bytes), and back.
ProbeId probeIdFromRegisters(const QList<quint16> &registers);
QList<quint16> probeIdRegisters(const ProbeId &id);
