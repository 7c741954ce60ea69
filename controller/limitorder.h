#pragma once

#include <QMap>
#include <QStringList>
#include <QtGlobal>

// One sentence for each channel whose upper limit is below its lower limit.
// The controller's manual sets no order between the two and the controller
// takes both as written; such a channel is in alarm at every temperature,
// since every temperature is above the one or below the other.
QStringList limitOrderWarnings(const QMap<quint16, quint16> &values);
