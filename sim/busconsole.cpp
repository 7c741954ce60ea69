/*
 * Handles one line typed at the simulator's console. Only `probe` followed by an ID or `none` is
 * understood, and the chosen probe, or none, is put on every simulated controller's sensor bus.
 * The reply is the text to show, and it is empty for a blank line.
 */
#include "busconsole.h"

#include "simulator.h"

#include <QCoreApplication>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(qv27sim)
};

} // namespace

QString busCommand(Simulator &simulator, const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString word = trimmed.section(QLatin1Char(' '), 0, 0);
    const QString rest = trimmed.section(QLatin1Char(' '), 1).trimmed();
    if (word != QLatin1String("probe") || rest.isEmpty())
        return Text::tr("不明白“%1”：请键入 probe ID（如 probe 28 6D 1D 2D 00 00 00 EA）或 probe none").arg(trimmed);

    std::optional<ProbeId> probe;
    if (rest.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
        QString why;
        probe = parseProbeId(rest, &why);
        if (!probe)
            return why;
    }
    for (qsizetype i = 0; i < simulator.controllerCount(); ++i)
        simulator.model(i).sensorBus().setProbe(probe);
    return probe ? Text::tr("总线上的探头：%1").arg(probeIdText(*probe)) : Text::tr("总线上没有探头");
}
