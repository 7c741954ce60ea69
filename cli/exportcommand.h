#pragma once

#include "backup.h"
#include "ctlcommand.h"
#include "registerreader.h"

#include <memory>

// qv27ctl export: a backup file, or a controller read as backup reads it,
// written as a spreadsheet (backupsheet.h).
class ExportCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;

private:
    void controllerRead();
    void write(const Backup &backup);

};
