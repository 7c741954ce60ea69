#pragma once

#include "settingtable.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// A setting's value in the backup file's units, to and from its registers.
//
//   limits, corrections   register tenths / 10, signed: FF 9B is -10.1
//   delays, update_time   the register as it is
//   baud                  bits per second; the register holds the index
//   words                 "auto" is 1, "manual" 0, and so on
//   resolution            the number 0.0625 (1) or 0.1 (0)
//   id_table              "28 FF 4C 60 91 16 04 9A", one byte per register

struct SettingEncoding
{
    enum Problem : quint8 {
        None,
        WrongType,  // a string where a number belongs, and so on
        OutOfRange, // outside the documented range, not in the list, or finer than the register holds
    };
    QList<quint16> registers;
    Problem problem = None;
    QString message; // what is wrong, without the key: the caller names it

    bool ok() const { return problem == None; }
};

// The value the file writes for these registers (settingRegisters() order),
// or nothing when a register holds a value outside the documented range.
std::optional<QJsonValue> settingValue(const Setting &setting, const QList<quint16> &registers);

// The registers a file value stands for.
SettingEncoding encodeSetting(const Setting &setting, const QJsonValue &value);

// A value as a person types it on the command line, in the file's units and
// notation ("37.5", "auto", "19200", "28 FF 4C 60 91 16 04 9A"), read in
// the C locale so that scripts behave the same everywhere.
SettingEncoding encodeSettingText(const Setting &setting, const QString &text);

// A file value as text: numbers in their shortest form (37.5, -10), words
// and ID bytes as they stand.
QString settingValueText(const QJsonValue &value);

// The documented range in the file's units: "1 to 255", "auto or manual".
QString settingRangeText(const Setting &setting);
