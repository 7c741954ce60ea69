#pragma once

#include "settingtable.h"

#include <QList>
#include <QMap>
#include <QtGlobal>

// One setting whose registers differ between two sets of register values.
struct SettingDifference
{
    SettingAt at;
    QList<quint16> registers; // those of the setting that differ
};

// The settings whose registers differ, in the setting table's order. Only
// settings that `after` holds whole are compared, so a target of a few
// settings is compared with a whole controller as it should be.
QList<SettingDifference> settingDifferences(const QMap<quint16, quint16> &before,
                                            const QMap<quint16, quint16> &after);
