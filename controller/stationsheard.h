#pragma once

#include "exchange.h"

#include <QList>
#include <QSet>

// The controllers this session has heard on the line: every station that
// answered a request of its own, and whether replies to station 0 ever
// collided (bytes came, but no frame: several controllers answering at once).
// A write to station 0 reaches all of them.
class StationsHeard
{
public:
    void note(const ExchangeResult &result);
    void forget() { *this = {}; }

    // More than one controller is known to share the line.
    bool several() const { return m_collided || m_stations.size() > 1; }
    bool collided() const { return m_collided; }
    QList<int> stations() const;

private:
    QSet<int> m_stations;
    bool m_collided = false;
};
