#pragma once

#include "restorejob.h"

#include <QString>

// How one setting a restore found different ended, for the last column of
// restore's table and apply's.
struct RestoreRow
{
    enum Kind : quint8 { Verified, HeldBack, Refused, Unanswered, NotWritten, Differs, NotReadBack };
    Kind kind;
    QString text;
};

RestoreRow restoreRow(const RestoreResult &result, const SettingDifference &difference);
