#pragma once

#include <QByteArray>
#include <QtGlobal>

// Which side of an exchange a frame is on: a master asks, a controller
// answers. Unknown: a frame of no known layout, or spoilt.
enum class FrameRole : quint8 { Request, Reply, Unknown };

// The length of a Modbus RTU frame that starts at `from` in `bytes`, CRC
// included, as a request or as a reply of its function, for the public
// function codes (station, function and CRC are 4 of the bytes):
//
//   function          request                 reply
//   1 2 3 4           8                       5 + byte count (byte 2)
//   5 6               8                       8 (the request echoed)
//   7                 4                       5
//   8                 8 (one data word)       8 (echoed)
//   11                4                       8
//   12                4                       5 + byte count (byte 2)
//   15 16             9 + byte count (6)      8
//   17                4                       5 + byte count (byte 2)
//   20 21             5 + byte count (2)      5 + byte count (byte 2)
//   22                10                      10 (echoed)
//   23                13 + byte count (10)    5 + byte count (byte 2)
//   24                6                       6 + byte count (bytes 2-3)
//   43, MEI type 14   7                       8 + each object's id, length and value, + 2
//   an exception reply (function + 0x80): 5, whatever the role.
namespace FrameLength {
// The byte that tells the length has not come yet.
constexpr qsizetype notYet = 0;
// A function (or a 43's MEI type) with no public layout, or a count that
// makes the frame longer than a Modbus RTU frame may be.
constexpr qsizetype unknown = -1;
// The longest Modbus RTU frame.
constexpr qsizetype longest = 256;
} // namespace FrameLength

qsizetype frameLength(const QByteArray &bytes, qsizetype from, FrameRole role);

// The length of the reply a request gets when it succeeds, where the request
// sets it: reads (1 2 3 4 23) by the quantity asked for, the fixed replies of
// 5 6 7 8 11 15 16 22. 0 for a reply that counts its own bytes (12 17 20 21
// 24 43) or a request too short to say.
qsizetype replyLengthOf(const QByteArray &request);
