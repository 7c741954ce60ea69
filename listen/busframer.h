#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// One frame heard on the bus, and when its last byte came.
struct HeardFrame
{
    QByteArray bytes;
    qint64 atNs = 0;   // on the listener's monotonic clock
    bool valid = false; // its last two bytes carry its CRC
};

// Cuts what a listener hears on an RS-485 bus into frames. A frame ends at
// 3.5 characters of silence; but a USB adapter hands bytes on late and in
// bursts (Linux's latency timer is 16 ms), so two frames often arrive in one
// read. Within a burst, frames are split by the length their function code
// and byte count imply, and a cut is kept only where the CRC checks:
//
//   03 request 8 bytes; 03 reply 5 + byte count; 06 request and reply 8;
//   10 request 9 + byte count; 10 reply 8; an exception reply 5.
//
// Bytes that make no frame stay until the line falls quiet, and are then
// one frame with a bad CRC: shown, never decoded.
class BusFramer
{
public:
    // The longest Modbus RTU frame.
    static constexpr qsizetype maxFrame = 256;

    QList<HeardFrame> append(const QByteArray &bytes, qint64 atNs);
    // The line has been quiet: whatever is held is a frame of its own.
    QList<HeardFrame> lineQuiet();
    bool isEmpty() const { return m_held.isEmpty(); }

private:
    // The lengths a frame starting the held bytes could have.
    QList<qsizetype> candidates() const;
    // The offset of the first valid frame after the start, or -1.
    qsizetype resync() const;

    QByteArray m_held;
    qint64 m_lastNs = 0;
};
