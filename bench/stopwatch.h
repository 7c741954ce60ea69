#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

// Wall time of a piece of work, for the benchmarks that time whole runs.
inline double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "1.558 s"
inline QString seconds(double value)
{
    return QString::number(value, 'f', 3) + QStringLiteral(" s");
}

// Starts a job and runs the event loop until it says it has finished; the
// job is heard from before it starts, so a job that ends at once is not missed.
template <typename Job> void runToEnd(Job &job, const std::function<void()> &start)
{
    QEventLoop loop;
    QObject::connect(&job, &Job::finished, &loop, &QEventLoop::quit);
    start();
    loop.exec();
}
