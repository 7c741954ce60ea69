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

    // A fixed wait, no wire time.
    static LineTiming fixed(int waitMs, int retries = 2) { return {waitMs, false, retries}; }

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
