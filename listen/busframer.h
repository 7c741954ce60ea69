#pragma once

#include "framelength.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// One frame heard on the bus.
struct HeardFrame
{
    QByteArray bytes;
    qint64 atNs = 0;    // when its first byte came, on the listener's monotonic clock
    qint64 endNs = 0;   // when its last byte came
    bool valid = false; // its last two bytes carry its CRC
    FrameRole role = FrameRole::Unknown; // what its layout made of it
};

// Cuts what a listener hears on an RS-485 bus into frames, as a master
// would. Silence ends a frame: 3.5 characters (1.75 ms above 19200 baud),
// plus slack for a USB adapter that hands bytes on late. But such an adapter
// hands on several frames at once, and a master may send its next request
// straight after a reply; so within a burst a frame is as long as the layout
// of its function says (frameLength()), a cut kept only where the CRC checks.
//
// A request sets the layout of what follows it: once station S has been
// asked with function F, the next frame from S (from any station, when S is
// 0, which every controller answers) with F or its exception is measured as
// F's reply, and as a request only if the reply's length does not check (the
// master asking again). Where no reply is due and lengths of both kinds
// check, the shorter wins: only 0x00 bytes can lie between, and a frame
// followed by the 0x00 of a request to station 0 checks one byte longer too.
//
// Bytes that make no frame end where the next frame that checks begins, so
// noise is a frame of its own, with a bad CRC, and costs nothing after it.
// Bytes of no known layout wait for the silence.
//
// A frame is stamped with when its first and last bytes came: the time of
// the read that brought each, less the wire time of the bytes after it in
// that read, never before the read before it.
class BusFramer
{
public:
    explicit BusFramer(qint32 baudRate = 9600);

    // The silence that ends a frame at this baud rate, the slack included.
    qint64 quietNs() const { return m_quietNs; }

    // Bytes one read brought at `atNs`; the frames they complete, and those
    // the silence before them ended. The last of them came then, or at
    // `lastByteNs` where the reader knows better (a read made once they
    // were due, after they had come), never before the read before.
    QList<HeardFrame> append(const QByteArray &bytes, qint64 atNs, std::optional<qint64> lastByteNs = {});
    // The line has been quiet: whatever is held ends here.
    QList<HeardFrame> lineQuiet();
    bool isEmpty() const { return m_held.isEmpty(); }

    // The bytes still to come of the frame begun, as its layout says; 0 when
    // nothing is held or its length is not known yet.
    qsizetype missing() const;
    // The length of the reply due to the request just heard, when it sets
    // one and nothing has come since; else 0.
    qsizetype replyLength() const;
    // When the last byte held came; the last read's time when none is held.
    qint64 lastByteNs() const;
    // How long `bytes` bytes take on the line.
    qint64 wireNs(qsizetype bytes) const { return m_byteNs * bytes; }

private:
    struct Read
    {
        qsizetype end = 0;  // in m_held, one past its last byte
        qint64 lastNs = 0;  // when its last byte came
        qint64 floorNs = 0; // the read before it: none of its bytes had come then
    };
    struct Cut
    {
        qsizetype length = 0; // 0: none
        FrameRole role = FrameRole::Unknown;
    };
    struct Asked
    {
        quint8 station = 0;
        quint8 function = 0;
        qsizetype replyLength = 0;
    };

    QList<HeardFrame> cut(bool quiet);
    // The frame that starts at `from`, as the request before it has it: none
    // when no length checks; `waiting` when the length is not in yet.
    Cut frameAt(qsizetype from, bool quiet, bool *waiting) const;
    // Where the first frame after the start that checks begins, or 0.
    qsizetype nextFrame() const;
    bool expectsReply(qsizetype from) const;
    void take(QList<HeardFrame> &frames, qsizetype length, FrameRole role);
    qint64 byteNs(qsizetype index) const;

    qint64 m_byteNs = 0;
    qint64 m_quietNs = 0;
    QByteArray m_held;
    QList<Read> m_reads;
    qint64 m_lastReadNs = 0;
    qint64 m_lastFrameNs = -1;
    std::optional<Asked> m_asked;
};
