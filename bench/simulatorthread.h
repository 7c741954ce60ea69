#pragma once

#include "simulator.h"

#include <QSemaphore>
#include <QStringList>
#include <QThread>

// Simulated controllers served on a thread of their own, so that they answer
// while the benchmark's thread sits in a blocking call (libmodbus) just as
// while it runs its event loop (our tool). Each controller has its own
// pseudo-terminal (or TCP port).
class SimulatorThread : public QThread
{
public:
    explicit SimulatorThread(int controllers, const SimulatorOptions &options = {});
    // One controller for each of the options, all on the one thread.
    explicit SimulatorThread(const QList<SimulatorOptions> &controllers);
    ~SimulatorThread() override;

    // Starts the thread; returns once every controller serves its line.
    bool open();
    QStringList slavePaths() const { return m_paths; }
    QString errorString() const { return m_error; }

protected:
    void run() override;

private:
    QList<SimulatorOptions> m_controllers;
    QSemaphore m_ready;
    QStringList m_paths;
    QString m_error;
};
