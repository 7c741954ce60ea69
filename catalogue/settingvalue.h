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

// Text for these values, and reading typed values: settingtext.h.
