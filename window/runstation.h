#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class Transport;

// The station a whole run (the fourth tab's reads and writes, the probes
// tab's) goes to: the station box read as the buttons read it. Nothing, with
// the sentence to show in `refusal`, while the port is closed or the box
// holds no station.
std::optional<quint8> stationForRun(const Transport &port, const QString &stationText, QString *refusal);
