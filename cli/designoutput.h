#pragma once

#include "design.h"
#include "settingdifference.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class Console;

// What check and apply say about a design and a bus, in common.

// One difference as JSON: {"setting", "channel" or "slot", "design",
// "controller"}, values in the file's notation.
QJsonObject differenceJson(const SettingDifference &difference, const QMap<quint16, quint16> &design,
                           const QMap<quint16, quint16> &controller);

// A design read for a bus: the file, and what of it every station is to
// hold (identity set aside, as `scope` says).
struct BusDesign
{
    Design design;
    QMap<quint16, quint16> target;
};

// Reads the design before anything is sent. Nothing, once the console has
// been told why: the file cannot be read, or it holds only each station's own
// settings (`nothingLeft`, with %1 the file and %2 those settings).
std::optional<BusDesign> loadBusDesign(const QString &path, const DesignScope &scope, Console &console,
                                       const QString &nothingLeft);

// The identity settings the design holds and the bus leaves alone, as a note
// for standard error; empty when it holds none.
QString setAsideNote(const Design &design, const DesignScope &scope);
