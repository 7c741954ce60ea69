#pragma once

#include "backup.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The backup file: JSON with the keys
//
//   format "qv27-backup", version 1, saved (ISO 8601 UTC), station,
//   device {address, update_time, baud, channels, relay_mode, resolution,
//           conversion, display},
//   channels [50 x {channel, upper_limit, lower_limit, upper_delay,
//                   lower_delay, correction}],
//   id_table [51 x {slot, id}]
//
// in the units of settingvalue.h. A file is taken whole or not at all: the
// reader stops at the first thing wrong and names its key.

struct BackupFileProblem
{
    enum Kind : quint8 {
        None,
        Unreadable,  // the file cannot be opened or read
        NotJson,
        NotABackup,  // JSON, but no object, or another format
        Version,     // a version this program does not know
        MissingKey,
        UnknownKey,  // a key no backup has: a typo, or a setting a backup does not hold
        WrongType,
        OutOfRange,
        Numbering,   // a channel or slot number missing, repeated or outside 1-50 / 0-50
        Count,       // not 50 channels or not 51 slots
    };
    Kind kind = None;
    QString key;     // the key at fault, as the file spells it ("upper_limit")
    QString message; // one sentence naming where: "channel 3 upper_limit: ..."
};

struct BackupFileRead
{
    Backup backup;
    BackupFileProblem problem;
    bool ok() const { return problem.kind == BackupFileProblem::None; }
};

inline constexpr int backupFileVersion = 1;

// What keeps a backup from being written: a setting missing, or holding a
// value outside its documented range; empty when nothing does.
QString backupRefusal(const Backup &backup);

// The file's bytes, or nothing (and the problem) when the backup is not
// complete or holds a value outside a documented range.
QByteArray backupJson(const Backup &backup, QString *problem = nullptr);

BackupFileRead readBackupJson(const QByteArray &bytes);
// The same file with any of its settings left out, and saved, station, whole
// tables or channels and slots with them: a design of some settings. What
// it holds is checked as strictly as a whole file.
BackupFileRead readPartialBackupJson(const QByteArray &bytes);

// The time of saving as the file writes it: ISO 8601 in UTC, whole seconds
// as a rule; a time read from a file keeps its own milliseconds.
QString backupSavedText(const QDateTime &saved);
// A time of saving read back; invalid when the text is no ISO 8601 time.
QDateTime readBackupSaved(const QString &text);
BackupFileRead loadBackupFile(const QString &path);

// Writes the file whole or not at all: an interrupted save leaves the old
// file as it was.
bool saveBackupFile(const QString &path, const QByteArray &json, QString *error);
