#pragma once

#include <QByteArray>
#include <QSet>

#include <optional>

// Ways the simulated controller can misbehave on purpose, as a real line
// does now and then: each one shows how the tool copes with it. Those up to
// `strayStation` apply to every reply, or only to the requests listed in
// `only` and `onlyStations`; a default-constructed Faults is a well-behaved
// controller.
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
    // Bytes right after the reply, in the same burst, as a transmitter that
    // lets go of the line late leaves behind (before any trailing zeros).
    QByteArray trailingBytes;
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
    // ... and only to requests addressed to these stations (0 included);
    // empty for every station.
    QSet<quint8> onlyStations;
    // These requests, counted as `only` counts them, are lost on the line:
    // the controller never hears them. Whatever `only` says.
    QSet<int> lose;
    // These requests, counted as `only` counts them, if writes (function 6
    // or 16), are echoed as usual but the registers keep their old values,
    // as by a controller that acknowledged a write and then dropped it.
    // Whatever `only` says, so that a write and the read-back after it can
    // misbehave each in its own way.
    QSet<int> unappliedWrites;
    // A real controller needs the line silent for 3.5 characters before a
    // request: one that begins sooner after the last byte we put on the line
    // (or while we are still sending) is not heard, and gets no reply.
    bool strict = false;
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

    bool operator==(const Faults &) const = default;
};
