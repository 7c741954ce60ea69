#pragma once

#include "ctlcommand.h"

// qv27ctl log: the exchange log's lines, filtered.
class LogCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;
};
