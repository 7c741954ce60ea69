#pragma once

#include "ctlcommand.h"
#include "probeid.h"

// qv27ctl probes: the ID table checked slot by slot, and the probe on the
// sensor bus now.
class ProbesCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;

private:
    void read();
    // "DS18B20", or a misread's words.
    QString busProbeWords(const ProbeId &id) const;
};
