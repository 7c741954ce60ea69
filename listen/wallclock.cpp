/*
 * Turns times on the monotonic clock into wall-clock values. start() pins the elapsed timer to the
 * system clock's microseconds since the epoch. isoText() adds the local zone offset, cached per
 * minute in mutable members, and writes the fixed 23-character ISO form.
 */
#include "wallclock.h"

#include <chrono>

namespace {

constexpr qint64 msPerMinute = 60'000;

// Writes `value` as `width` decimal digits at `out`; returns the position after.
QChar *putDigits(QChar *out, int value, int width)
{
    // Fills from the rightmost digit leftward; a value wider than `width` keeps only its low
    // digits, e.g. 2026 at width 2 gives "26".
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(u'0' + value % 10);
    return out + width;
}

} // namespace

void WallClock::start()
{
    m_clock.start();
    m_epochStartUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Marks the cached offset stale, so the next isoText() looks it up afresh.
    m_offsetMinute = -1;
}

QString WallClock::isoText(qint64 ns) const
{
    const qint64 epochMs = epochUsecs(ns) / 1000;
    const qint64 minute = epochMs / msPerMinute;
    if (minute != m_offsetMinute) {
        // Zones change their offset on a whole minute at the finest.
        m_offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(epochMs).offsetFromUtc()) * 1000;
        m_offsetMinute = minute;
    }
    // Adding the offset and reading the sum as UTC gives the local fields without a zone lookup on
    // every call.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMs + m_offsetMs, Qt::UTC);
    const QDate date = local.date();
    const QTime clock = local.time();
    // The fixed layout holds only four-digit years; any other year falls back to Qt's own ISO
    // text.
    if (date.year() < 1000 || date.year() > 9999)
        return localTime(ns).toString(Qt::ISODateWithMs);
    // 23 characters, yyyy-MM-ddThh:mm:ss.zzz, each of them written below.
    QString text(23, Qt::Uninitialized);
    QChar *out = putDigits(text.data(), date.year(), 4);
    *out++ = QLatin1Char('-');
    out = putDigits(out, date.month(), 2);
    *out++ = QLatin1Char('-');
    out = putDigits(out, date.day(), 2);
    *out++ = QLatin1Char('T');
    out = putDigits(out, clock.hour(), 2);
    *out++ = QLatin1Char(':');
    out = putDigits(out, clock.minute(), 2);
    *out++ = QLatin1Char(':');
    out = putDigits(out, clock.second(), 2);
    *out++ = QLatin1Char('.');
    putDigits(out, clock.msec(), 3);
    return text;
}
