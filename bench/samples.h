#pragma once

#include <QList>

// Timings of one side of a benchmark, in microseconds.
class Samples
{
public:
    void add(double micros) { m_values.append(micros); }
    qsizetype size() const { return m_values.size(); }

    double median() const;
    // Nearest rank: the value that 99 % of the samples do not exceed.
    double p99() const { return percentile(99); }
    double percentile(double p) const;
    double max() const { return percentile(100); }

private:
    QList<double> sorted() const;

    QList<double> m_values;
};
