#pragma once

#include "settingtable.h"

#include <QString>
#include <QStringList>

// The names the sheet's header rows and first column use: the backup file's
// keys, so that a sheet and a file read alike.
namespace SheetKey {
inline const QString key = QStringLiteral("key");
inline const QString value = QStringLiteral("value");
inline const QString station = QStringLiteral("station");
inline const QString saved = QStringLiteral("saved");
inline const QString channel = QStringLiteral("channel");
inline const QString slot = QStringLiteral("slot");
inline const QString id = QStringLiteral("id");
} // namespace SheetKey

// The column a setting of a channel or slot has: id_table's is "id", as in
// the file's entries.
inline QString sheetColumn(const Setting &setting)
{
    return setting.scope == SettingScope::IdSlot ? SheetKey::id : QString::fromLatin1(setting.key);
}

// The header row of the table of one scope: its number column, then a column
// per setting.
inline QStringList sheetHeader(SettingScope scope)
{
    QStringList header{scope == SettingScope::Channel ? SheetKey::channel : SheetKey::slot};
    for (const Setting *setting : settingsOf(scope))
        header.append(sheetColumn(*setting));
    return header;
}
