/*
 * Holds the probe the simulated bus reports and advances it on each read(). A schedule of steps is
 * consumed one read at a time, and every misreadEvery-th read flips one bit of the ID. setProbe()
 * cancels any schedule, and the setters restart their own counters. readProbeSchedule() turns the
 * comma-separated option text into those steps.
 */
#include "sensorbus.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(qv27sim)
};

} // namespace

void SensorBus::setProbe(const std::optional<ProbeId> &probe)
{
    m_probe = probe;
    m_schedule.clear();
    m_stepReads = 0;
}

void SensorBus::setSchedule(const QList<Step> &steps)
{
    m_schedule = steps;
    m_stepReads = 0;
}

void SensorBus::setMisreadEvery(int n)
{
    m_misreadEvery = qMax(0, n);
    m_sinceMisread = 0;
}

ProbeId SensorBus::read()
{
    ++m_reads;
    // The schedule's first step holds for its reads, then the next begins.
    while (!m_schedule.isEmpty()) {
        const Step &step = m_schedule.first();
        // A step whose count runs out is dropped and the loop tries the next one. When the last
        // counted step runs out, the schedule is empty and m_probe keeps that step's probe.
        if (step.reads == 0 || m_stepReads < step.reads) {
            m_probe = step.probe;
            ++m_stepReads;
            if (step.reads == 0)
                m_schedule.clear();
            break;
        }
        m_schedule.removeFirst();
        m_stepReads = 0;
    }

    ProbeId id;
    if (!m_probe) {
        id.bytes.fill(emptyBusByte);
        return id;
    }
    id = *m_probe;
    if (m_misreadEvery > 0 && ++m_sinceMisread >= m_misreadEvery) {
        m_sinceMisread = 0;
        // A different bit of the serial each time; one flipped bit always
        // fails the CRC.
        const int bit = (m_misreads++ * 7) % 48;
        id.bytes[1 + bit / 8] ^= quint8(1 << (bit % 8));
    }
    return id;
}

std::optional<QList<SensorBus::Step>> readProbeSchedule(const QString &text, QString *whyNot)
{
    QString scratch;
    QString *why = whyNot ? whyNot : &scratch;
    QList<SensorBus::Step> steps;
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QStringList parts = item.trimmed().split(QLatin1Char('*'));
        SensorBus::Step step;
        // For example, "A*2*3" splits into three parts and is refused.
        if (parts.size() > 2) {
            *why = Text::tr("“%1”多了一个 *").arg(item.trimmed());
            return std::nullopt;
        }
        if (parts.size() == 2) {
            bool ok = false;
            step.reads = parts[1].trimmed().toInt(&ok);
            if (!ok || step.reads < 1) {
                *why = Text::tr("“%1”：* 后须为读取的次数，至少为 1").arg(item.trimmed());
                return std::nullopt;
            }
        }
        const QString probe = parts[0].trimmed();
        // "none" in any case leaves step.probe empty, which is an empty bus.
        if (probe.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
            step.probe = parseProbeId(probe, why);
            if (!step.probe)
                return std::nullopt;
        }
        steps.append(step);
    }
    return steps;
}
