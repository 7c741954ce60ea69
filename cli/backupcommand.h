#pragma once

#include "ctlcommand.h"
#include "registerreader.h"

#include <memory>

// qv27ctl backup: every setting of each station into its backup file. A
// station that does not answer is reported and the next one is read.
class BackupCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;

private:
    void nextStation();
    void stationRead();
    QString outputPath(int station) const;

    qsizetype m_next = 0;
    int m_station = 0;
    bool m_failed = false;
};
