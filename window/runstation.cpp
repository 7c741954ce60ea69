/*
 * Checks a run's conditions in order, the open port first and then the station box. At the first
 * one that fails it writes the refusal and returns nothing; a rounded number from 0 to 255 becomes
 * the station.
 */
#include "runstation.h"

#include "numberreading.h"
#include "transport.h"

#include <QCoreApplication>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(RunStation)
};

} // namespace

std::optional<quint8> stationForRun(const Transport &port, const QString &stationText, QString *refusal)
{
    if (!port.portOpen()) {
        *refusal = Text::tr("请先打开串口");
        return std::nullopt;
    }
    const std::optional<qint64> station = readRounded(stationText);
    if (!station || *station < 0 || *station > 255) {
        *refusal = Text::tr("站地址：请输入 0 到 255 之间的数");
        return std::nullopt;
    }
    return quint8(*station);
}
