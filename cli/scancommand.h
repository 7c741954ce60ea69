#pragma once

#include "ctlcommand.h"
#include "stationscan.h"
#include "stationzeroprobe.h"

#include <memory>

// qv27ctl scan: one line per controller that answers, as it answers.
class ScanCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;
    void cancel() override;

private:
    void scanStations();
    void found(const StationFound &station);
    void scanned();

    std::unique_ptr<StationZeroProbe> m_probe;
    std::unique_ptr<StationScan> m_scan;
};
