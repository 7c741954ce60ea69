#pragma once

#include "busapply.h"
#include "ctlcommand.h"
#include "design.h"

#include <memory>

// qv27ctl apply DESIGN --stations LIST: each station in turn read, what
// differs from the design written and read back as restore does; a station
// that fails does not stop the others. At the end a table of what each
// station took. Exit 0 only when every station is in step and verified.
class ApplyCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;
    void cancel() override;

private:
    void showProgress(RestoreResult::Stage stage, int done, int total);
    void stationApplied(const StationApply &applied);
    void applied();
    QString stationProblem(const StationApply &applied);
    void printSummary();
    void printJson();

    Design m_design;
    QMap<quint16, quint16> m_target;
    int m_station = 0;
    std::unique_ptr<BusApply> m_apply;
};
