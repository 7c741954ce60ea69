#pragma once

#include "settingtable.h"
#include "settingtext.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QtGlobal>

#include <optional>

// Every setting of one controller as its registers hold them: register ->
// value for each register of backupRegisters(), with the station it was
// read from and when.
struct Backup
{
    int station = 1;
    QDateTime saved;
    QMap<quint16, quint16> values;

    // The registers of one setting, as far as the backup holds them.
    QList<quint16> registersOf(const SettingAt &at) const;
    // The setting's value in file units; nothing when a register is missing
    // or holds a value outside the documented range.
    std::optional<QJsonValue> valueOf(const SettingAt &at) const;
    // Holds every register of backupRegisters().
    bool isComplete() const;
};

// The channels a controller uses: its channel count, when the registers hold
// one in 1 to 50; nothing otherwise.
std::optional<int> channelsInUse(const QMap<quint16, quint16> &values);

// The values of one setting's registers, in settingRegisters() order, as far
// as the register map holds them.
QList<quint16> registerValuesOf(const SettingAt &at, const QMap<quint16, quint16> &values);
// The setting's value in file units; nothing when a register is missing from
// the map or holds a value outside the documented range.
std::optional<QJsonValue> settingValueOf(const SettingAt &at, const QMap<quint16, quint16> &values);
