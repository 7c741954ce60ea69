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

    // Most stations of a scan are not there: a short wait, and no retry;
    // shorter still once station 0 has shown how soon the line answers.
    static constexpr int probeMarginMs = 50;

    std::unique_ptr<StationZeroProbe> m_probe;
    std::unique_ptr<StationScan> m_scan;
};
