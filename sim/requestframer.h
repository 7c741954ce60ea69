#pragma once

#include <QByteArray>
#include <QList>

// Cuts the byte stream a slave hears into request frames. RTU marks the end
// of a frame only by a pause, which a pseudo-terminal does not keep, so a
// request is framed by the length its function code implies: 8 bytes for
// functions 3 and 6, 9 + byte count for 16. Anything else waits for the pause.
//
// To find its feet again after noise the framer drops everything it holds:
// when a frame of the expected length fails its CRC, and when the line falls
// quiet on bytes that are not a whole frame.
class RequestFramer
{
public:
    struct Chunk
    {
        QByteArray bytes;
        bool isFrame = false; // else noise, dropped
    };

    // The longest RTU frame: station, function, 252 data bytes, CRC.
    static constexpr qsizetype maxFrameBytes = 256;

    // Takes bytes from the line; returns the frames and noise they complete.
    QList<Chunk> append(const QByteArray &bytes);
    // The line has been quiet for longer than a frame gap: what is held is a
    // frame of a function with no length rule if its CRC holds, else noise.
    QList<Chunk> lineQuiet();

    bool isEmpty() const { return m_buffer.isEmpty(); }

private:
    qsizetype expectedLength() const;

    QByteArray m_buffer;
};
