#pragma once

#include "backup.h"

#include <QByteArray>
#include <QString>

// The backup as a spreadsheet (CSV) that a designer opens, edits and saves
// again: three tables one below the other, each under its header row,
// values in the backup file's notation (settingtext.h).
//
//   key,value
//   station,5
//   saved,2026-12-13T10:46:00Z
//   address,5                    ... the device settings in table order
//
//   channel,upper_limit,lower_limit,upper_delay,lower_delay,correction
//   1,30.1,-0.3,1,254,-0.1       ... channels 1 to 50
//
//   slot,id
//   0,28 FF 4C 60 91 16 00 9A    ... slots 0 to 50

struct BackupSheetRead
{
    Backup backup;
    QString problem; // the row and column at fault, and what is allowed there
    bool ok() const { return problem.isEmpty(); }
};

// UTF-8 with a byte-order mark (which tells a spreadsheet the encoding),
// CRLF line ends, commas; or nothing, and the problem, when the backup is
// not complete or holds a value outside a documented range.
QByteArray backupCsv(const Backup &backup, QString *problem = nullptr);

// Reads a sheet as spreadsheets save it: comma or semicolon, a decimal comma
// in a semicolon sheet, with or without a byte-order mark, CRLF or LF, the
// tables in any order. Every cell is checked; one bad cell and nothing is
// returned. Without a base the sheet must hold all a backup holds; with
// one, the sheet's values replace the base's and the rest is the base's.
BackupSheetRead readBackupCsv(const QByteArray &bytes, const Backup *base = nullptr);

// A sheet of some settings only (a channel table of limits, say): what it
// holds, every cell checked as above; station and saved may be left out.
BackupSheetRead readPartialBackupCsv(const QByteArray &bytes);
