#pragma once

#include <QtGlobal>

// Why a run of requests ended before its work was done.
enum class LineStop : quint8 {
    None,      // it did not: everything was asked
    Silent,    // the station stopped answering (no reply to a single register after every try)
    Lost,      // the port was closed or vanished
    Cancelled, // cancel() was called; the request in flight was finished first
    Doubtful,  // the line misbehaved, and reading again gave other values every time
};
