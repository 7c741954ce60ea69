/*
 * Gathers the bytes a slave hears and cuts frames off the front by the length that the function
 * code in byte 1 implies, checking each cut with CheckCRC. A failed CRC turns everything held into
 * one noise chunk, and so does holding more than maxFrameBytes for a function with no length rule.
 * lineQuiet() empties whatever is left.
 */
#include "requestframer.h"

#include "crc.h"

#include <utility>

// 0 while the length is not known yet, -1 when the function has no rule.
qsizetype RequestFramer::expectedLength() const
{
    if (m_buffer.size() < 2)
        return 0;
    switch (quint8(m_buffer[1])) {
    case 3:
    case 6:
        return 8;
    case 16:
        // station, function, start(2), count(2), byte count, data, CRC(2)
        return m_buffer.size() < 7 ? 0 : 9 + quint8(m_buffer[6]);
    default:
        return -1;
    }
}

QList<RequestFramer::Chunk> RequestFramer::append(const QByteArray &bytes)
{
    m_buffer += bytes;
    QList<Chunk> chunks;
    for (;;) {
        const qsizetype length = expectedLength();
        // Without a length rule only lineQuiet() would ever release the buffer, so it is capped at
        // the longest frame.
        if (length < 0 && m_buffer.size() > maxFrameBytes) {
            chunks.append({std::exchange(m_buffer, {}), false});
            break;
        }
        if (length <= 0 || m_buffer.size() < length)
            break;
        const QByteArray frame = m_buffer.left(length);
        // One frame's bad CRC discards anything after it in the buffer as well, since that part
        // cannot be trusted to start on a boundary.
        if (!CheckCRC(frame, qint16(length))) {
            chunks.append({std::exchange(m_buffer, {}), false});
            break;
        }
        m_buffer.remove(0, length);
        chunks.append({frame, true});
    }
    return chunks;
}

QList<RequestFramer::Chunk> RequestFramer::lineQuiet()
{
    if (m_buffer.isEmpty())
        return {};
    const bool isFrame = CheckCRC(m_buffer, qint16(m_buffer.size()));
    return {{std::exchange(m_buffer, {}), isFrame}};
}
