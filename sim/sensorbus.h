#pragma once

#include "probeid.h"

#include <QList>
#include <QString>

#include <optional>

// The controller's single-wire sensor bus as registers 30 to 37 show it:
// the ID of the one probe on it, read afresh at every read of those
// registers. Probes come and go on a schedule counted in those reads (the
// bus changes only as a master watches it), or when told; one read in
// `misreadEvery` has a bit of the ID flipped, as noise or a weak pull-up
// does, so its CRC fails.
//
// With no probe on the bus the controller gets no presence pulse and reads
// the idle line, which the pull-up holds high: FF in every byte.
class SensorBus
{
public:
    struct Step
    {
        std::optional<ProbeId> probe; // none: the bus is empty
        int reads = 0;                // how many reads it lasts; 0: for good
    };

    static constexpr quint8 emptyBusByte = 0xFF;

    // The probe on the bus from now on; the schedule ends.
    void setProbe(const std::optional<ProbeId> &probe);
    // The steps in order, from the next read on; the last one stays.
    void setSchedule(const QList<Step> &steps);
    // One read in n misread (0: none), counted from the next read.
    void setMisreadEvery(int n);

    std::optional<ProbeId> probe() const { return m_probe; }
    int reads() const { return m_reads; }

    // One read of the bus: the bytes registers 30 to 37 hold for it.
    ProbeId read();

private:
    std::optional<ProbeId> m_probe;
    QList<Step> m_schedule;
    int m_stepReads = 0; // reads of the schedule's first step so far
    int m_misreadEvery = 0;
    int m_sinceMisread = 0;
    int m_misreads = 0;
    int m_reads = 0;
};

// A schedule as the simulator's --probes option writes it: steps separated
// by commas, each an ID in any notation parseProbeId() takes (bus order
// without spaces) or "none", with "*N" for the reads it lasts:
// "286D1D2D000000EA*5,none*3,22-000005b2b9". Nothing, and why, for a text
// that is no schedule.
std::optional<QList<SensorBus::Step>> readProbeSchedule(const QString &text, QString *why);
