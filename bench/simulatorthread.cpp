#include "simulatorthread.h"

#include <memory>
#include <vector>

SimulatorThread::SimulatorThread(int controllers, const SimulatorOptions &options)
    : m_controllers(controllers, options)
{
}

SimulatorThread::SimulatorThread(const QList<SimulatorOptions> &controllers) : m_controllers(controllers)
{
}

SimulatorThread::~SimulatorThread()
{
    quit();
    wait();
}

bool SimulatorThread::open()
{
    start();
    m_ready.acquire();
    return m_error.isEmpty();
}

void SimulatorThread::run()
{
    std::vector<std::unique_ptr<Simulator>> simulators;
    for (const SimulatorOptions &options : std::as_const(m_controllers)) {
        simulators.push_back(std::make_unique<Simulator>(options));
        if (!simulators.back()->isValid()) {
            m_error = simulators.back()->errorString();
            m_ready.release();
            return;
        }
        m_paths << simulators.back()->slavePath();
    }
    m_ready.release();
    exec();
}
