#include "latewindow.h"

#include <QtAlgorithms>

#include <algorithm>

void LateWindow::answered(quint8 station, int turnaroundMs)
{
    Station &s = m_stations[station];
    s.recent[size_t(s.next)] = qMax(turnaroundMs, 0);
    s.next = (s.next + 1) % kept;
    s.count = qMin(s.count + 1, kept);
    s.silentRun = 0;
    record(s, true);
}

void LateWindow::silent(quint8 station)
{
    Station &s = m_stations[station];
    ++s.silentRun;
    record(s, false);
}

void LateWindow::record(Station &s, bool answered)
{
    s.outcomes = (s.outcomes << 1) | (answered ? 1u : 0u);
    s.outcomeCount = qMin(s.outcomeCount + 1, kept);
}

bool LateWindow::answersMostly(quint8 station) const
{
    const auto it = m_stations.constFind(station);
    if (it == m_stations.cend() || it->outcomeCount == 0)
        return false;
    const quint32 mask = it->outcomeCount >= 32 ? ~0u : (1u << it->outcomeCount) - 1;
    return 2 * qPopulationCount(it->outcomes & mask) >= uint(it->outcomeCount);
}

int LateWindow::windowMs(quint8 station) const
{
    const auto it = m_stations.constFind(station);
    if (it == m_stations.cend() || it->count == 0)
        return it != m_stations.cend() && it->silentRun >= 2 ? marginMs : maxMs;
    const int slowest = *std::max_element(it->recent.begin(), it->recent.begin() + it->count);
    return qBound(marginMs, 2 * slowest + marginMs, maxMs);
}
