#include "latewindow.h"

#include <algorithm>

void LateWindow::answered(quint8 station, int turnaroundMs)
{
    Station &s = m_stations[station];
    s.recent[size_t(s.next)] = qMax(turnaroundMs, 0);
    s.next = (s.next + 1) % kept;
    s.count = qMin(s.count + 1, kept);
    s.silentRun = 0;
}

void LateWindow::silent(quint8 station)
{
    ++m_stations[station].silentRun;
}

int LateWindow::windowMs(quint8 station) const
{
    const auto it = m_stations.constFind(station);
    if (it == m_stations.cend() || it->count == 0)
        return it != m_stations.cend() && it->silentRun >= 2 ? marginMs : maxMs;
    const int slowest = *std::max_element(it->recent.begin(), it->recent.begin() + it->count);
    return qBound(marginMs, 2 * slowest + marginMs, maxMs);
}
