#include "busframer.h"

#include "crc.h"

#include <algorithm>

namespace {

bool crcHolds(const QByteArray &bytes, qsizetype length)
{
    return length >= 4 && length <= bytes.size() && CheckCRC(bytes.first(length), qint16(length));
}

} // namespace

QList<qsizetype> BusFramer::candidates() const
{
    QList<qsizetype> lengths;
    if (m_held.size() < 2)
        return lengths;
    const quint8 function = quint8(m_held[1]);
    if (function & 0x80) {
        lengths << 5;
        return lengths;
    }
    switch (function) {
    case 3:
        lengths << 8;
        if (m_held.size() >= 3)
            lengths << 5 + quint8(m_held[2]);
        break;
    case 6:
        lengths << 8;
        break;
    case 16:
        lengths << 8;
        if (m_held.size() >= 7)
            lengths << 9 + quint8(m_held[6]);
        break;
    default:
        break;
    }
    return lengths;
}

qsizetype BusFramer::resync() const
{
    for (qsizetype start = 1; start + 4 <= m_held.size(); ++start) {
        BusFramer rest;
        rest.m_held = m_held.mid(start);
        for (const qsizetype length : rest.candidates())
            if (crcHolds(rest.m_held, length))
                return start;
    }
    return -1;
}

QList<HeardFrame> BusFramer::append(const QByteArray &bytes, qint64 atNs)
{
    m_held += bytes;
    m_lastNs = atNs;
    QList<HeardFrame> frames;
    for (;;) {
        bool cut = false;
        for (const qsizetype length : candidates()) {
            if (crcHolds(m_held, length)) {
                frames.append({m_held.first(length), atNs, true});
                m_held.remove(0, length);
                cut = true;
                break;
            }
        }
        if (cut)
            continue;
        // A frame still coming: wait for the rest of it.
        const QList<qsizetype> lengths = candidates();
        if (m_held.size() < 2
            || std::any_of(lengths.cbegin(), lengths.cend(), [this](qsizetype l) { return l > m_held.size(); }))
            return frames;
        // A function of no known layout: silence ends it.
        if (lengths.isEmpty() && m_held.size() <= maxFrame)
            return frames;
        // Every length it could have is in and none checks: noise or a
        // spoilt frame, up to the next frame that checks.
        const qsizetype next = resync();
        if (next > 0) {
            frames.append({m_held.first(next), atNs, false});
            m_held.remove(0, next);
            continue;
        }
        if (m_held.size() > maxFrame) {
            frames.append({m_held, atNs, false});
            m_held.clear();
        }
        return frames;
    }
}

QList<HeardFrame> BusFramer::lineQuiet()
{
    if (m_held.isEmpty())
        return {};
    HeardFrame frame{m_held, m_lastNs, CheckCRC(m_held, qint16(qMin(m_held.size(), qsizetype(32767))))};
    m_held.clear();
    return {frame};
}
