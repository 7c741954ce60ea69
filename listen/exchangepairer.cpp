#include "exchangepairer.h"

#include "replyfit.h"

namespace {

// A frame that can be a request: a valid frame of a function code without
// the exception bit, of a request's length for the functions we know.
bool looksLikeRequest(const HeardFrame &frame)
{
    const QByteArray &b = frame.bytes;
    if (!frame.valid || b.size() < 4 || (quint8(b[1]) & 0x80))
        return false;
    switch (quint8(b[1])) {
    case 3:
    case 6:
        return b.size() == 8;
    case 16:
        return b.size() >= 9 && b.size() == 9 + quint8(b[6]);
    default:
        return true;
    }
}

} // namespace

bool HeardExchange::isWrite() const
{
    if (kind == Lone || request.bytes.size() < 2)
        return false;
    const quint8 function = quint8(request.bytes[1]);
    return function == 6 || function == 16;
}

QList<HeardExchange> ExchangePairer::take(const HeardFrame &frame)
{
    QList<HeardExchange> out;
    if (m_pending) {
        const bool sameStation = frame.bytes.size() >= 1 && m_pending->bytes.size() >= 1
                                 && (quint8(m_pending->bytes[0]) == 0 || frame.bytes[0] == m_pending->bytes[0]);
        const bool fits = frame.valid && checkReplyFit(m_pending->bytes, frame.bytes).fits;
        if (fits || (!frame.valid && sameStation)) {
            out.append({HeardExchange::Answered, *m_pending, frame});
            m_pending.reset();
            return out;
        }
        out.append({HeardExchange::NoReply, *m_pending, {}});
        m_pending.reset();
    }
    if (looksLikeRequest(frame))
        m_pending = frame;
    else
        out.append({HeardExchange::Lone, frame, {}});
    return out;
}

QList<HeardExchange> ExchangePairer::flush()
{
    QList<HeardExchange> out;
    if (m_pending)
        out.append({HeardExchange::NoReply, *m_pending, {}});
    m_pending.reset();
    return out;
}
