#pragma once

#include "exchange.h"

#include <QByteArray>

// How long to wait for a reply, and how often to ask again, for
// whole-controller work.
//
// The wait follows the line: the wire time of the request and of its
// expected reply at the port's baud rate, plus a margin for the controller
// to think and the adapter to deliver. A fixed wait (--timeout) replaces it.
struct LineTiming
{
    int waitMs = 100;         // the margin, or the whole wait when !addWireTime
    bool addWireTime = true;
    int retries = 2;          // tries after the first while no reply comes

    static constexpr int lineMarginMs = 100;
    // Most stations of a scan are not there: a short wait, and no retry;
    // shorter still once station 0 has shown how soon the line answers.
    static constexpr int probeMarginMs = 50;
    // A gateway adds its own latency, and there is no baud rate to follow.
    static constexpr int networkWaitMs = 500;

    // A fixed wait, no wire time.
    static LineTiming fixed(int waitMs, int retries = 2) { return {waitMs, false, retries}; }
    // The wait for the port as it is open: the wire time at its baud rate
    // plus the margin, or over a network connection the longer fixed wait.
    static LineTiming forPort(bool network, int retries = 2, int marginMs = lineMarginMs)
    {
        return network ? fixed(networkWaitMs, retries) : LineTiming{marginMs, true, retries};
    }

    Exchange exchange(const QByteArray &frame) const
    {
        Exchange exchange;
        exchange.frame = frame;
        exchange.kind = ReplyKind::None; // no field of the window decodes engine traffic
        exchange.waitMs = waitMs;
        exchange.addWireTime = addWireTime;
        return exchange;
    }
};
