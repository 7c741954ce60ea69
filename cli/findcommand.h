#pragma once

#include "controllerfinder.h"
#include "ctlcommand.h"

#include <memory>

// qv27ctl find: every controller on a line whose rate and stations nobody
// knows, one line each as it is found; when there is none, why not.
class FindCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;
    void cancel() override;

private:
    void found(const FoundController &controller);
    void finished();

    std::unique_ptr<ControllerFinder> m_finder;
    int m_lastRate = -1;
};
