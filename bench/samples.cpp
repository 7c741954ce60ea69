#include "samples.h"

#include <algorithm>
#include <cmath>

QList<double> Samples::sorted() const
{
    QList<double> values = m_values;
    std::sort(values.begin(), values.end());
    return values;
}

double Samples::median() const
{
    const QList<double> values = sorted();
    if (values.isEmpty())
        return 0;
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Samples::percentile(double p) const
{
    const QList<double> values = sorted();
    if (values.isEmpty())
        return 0;
    const auto rank = qsizetype(std::ceil(p / 100 * double(values.size())));
    return values[std::clamp<qsizetype>(rank, 1, values.size()) - 1];
}
