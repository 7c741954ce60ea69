#pragma once

#include "ctlcommand.h"

// qv27ctl import: a spreadsheet (backupsheet.h) back into a backup file,
// over a base backup when one is given. A sheet with a bad cell writes
// nothing.
class ImportCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;
};
