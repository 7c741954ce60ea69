#include "exchangepairer.h"

#include "framelength.h"
#include "replyfit.h"

#include <algorithm>

namespace {

// Whether a frame that checks can be `request`'s reply: from the station
// asked, of its function or its exception, as long as the request says, an
// echo where the reply echoes, and for the controller's own functions (3, 6,
// 16) as the reply-fit check knows them.
bool fits(const HeardFrame &request, const HeardFrame &reply)
{
    const QByteArray &asked = request.bytes;
    const QByteArray &answer = reply.bytes;
    if (!reply.valid || reply.role == FrameRole::Request || asked.size() < 4 || answer.size() < 4)
        return false;
    const quint8 station = quint8(asked[0]);
    const quint8 function = quint8(asked[1]);
    const quint8 answered = quint8(answer[1]);
    if ((station != 0 && quint8(answer[0]) != station) || (answered != function && answered != (function | 0x80)))
        return false;
    if (answered & 0x80)
        return answer.size() == 5;
    if (const qsizetype length = replyLengthOf(asked); length > 0 && answer.size() != length)
        return false;
    // The data between function and CRC, which an echo repeats.
    const auto body = [](const QByteArray &frame, qsizetype size) { return frame.sliced(2, size); };
    switch (function) {
    case 1: case 2: case 4: case 23:
        return quint8(answer[2]) == answer.size() - 5;
    case 5: case 8: case 22:
        return answer.size() == asked.size() && body(answer, answer.size() - 4) == body(asked, asked.size() - 4);
    case 15:
        return asked.size() >= 8 && body(answer, 4) == body(asked, 4);
    default:
        return checkReplyFit(asked, answer).fits;
    }
}

} // namespace

bool HeardExchange::isWrite() const
{
    if (kind == Lone || request.bytes.size() < 2)
        return false;
    switch (quint8(request.bytes[1])) {
    case 5: case 6: case 15: case 16: case 22: case 23:
        return true;
    default:
        return false;
    }
}

QList<HeardExchange> ExchangePairer::take(const HeardFrame &frame)
{
    m_unanswered.removeIf([&](const HeardFrame &r) { return frame.atNs - r.endNs > replyBoundNs; });
    QList<HeardExchange> out = expire(frame.atNs);
    if (m_pending) {
        const bool sameStation = !frame.bytes.isEmpty() && m_pending->bytes.size() >= 1
                                 && (quint8(m_pending->bytes[0]) == 0 || frame.bytes[0] == m_pending->bytes[0]);
        if (fits(*m_pending, frame) || (!frame.valid && sameStation)) {
            HeardExchange exchange{HeardExchange::Answered, *m_pending, frame};
            exchange.inDoubt = frame.valid
                               && std::any_of(m_unanswered.cbegin(), m_unanswered.cend(),
                                              [&](const HeardFrame &r) { return fits(r, frame); });
            if (frame.valid)
                answeredBy(frame);
            m_pending.reset();
            out.append(exchange);
            return out;
        }
        out.append({HeardExchange::NoReply, *m_pending, {}});
        m_unanswered.append(*m_pending);
        m_pending.reset();
    }
    if (frame.valid && frame.role != FrameRole::Reply && !(quint8(frame.bytes[1]) & 0x80)) {
        m_pending = frame;
        return out;
    }
    // A late reply to a request given up on, another station's, or noise.
    if (frame.valid)
        answeredBy(frame);
    out.append({HeardExchange::Lone, frame, {}});
    return out;
}

void ExchangePairer::answeredBy(const HeardFrame &reply)
{
    const char station = reply.bytes[0];
    m_unanswered.removeIf([station](const HeardFrame &r) { return r.bytes[0] == station || r.bytes[0] == '\0'; });
}

QList<HeardExchange> ExchangePairer::expire(qint64 nowNs)
{
    if (!m_pending || nowNs - m_pending->endNs <= replyBoundNs)
        return {};
    // Past the bound: no late reply to it will be looked for either.
    const HeardExchange exchange{HeardExchange::NoReply, *m_pending, {}};
    m_pending.reset();
    return {exchange};
}

QList<HeardExchange> ExchangePairer::flush()
{
    QList<HeardExchange> out;
    if (m_pending)
        out.append({HeardExchange::NoReply, *m_pending, {}});
    m_pending.reset();
    m_unanswered.clear();
    return out;
}

std::optional<qint64> ExchangePairer::waitEndsNs() const
{
    return m_pending ? std::optional<qint64>(m_pending->endNs + replyBoundNs) : std::nullopt;
}
