/*
 * Keeps, for each station, the shortest of its last four reply turnarounds and a count of requests
 * since one was heard, plus the shortest of the last four gaps before the master asks again.
 * asked() raises the count, answered() records a turnaround and resets the count, and
 * turnaroundNs() withholds its value once the count reaches probeEvery.
 */
#include "linerhythm.h"

#include <algorithm>

namespace {

// Longer than any turnaround or gap a busy line keeps.
constexpr qint64 longestNs = 1'000'000'000;

} // namespace

void LineRhythm::asked(quint8 station)
{
    // A station never answered has no entry, and asking it creates none.
    if (const auto it = m_stations.find(station); it != m_stations.end())
        ++it->sinceHeard;
}

void LineRhythm::answered(quint8 station, qint64 turnaroundNs)
{
    Station &s = m_stations[station];
    s.turnaround.heard(turnaroundNs);
    s.sinceHeard = 0;
}

void LineRhythm::askedAgain(qint64 gapNs)
{
    m_gap.heard(gapNs);
}

std::optional<qint64> LineRhythm::turnaroundNs(quint8 station) const
{
    const auto it = m_stations.constFind(station);
    if (it == m_stations.cend() || it->sinceHeard >= probeEvery)
        return std::nullopt;
    return it->turnaround.value();
}

std::optional<qint64> LineRhythm::gapNs() const
{
    return m_gap.value();
}

void LineRhythm::Shortest::heard(qint64 ns)
{
    // Clamped to 0 through longestNs before storing; the ring then overwrites its oldest of the
    // four.
    m_recent[size_t(m_next)] = std::clamp<qint64>(ns, 0, longestNs);
    m_next = (m_next + 1) % kept;
    m_count = std::min(m_count + 1, kept);
}

std::optional<qint64> LineRhythm::Shortest::value() const
{
    if (m_count == 0)
        return std::nullopt;
    return *std::min_element(m_recent.cbegin(), m_recent.cbegin() + m_count);
}
