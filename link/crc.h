#pragma once

#include <QByteArray>
#include <QtGlobal>

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final
// XOR. On the line the CRC travels low byte first, unlike every other
// 16-bit quantity of a Modbus frame.

// CRC of the first `Nums` bytes of `Data`; 0xFFFF when Nums <= 0.
quint16 crc16(const QByteArray &Data, qint16 Nums);

// Carries a running CRC register over `size` more bytes; start from 0xFFFF.
quint16 crc16Update(quint16 crc, const char *data, qsizetype size);

// The CRC of bytes 0 .. Nums-1, split into the two bytes the frame carries.
void GetCRC(const QByteArray &Data, qint16 Nums, quint8 &CRCL, quint8 &CRCH);

// True when the last two of the `Nums` bytes carry the CRC of those before
// them. A frame needs at least one byte besides its CRC.
bool CheckCRC(const QByteArray &Data, qint16 Nums);

// Writes the CRC of everything before the last two bytes into those two.
void sealFrame(QByteArray &frame);
