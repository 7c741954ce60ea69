#include "stationsheard.h"

#include <algorithm>

void StationsHeard::note(const ExchangeResult &result)
{
    if (result.request.isEmpty())
        return;
    const int asked = quint8(result.request[0]);
    // A reply to station 0 carries 0 as well: it names no controller.
    if (result.replied() && asked != 0)
        m_stations.insert(asked);
    else if (asked == 0 && result.heardOthers())
        m_collided = true;
}

QList<int> StationsHeard::stations() const
{
    QList<int> sorted(m_stations.begin(), m_stations.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}
