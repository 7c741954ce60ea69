#pragma once

#include "busframer.h"

#include <QByteArray>
#include <QList>

#include <optional>

// What a listener makes of the frames it hears: a request and the reply that
// followed it, a request nobody answered, or a frame on its own.
struct HeardExchange
{
    enum Kind : quint8 {
        Answered, // a request and its reply (which may have come spoilt)
        NoReply,  // a request, and then the next request: no reply between
        Lone,     // a frame that answers nothing heard and asks nothing known: shown in hex
    };
    Kind kind = Lone;
    HeardFrame request; // for Lone, the frame itself
    HeardFrame reply;   // Answered only

    // From the request's last byte to the reply's last byte.
    double responseMs() const { return double(reply.atNs - request.atNs) / 1e6; }
    quint8 station() const { return request.bytes.isEmpty() ? 0 : quint8(request.bytes[0]); }
    bool isWrite() const;
    // A frame of it spoilt on the line: the request, or the reply that came.
    bool spoilt() const { return !request.valid || (kind == Answered && !reply.valid); }
};

// Pairs a request with the reply that follows it: from the station asked (any
// station when station 0 was asked), with a fitting function and the shape
// the reply-fit check knows. A frame with a bad CRC right after a request is
// taken as its reply, spoilt; one that follows nothing is a lone frame.
class ExchangePairer
{
public:
    QList<HeardExchange> take(const HeardFrame &frame);
    // The end of listening: a request still waiting went unanswered.
    QList<HeardExchange> flush();

private:
    std::optional<HeardFrame> m_pending;
};
