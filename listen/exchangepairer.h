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
        NoReply,  // a request, and then the next request or a second of quiet: no reply between
        Lone,     // a frame that answers nothing heard and asks nothing known: shown in hex
    };
    Kind kind = Lone;
    HeardFrame request; // for Lone, the frame itself
    HeardFrame reply;   // Answered only
    // Answered only: the reply fits a request left unanswered before this
    // one as well, so it may be that request's late reply. Whose it is
    // cannot be told, and it is decoded for neither.
    bool inDoubt = false;

    // From the request's last byte to the reply's last byte.
    double responseMs() const { return double(reply.endNs - request.endNs) / 1e6; }
    quint8 station() const { return request.bytes.isEmpty() ? 0 : quint8(request.bytes[0]); }
    // A request that writes: functions 5, 6, 15, 16, 22 and 23.
    bool isWrite() const;
    // A frame of it spoilt on the line: the request, or the reply that came.
    bool spoilt() const { return !request.valid || (kind == Answered && !reply.valid); }
};

// Pairs a request with the reply that follows it: from the station asked (any
// station when station 0 was asked), of its function or its exception, with
// the shape the request sets. A frame with a bad CRC right after a request,
// from the station asked, is taken as its reply, spoilt; a frame that follows
// nothing and asks nothing is a lone frame.
//
// A request left unanswered may still get its reply, late, after the
// master's next request; a reply that fits such a request as well as its own
// is in doubt. A controller answers in order, so once it has answered, what
// it left unanswered before is past.
class ExchangePairer
{
public:
    // A controller answers within this or not at all (the tool's own late
    // window ends there too): a request waits this long for its reply, and a
    // late reply to one left unanswered is looked for this long.
    static constexpr qint64 replyBoundNs = 1'000'000'000;

    QList<HeardExchange> take(const HeardFrame &frame);
    // Nothing has been heard until `nowNs`: a request that has waited out the
    // bound went unanswered.
    QList<HeardExchange> expire(qint64 nowNs);
    // The end of listening: a request still waiting went unanswered.
    QList<HeardExchange> flush();
    // When the request waiting for its reply stops waiting; none when none waits.
    std::optional<qint64> waitEndsNs() const;

private:
    // The controller that sent `reply` is past the requests it left unanswered.
    void answeredBy(const HeardFrame &reply);

    std::optional<HeardFrame> m_pending;
    QList<HeardFrame> m_unanswered; // within the bound, oldest first
};
