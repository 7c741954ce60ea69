#pragma once

#include <QHash>
#include <QtGlobal>

#include <array>
#include <optional>

// How a line has been heard to go, to tell when bytes awaited should be in:
// how soon each station answers a request (from the request's last byte to
// its reply's first) and how soon the master asks again after a reply, each
// the shortest of the last four heard as the bytes came. Every 64th request
// to a station its reply is to be heard so again, so that a station grown
// faster is not waited for too long.
class LineRhythm
{
public:
    static constexpr int probeEvery = 64;

    // A request to `station` was heard.
    void asked(quint8 station);
    // Heard as the bytes came: a reply from `station`, and a master's request
    // after a reply.
    void answered(quint8 station, qint64 turnaroundNs);
    void askedAgain(qint64 gapNs);

    // How soon `station` answers; none while unknown, or when its reply is
    // to be heard as it comes.
    std::optional<qint64> turnaroundNs(quint8 station) const;
    std::optional<qint64> gapNs() const;

private:
    class Shortest
    {
    public:
        void heard(qint64 ns);
        std::optional<qint64> value() const;

    private:
        static constexpr int kept = 4;
        std::array<qint64, kept> m_recent{};
        int m_count = 0;
        int m_next = 0;
    };
    struct Station
    {
        Shortest turnaround;
        int sinceHeard = 0; // requests since its reply was last heard as it came
    };

    QHash<quint8, Station> m_stations;
    Shortest m_gap;
};
