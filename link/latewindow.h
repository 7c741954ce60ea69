#pragma once

#include <QHash>
#include <QtGlobal>

#include <array>

// How long a request keeps the line after its wait has ended with no reply:
// the line must then stay quiet this long before another request to the same
// controller may go, so that a late reply can only be its own.
//
// The window follows how late each station's replies have come: twice the
// slowest of its last replies beyond their wire time, plus a margin for an
// adapter that hands bytes on in bursts (a USB adapter's latency timer is
// 16 ms). A station never heard from gets the bound, since nothing is known
// of it; one that has stayed silent twice running is taken to be absent and
// gets the margin alone, so that a silent line or a scan is not slowed down.
class LateWindow
{
public:
    static constexpr int maxMs = 1000;
    static constexpr int marginMs = 50;

    // A reply came `turnaroundMs` after the request, beyond the wire time of
    // both frames.
    void answered(quint8 station, int turnaroundMs);
    // A wait ended with no reply.
    void silent(quint8 station);
    int windowMs(quint8 station) const;
    // Whether the station answered at least half of its last requests: a
    // line that loses some, not a controller that has stopped answering.
    bool answersMostly(quint8 station) const;

private:
    static constexpr int kept = 16;
    struct Station
    {
        std::array<int, kept> recent{};
        int count = 0;
        int next = 0;
        int silentRun = 0;
        // The last requests' outcomes, newest in bit 0: 1 answered.
        quint32 outcomes = 0;
        int outcomeCount = 0;
    };
    static void record(Station &s, bool answered);
    QHash<quint8, Station> m_stations;
};
