#pragma once

#include "ctlcommand.h"
#include "registerreader.h"
#include "report.h"

#include <memory>

// qv27ctl report: the commissioning report of backup files, or of
// controllers read now, as one PDF; with --against, marked where each
// differs from the design. No PDF is left behind when anything fails.
class ReportCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;

private:
    bool loadDesign();
    void nextStation();
    void stationRead();
    void write();

    Report m_report;
    std::optional<Backup> m_design;
    QString m_designName;
    QString m_designFingerprint;
    qsizetype m_next = 0;
    int m_station = 0;
};
