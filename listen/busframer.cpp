#include "busframer.h"

#include "crc.h"

#include <algorithm>

namespace {

constexpr qint64 nsPerSecond = 1'000'000'000;
// A byte on the listener's 8N1 port: start bit, 8 data bits, stop bit.
constexpr qint64 bitsPerByte = 10;
// The gap that ends a frame is counted in Modbus characters of 11 bits, and
// is a fixed 1.75 ms above 19200 baud, where 3.5 characters get too short to time.
constexpr double gapCharacters = 3.5;
constexpr qint64 bitsPerCharacter = 11;
constexpr qint32 fixedGapAbove = 19200;
constexpr qint64 fixedGapNs = 1'750'000;
// A USB adapter holds bytes up to its latency timer (16 ms on Linux unless
// lowered): a silence shorter than that may be the adapter, not the line.
constexpr qint64 adapterSlackNs = 20'000'000;
// Frames handed on together a microsecond apart at least, so that their
// times increase even where bytes came faster than the line could carry them
// (a pseudo-terminal).
constexpr qint64 frameStepNs = 1000;

bool crcHolds(const QByteArray &bytes, qsizetype from, qsizetype length)
{
    return length >= 4 && from + length <= bytes.size() && crc16Update(0xFFFF, bytes.constData() + from, length) == 0;
}

bool onlyZeros(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    return std::all_of(bytes.cbegin() + from, bytes.cbegin() + to, [](char b) { return b == '\0'; });
}

} // namespace

BusFramer::BusFramer(qint32 baudRate)
{
    const qint64 baud = std::max<qint64>(baudRate, 1);
    m_byteNs = bitsPerByte * nsPerSecond / baud;
    const qint64 gapNs = baud > fixedGapAbove ? fixedGapNs
                                              : qint64(gapCharacters * bitsPerCharacter * double(nsPerSecond) / double(baud));
    m_quietNs = gapNs + adapterSlackNs;
}

QList<HeardFrame> BusFramer::append(const QByteArray &bytes, qint64 atNs, std::optional<qint64> lastByteNs)
{
    if (bytes.isEmpty())
        return {};
    const qint64 floorNs = m_lastReadNs;
    const qint64 lastNs = std::max(std::min(lastByteNs.value_or(atNs), atNs), floorNs);
    const qint64 firstNs = std::max(lastNs - m_byteNs * (bytes.size() - 1), floorNs);
    QList<HeardFrame> frames;
    if (!m_held.isEmpty() && firstNs - byteNs(m_held.size() - 1) > m_quietNs)
        frames = cut(true);
    m_held += bytes;
    m_reads.append({m_held.size(), lastNs, floorNs});
    m_lastReadNs = std::max(atNs, floorNs);
    frames += cut(false);
    return frames;
}

qsizetype BusFramer::missing() const
{
    if (m_held.isEmpty())
        return 0;
    const qsizetype length = frameLength(m_held, 0, expectsReply(0) ? FrameRole::Reply : FrameRole::Request);
    return std::max<qsizetype>(length - m_held.size(), 0);
}

qsizetype BusFramer::replyLength() const
{
    return m_asked && m_held.isEmpty() ? m_asked->replyLength : 0;
}

qint64 BusFramer::lastByteNs() const
{
    return m_held.isEmpty() ? m_lastReadNs : byteNs(m_held.size() - 1);
}

QList<HeardFrame> BusFramer::lineQuiet()
{
    return cut(true);
}

qint64 BusFramer::byteNs(qsizetype index) const
{
    for (const Read &read : m_reads)
        if (index < read.end)
            return std::max(read.lastNs - m_byteNs * (read.end - 1 - index), read.floorNs);
    return m_lastReadNs;
}

bool BusFramer::expectsReply(qsizetype from) const
{
    if (!m_asked || from + 1 >= m_held.size())
        return false;
    const quint8 station = quint8(m_held[from]);
    const quint8 function = quint8(m_held[from + 1]);
    return (m_asked->station == 0 || station == m_asked->station)
           && (function == m_asked->function || function == (m_asked->function | 0x80));
}

BusFramer::Cut BusFramer::frameAt(qsizetype from, bool quiet, bool *waiting) const
{
    const bool reply = expectsReply(from);
    const FrameRole roles[] = {reply ? FrameRole::Reply : FrameRole::Request,
                               reply ? FrameRole::Request : FrameRole::Reply};
    Cut chosen;
    bool incomplete = false;
    for (const FrameRole role : roles) {
        const qsizetype length = frameLength(m_held, from, role);
        if (length == FrameLength::unknown)
            continue;
        if (length == FrameLength::notYet || from + length > m_held.size()) {
            // Never the other kind's length while the expected one is still coming.
            if (role == roles[0] && !quiet) {
                *waiting = true;
                return {};
            }
            incomplete = true;
            continue;
        }
        if (!crcHolds(m_held, from, length))
            continue;
        // Both checking means only 0x00 lies between: a frame the line's
        // idle or a request to station 0 follows, unless a reply is due.
        if (chosen.length == 0 || (!reply && length < chosen.length && onlyZeros(m_held, from + length, from + chosen.length)))
            chosen = {length, role};
    }
    if (chosen.length == 0 && incomplete && !quiet)
        *waiting = true;
    return chosen;
}

qsizetype BusFramer::nextFrame() const
{
    for (qsizetype from = 1; from + 4 <= m_held.size(); ++from) {
        bool waiting = false;
        if (frameAt(from, true, &waiting).length > 0)
            return from;
    }
    return 0;
}

void BusFramer::take(QList<HeardFrame> &frames, qsizetype length, FrameRole role)
{
    HeardFrame frame;
    frame.bytes = m_held.first(length);
    frame.valid = crcHolds(m_held, 0, length);
    frame.role = role;
    frame.atNs = std::max(byteNs(0), m_lastFrameNs + frameStepNs);
    frame.endNs = std::max(byteNs(length - 1), frame.atNs);
    m_lastFrameNs = frame.atNs;

    // What the next frame will be taken for.
    const bool answers = expectsReply(0);
    if (role == FrameRole::Request || (role == FrameRole::Unknown && frame.valid && !answers))
        m_asked = Asked{quint8(frame.bytes[0]), quint8(frame.bytes[1]), frame.valid ? replyLengthOf(frame.bytes) : 0};
    else if (role == FrameRole::Reply || answers)
        m_asked.reset(); // answered, if spoilt

    m_held.remove(0, length);
    qsizetype spent = 0;
    for (Read &read : m_reads) {
        read.end -= length;
        spent += read.end <= 0;
    }
    m_reads.remove(0, spent);
    frames.append(frame);
}

QList<HeardFrame> BusFramer::cut(bool quiet)
{
    QList<HeardFrame> frames;
    while (!m_held.isEmpty()) {
        bool waiting = false;
        const Cut front = frameAt(0, quiet, &waiting);
        if (front.length > 0) {
            take(frames, front.length, front.role);
            continue;
        }
        if (waiting)
            break;
        // Spoilt, or of no known layout: it ends where a frame that checks begins.
        if (const qsizetype next = nextFrame(); next > 0) {
            take(frames, next, FrameRole::Unknown);
            continue;
        }
        if (quiet) {
            // An unknown function's request and reply that came together:
            // split where both halves check.
            qsizetype split = 4;
            while (split + 4 <= m_held.size()
                   && !(crcHolds(m_held, 0, split) && crcHolds(m_held, split, m_held.size() - split)))
                ++split;
            take(frames, split + 4 <= m_held.size() ? split : m_held.size(), FrameRole::Unknown);
            continue;
        }
        // A line that never falls quiet and never frames (the wrong baud
        // rate): let the bytes go a frame's worth at a time.
        if (m_held.size() >= 2 * FrameLength::longest) {
            take(frames, FrameLength::longest, FrameRole::Unknown);
            continue;
        }
        break;
    }
    return frames;
}
