#pragma once

#include "backupkeys.h"
#include "settingtable.h"

#include <QString>
#include <QStringList>

// The names the sheet's header rows and first column use: the backup file's
// keys (backupkeys.h), and the heads of the device settings' table.
namespace SheetKey {
inline const QString key = QStringLiteral("key");
inline const QString value = QStringLiteral("value");
} // namespace SheetKey

// The column a setting of a channel or slot has: its key in the file's entries.
inline QString sheetColumn(const Setting &setting)
{
    return backupEntryKey(setting);
}

// The header row of the table of one scope: its number column, then a column
// per setting.
inline QStringList sheetHeader(SettingScope scope)
{
    QStringList header{scope == SettingScope::Channel ? BackupKey::channel : BackupKey::slot};
    for (const Setting *setting : settingsOf(scope))
        header.append(sheetColumn(*setting));
    return header;
}
