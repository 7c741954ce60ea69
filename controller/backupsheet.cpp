/*
 * Turns a complete backup into the CSV sheet. backupCsv first applies backupRefusal, so it refuses
 * any backup the file writer refuses. It then writes the key,value table of station, saved and the
 * device settings, a blank line, the channel table, another blank line and the slot table, every
 * value in the file notation.
 */
#include "backupsheet.h"

#include "backupfile.h"
#include "backupsheetlayout.h"
#include "csvrecords.h"
#include "sheettime.h"

#include <QCoreApplication>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(BackupSheet)
};

// Each row starts with its entry number, and the rows run from the first to the last index of the
// scope's first setting. Cells follow sheetHeader's column order, so the header and the rows stay
// aligned.
QByteArray entryTable(const Backup &backup, SettingScope scope)
{
    const QList<const Setting *> settings = settingsOf(scope);
    QByteArray table = csvRecord(sheetHeader(scope));
    for (int index = firstIndex(*settings.first()); index <= lastIndex(*settings.first()); ++index) {
        QStringList row{QString::number(index)};
        for (const Setting *setting : settings)
            row.append(settingText({setting, index}, backup.values, ValueNotation::File));
        table += csvRecord(row);
    }
    return table;
}

} // namespace

QByteArray backupCsv(const Backup &backup, QString *problem)
{
    if (const QString refusal = backupRefusal(backup); !refusal.isEmpty()) {
        if (problem)
            *problem = refusal;
        return {};
    }
    QByteArray csv("\xEF\xBB\xBF");
    csv += csvRecord({SheetKey::key, SheetKey::value});
    csv += csvRecord({BackupKey::station, QString::number(backup.station)});
    csv += csvRecord({BackupKey::saved, sheetSavedText(backup.saved)});
    for (const Setting *setting : settingsOf(SettingScope::Device))
        csv += csvRecord({QString::fromLatin1(setting->key), settingText({setting, 0}, backup.values, ValueNotation::File)});
    csv += "\r\n";
    csv += entryTable(backup, SettingScope::Channel);
    csv += "\r\n";
    csv += entryTable(backup, SettingScope::IdSlot);
    return csv;
}
