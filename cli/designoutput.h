#pragma once

#include "design.h"
#include "settingdifference.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// What check and apply say about a design and a bus, in common.

// One difference as JSON: {"setting", "channel" or "slot", "design",
// "controller"}, values in the file's notation.
QJsonObject differenceJson(const SettingDifference &difference, const QMap<quint16, quint16> &design,
                           const QMap<quint16, quint16> &controller);

// The identity settings the design holds and the bus leaves alone, as a note
// for standard error; empty when it holds none.
QString setAsideNote(const Design &design, const DesignScope &scope);
