#pragma once

#include "responsetimes.h"

#include <QString>
#include <QtGlobal>

// What the line has done since the transaction was made: each request's
// fate, and every frame or byte that was not a timely reply to its own
// request. A run of whole-controller work compares disturbances() before and
// after to know whether it may trust what it read.
struct LineStatistics
{
    quint64 sent = 0;
    quint64 answered = 0;   // a fitting reply within the wait, exception replies included
    quint64 exceptions = 0; // of those, exception replies
    quint64 noReply = 0;    // the wait ended without a fitting reply
    quint64 late = 0;       // a fitting reply after the wait, while its request still held the line
    quint64 misfit = 0;     // a frame with a valid CRC that fits no request waiting for one
    quint64 extra = 0;      // a frame with a valid CRC while no request waited: a duplicate or a stray
    quint64 doubtful = 0;   // a frame that fits more than one request: given to none
    quint64 spoilt = 0;     // a wait that heard bytes but no frame: a bad CRC, a frame cut short
    // Runs of bytes around the replies that made no frame: noise before a
    // reply, a tail after one, bytes in the silence before a request. They
    // cost only themselves: no reply can be taken for another's through them.
    quint64 stray = 0;
    ResponseTimes responses; // of every reply taken, late ones included

    quint64 disturbances() const { return noReply + late + misfit + extra + doubtful + spoilt; }
};

// One line for the end of a run: "66 requests, 66 answered, 0 no reply, 0
// spoilt, response 4/5/9 ms (min/median/max)", with the rarer counts after
// it when they are not 0.
QString statisticsLine(const LineStatistics &statistics);
// A time as the statistics give it: tenths below 10 ms, whole ms above.
QString milliseconds(double ms);
