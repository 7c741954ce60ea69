#pragma once

#include <QByteArray>
#include <QSet>

#include <optional>

// Ways the simulated controller can misbehave on purpose, as a real line
// does now and then: each one shows how the tool copes with it. They apply
// to every reply, or only to the requests listed in `only`; a
// default-constructed Faults is a well-behaved controller.
struct Faults
{
    // The reply starts this late.
    int delayMs = 0;
    // The reply goes out in this many pieces, pieceGapMs apart, as a slow
    // line or a USB adapter delivers it.
    int pieces = 1;
    int pieceGapMs = 10;
    // The reply's CRC is wrong.
    bool badCrc = false;
    // No reply at all.
    bool silent = false;
    // Noise on the line just before the reply.
    QByteArray strayBytes;
    // 0x00 bytes after the reply, as a line that idles low leaves behind.
    int trailingZeros = 0;
    // The reply loses this many bytes at its end, as one cut short.
    int cutShort = 0;
    // The reply comes again this long after it ended, as from a repeater or
    // a gateway that sends twice; -1 for never.
    int duplicateAfterMs = -1;
    // Just before the reply, a reply of the controller at this station
    // (another controller on the bus, answering a request not ours); 0 for
    // none. It comes as a frame of its own, a few ms ahead.
    quint8 strayStation = 0;
    // The faults above apply only to these requests, counted from 1 in the
    // order heard since the faults were set; empty for every request.
    QSet<int> only;
    // Each request is lost on the line with this chance (0 to 1), drawn from
    // a generator seeded with `seed`: the same seed loses the same requests.
    double dropChance = 0;
    quint32 seed = 1;
    // A read (function 3) or block write (16) of more than this many
    // registers is refused with exception 03, illegal data value, as by a
    // controller with a small receive buffer; 0 for no limit.
    int maxBlock = 0;
    // Each controller answers this many requests and then falls silent, as
    // one that stops answering in the middle of a restore.
    std::optional<int> silentAfter;
};
