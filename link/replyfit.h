#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Whether a frame with a valid CRC answers the request on the line. The
// controller answers station 0 as well as its own address, so the station
// byte of a reply to station 0 is not compared; a reply to any other station
// carries that station's byte, or it is another controller's (on a bus with
// several, one that answered a request given up on). Everything else a reply
// echoes must match too:
//
//   function 3:  station, 03, byte count = 2 x registers asked for, data, CRC
//   function 6:  the request echoed whole (register and value)
//   function 16: station, 10, start register, register count, CRC
//   exception:   station, function + 0x80, code, CRC
//
// Trailing 0x00 bytes after a whole frame leave its CRC valid (a line that
// idles low adds them) and are allowed.
struct ReplyFit
{
    bool fits = true;
    QString why; // when it does not fit: what differs, in the operator's words
};

ReplyFit checkReplyFit(const QByteArray &request, const QByteArray &reply);

// Bytes of the reply the request expects when it succeeds: 5 + 2 x count for
// a read, 8 for the echo of a write (6) or a block write (16).
qsizetype expectedReplyLength(const QByteArray &request);

// How long the reply to `request` is if it starts at the first of `bytes`,
// told from as few of its first bytes as say it: the station (any when
// station 0 was asked), the function, a read's byte count, what a write
// echoes. 0 when those bytes cannot start it (noise, another station's
// frame); -1 while too few bytes have come to tell. The length says nothing
// of the CRC, which the caller checks once that many bytes are in.
qsizetype replyLengthAt(const QByteArray &request, QByteArrayView bytes);

// How long the bytes take on a line at this baud rate, 10 bits a byte
// (start bit, 8 data bits, stop bit); 0 when there is no baud rate.
double wireTimeMs(qsizetype bytes, qint32 baudRate);

// How long after its request's last byte the bytes heard `heardMs` after the
// send came: the request's own wire time taken off, never below 0; -1 when
// nothing was heard.
double responseAfterRequestMs(double heardMs, qsizetype requestBytes, qint32 baudRate);

// The reply wait: the base wait plus the wire time of the request and of the
// reply it expects, rounded up to a whole millisecond.
int replyWaitMs(const QByteArray &request, int baseMs, qint32 baudRate);
