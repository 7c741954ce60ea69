/*
 * Works out what one exchange shows of a controller's registers from the request frame and the
 * result status. Values always come from the request's own words, except for a read, whose values
 * come from the reply; a write without an answer lists its registers as unknown.
 */
#include "heldregisters.h"

#include "requestframes.h"

namespace {

// Station, function, then 3: first, count; 6: register, value (8 bytes with
// the CRC); 16: first, count, byte count (7 bytes), values, CRC.
constexpr qsizetype readRequestLength = 8;
constexpr qsizetype writeRequestLength = 8;
constexpr qsizetype blockHeaderLength = 7;

} // namespace

std::optional<HeldRegisters> heldRegisters(const ExchangeResult &result)
{
    const QByteArray &request = result.request;
    // Fewer than 2 bytes leaves no station or function to read.
    if (request.size() < 2 || result.status == ExchangeResult::Dropped || result.status == ExchangeResult::Exception)
        return std::nullopt;
    HeldRegisters held;
    held.station = quint8(request[0]);
    const quint8 function = quint8(request[1]);
    const bool answered = result.status == ExchangeResult::Answered;
    switch (function) {
    case 3: {
        // A read tells nothing without its reply.
        if (!answered || request.size() < readRequestLength)
            return std::nullopt;
        const quint16 first = wordAt(request, 2);
        const QList<quint16> values = readReplyValues(result.reply);
        // A reply whose value count differs from the requested count is not trusted.
        if (values.size() != wordAt(request, 4))
            return std::nullopt;
        for (qsizetype i = 0; i < values.size(); ++i)
            held.known.insert(quint16(first + i), values[i]);
        return held;
    }
    case 6: {
        if (request.size() < writeRequestLength)
            return std::nullopt;
        held.write = true;
        const quint16 reg = wordAt(request, 2);
        // An answered write records the value the request sent. Any status other than Answered
        // leaves the register unknown.
        if (answered)
            held.known.insert(reg, wordAt(request, 4));
        else
            held.unknown.append(reg);
        return held;
    }
    case 16: {
        if (request.size() < blockHeaderLength)
            return std::nullopt;
        const quint16 first = wordAt(request, 2);
        const quint16 count = wordAt(request, 4);
        // The request must hold count words after the 7-byte header: a count of 2 needs 11 bytes.
        if (request.size() < blockHeaderLength + 2 * count)
            return std::nullopt;
        held.write = true;
        for (quint16 i = 0; i < count; ++i) {
            const quint16 reg = quint16(first + i);
            if (answered)
                held.known.insert(reg, wordAt(request, blockHeaderLength + 2 * i));
            else
                held.unknown.append(reg);
        }
        return held;
    }
    default:
        return std::nullopt;
    }
}
