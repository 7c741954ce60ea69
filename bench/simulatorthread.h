#pragma once

#include "simulator.h"

#include <QSemaphore>
#include <QStringList>
#include <QThread>

// Simulated controllers served on a thread of their own, so that they answer
// while the benchmark's thread sits in a blocking call (libmodbus) just as
// while it runs its event loop (our tool). Each controller has its own
// pseudo-terminal.
class SimulatorThread : public QThread
{
public:
    explicit SimulatorThread(int controllers, const SimulatorOptions &options = {});
    ~SimulatorThread() override;

    // Starts the thread; returns once every controller serves its line.
    bool open();
    QStringList slavePaths() const { return m_paths; }
    QString errorString() const { return m_error; }

protected:
    void run() override;

private:
    int m_controllers;
    SimulatorOptions m_options;
    QSemaphore m_ready;
    QStringList m_paths;
    QString m_error;
};
