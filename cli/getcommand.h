#pragma once

#include "ctlcommand.h"
#include "registerreader.h"

#include <memory>

// qv27ctl get NAME: one setting, in the backup file's units.
class GetCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;

private:
    void read();

};
