#include "responsetimes.h"

#include <algorithm>
#include <cmath>

void ResponseTimes::record(double ms)
{
    m_last = ms;
    if (m_times.size() < kept) {
        m_times.append(ms);
        return;
    }
    m_times[m_next] = ms;
    m_next = (m_next + 1) % kept;
}

std::optional<ResponseTimes::Summary> ResponseTimes::summary() const
{
    if (m_times.isEmpty())
        return std::nullopt;
    QList<double> sorted = m_times;
    std::sort(sorted.begin(), sorted.end());
    // The nearest rank: the smallest value with at least p of them at or below it.
    const auto rank = [&sorted](double p) {
        const qsizetype at = qsizetype(std::ceil(p * double(sorted.size()))) - 1;
        return sorted[qBound(qsizetype(0), at, sorted.size() - 1)];
    };
    return Summary{m_last, sorted.first(), rank(0.5), rank(0.95), sorted.last(), sorted.size()};
}
