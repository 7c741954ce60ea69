#pragma once

#include <QtGlobal>

// The controller's channels, each with its limits, delays and correction.
inline constexpr int channelCount = 50;
// A 1-Wire probe's ID: 8 bytes, one in the low byte of each register.
inline constexpr int idByteCount = 8;

// The controller's register numbers, as its manual gives them. The request
// table and the setting table both take their numbers from here.
namespace Register {

inline constexpr quint16 address = 1;      // communication address
inline constexpr quint16 updateTime = 2;   // display update time, 0.1 s
inline constexpr quint16 baud = 3;         // index into deviceBaudRates()
inline constexpr quint16 channels = 6;      // how many channels are in use
inline constexpr quint16 relayMode = 7;
inline constexpr quint16 resolution = 8;
inline constexpr quint16 eeprom = 10;      // the probe's own EEPROM
inline constexpr quint16 conversion = 11;
inline constexpr quint16 display = 12;
inline constexpr quint16 relayTest = 20;
inline constexpr quint16 probeId = 30;     // 30 to 37, read from the bus

// Per channel c (1 to 50): base + c.
inline constexpr quint16 upperLimitBase = 100;
inline constexpr quint16 lowerLimitBase = 200;
inline constexpr quint16 upperDelayBase = 300;
inline constexpr quint16 lowerDelayBase = 400;
inline constexpr quint16 correctionBase = 500;

// ID table slot n (0 to 50): 8 registers from idTable + 8n, one ID byte in
// the low byte of each.
inline constexpr quint16 idTable = 1000;
inline constexpr quint16 idSlotRegisters = idByteCount;

} // namespace Register
