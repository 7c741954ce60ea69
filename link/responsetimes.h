#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// How long the controller took over the last exchanges: from the request's
// last byte leaving to the reply's last byte arriving, in milliseconds.
class ResponseTimes
{
public:
    static constexpr qsizetype kept = 1000;

    struct Summary
    {
        double last = 0;
        double min = 0;
        double median = 0;
        double p95 = 0;
        double max = 0;
        qsizetype count = 0;
    };

    void record(double ms);
    // Nothing before the first reply.
    std::optional<Summary> summary() const;

private:
    QList<double> m_times; // a ring once full
    qsizetype m_next = 0;
    double m_last = 0;
};
