#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// The frames of the three functions the controller answers, full length
// with the two CRC bytes left zero for the transaction to fill. Registers
// and values travel high byte first.

// A read reply has room for 250 data bytes; a block write request for 246
// (station, function, start, count and byte count take 7 of 256 bytes,
// with the CRC 9).
inline constexpr int maxReadRegisters = 125;
inline constexpr int maxWriteRegisters = 123;

// Function 3: station, 03, first register, count.
QByteArray readRequest(quint8 station, quint16 first, quint16 count);
// Function 6: station, 06, register, value.
QByteArray writeRequest(quint8 station, quint16 reg, quint16 value);
// Function 16: station, 10, first register, count, byte count, values.
QByteArray writeBlockRequest(quint8 station, quint16 first, const QList<quint16> &values);

// The register values of a function 3 reply that fits its request.
QList<quint16> readReplyValues(const QByteArray &reply);

// The 16-bit word at `at` and `at + 1`, high byte first.
inline quint16 wordAt(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1]));
}
