#pragma once

#include "buscheck.h"
#include "ctlcommand.h"
#include "design.h"

#include <memory>

// qv27ctl check DESIGN --stations LIST: every station read and compared with
// the design, a line each, then the differences grouped by setting across
// the stations. Exit 0 when all are in step, 3 when any differs, 1 when any
// is silent or could not be read.
class CheckCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;
    void cancel() override;

private:
    void checked();
    void printText();
    void printJson();

    Design m_design;
    QMap<quint16, quint16> m_target;
    std::unique_ptr<BusCheck> m_check;
};
