#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

// The listener's clock: monotonic, so that the frames heard keep their order
// and spacing whatever the system clock does meanwhile, and tied once, when
// listening starts, to the wall clock, by which their times are shown.
class WallClock
{
public:
    void start();
    qint64 elapsedNs() const { return m_clock.nsecsElapsed(); }

    // A time on this clock as the wall clock had it: microseconds since the
    // epoch, and the local time.
    qint64 epochUsecs(qint64 ns) const { return m_epochStartUs + ns / 1000; }
    QDateTime localTime(qint64 ns) const { return QDateTime::fromMSecsSinceEpoch(epochUsecs(ns) / 1000); }
    // The local time as the exchange log writes it, "2026-12-13T15:40:08.031".
    // The zone's offset is looked up once a minute rather than for every
    // line: looking it up reads the zone file's status each time.
    QString isoText(qint64 ns) const;

private:
    QElapsedTimer m_clock;
    qint64 m_epochStartUs = 0;
    mutable qint64 m_offsetMinute = -1; // the minute since the epoch the offset is for
    mutable qint64 m_offsetMs = 0;
};
