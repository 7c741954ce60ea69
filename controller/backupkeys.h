#pragma once

#include "settingtable.h"

#include <QString>

// The keys of the backup file, which its spreadsheet uses as well, so that a
// sheet and a file read alike.
namespace BackupKey {
inline const QString format = QStringLiteral("format");
inline const QString version = QStringLiteral("version");
inline const QString saved = QStringLiteral("saved");
inline const QString station = QStringLiteral("station");
inline const QString device = QStringLiteral("device");
inline const QString channels = QStringLiteral("channels");
inline const QString idTable = QStringLiteral("id_table");
inline const QString channel = QStringLiteral("channel");
inline const QString slot = QStringLiteral("slot");
inline const QString id = QStringLiteral("id");
} // namespace BackupKey

// The key a setting has within a channel's or slot's entry: id_table entries
// hold their bytes under "id", not under the table's key.
inline QString backupEntryKey(const Setting &setting)
{
    return setting.scope == SettingScope::IdSlot ? BackupKey::id : QString::fromLatin1(setting.key);
}
