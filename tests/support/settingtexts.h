#pragma once

#include "settingtable.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// One table of settings' register values and the texts every face shows for
// them: the file's notation (backup, qv27ctl, spreadsheet, exchange log) and
// the operator's (window, report) in Chinese, in English and in a locale
// whose decimal separator is a comma.
struct SettingTextRow
{
    const char *tag;
    const char *key;
    int index;
    QList<quint16> registers;
    const char *file;
    const char *chinese;
    const char *english;
    const char *german; // the operator's notation in de_DE, English words
};

inline const QList<SettingTextRow> &settingTextRows()
{
    static const QList<SettingTextRow> rows = {
        {"upper limit in tenths", "upper_limit", 3, {375}, "37.5", "37.5", "37.5", "37,5"},
        {"whole upper limit", "upper_limit", 50, {250}, "25", "25", "25", "25"},
        {"negative tenth", "lower_limit", 1, {0xFFFB}, "-0.5", "-0.5", "-0.5", "-0,5"},
        {"lowest limit", "lower_limit", 7, {0x8000}, "-3276.8", "-3276.8", "-3276.8", "-3276,8"},
        {"correction at its top", "correction", 9, {127}, "12.7", "12.7", "12.7", "12,7"},
        {"shortest delay", "upper_delay", 2, {1}, "1", "1", "1", "1"},
        {"longest delay", "lower_delay", 4, {255}, "255", "255", "255", "255"},
        {"station", "address", 0, {17}, "17", "17", "17", "17"},
        {"baud rate", "baud", 0, {6}, "19200", "19200", "19200", "19200"},
        {"fine resolution", "resolution", 0, {1}, "0.0625", "0.0625", "0.0625", "0,0625"},
        {"relay mode", "relay_mode", 0, {1}, "auto", "自动", "Auto", "Auto"},
        {"conversion", "conversion", 0, {0}, "time-shared", "分时", "In turn", "In turn"},
        {"display", "display", 0, {1}, "on", "打开", "On", "On"},
        {"probe ID", "id_table", 2, {0x28, 0xFF, 0x4C, 0x60, 0x91, 0x16, 0x04, 0x9A},
         "28 FF 4C 60 91 16 04 9A", "28 FF 4C 60 91 16 04 9A", "28 FF 4C 60 91 16 04 9A", "28 FF 4C 60 91 16 04 9A"},
    };
    return rows;
}

inline SettingAt settingTextRowAt(const SettingTextRow &row)
{
    return {findSetting(QLatin1String(row.key)), row.index};
}
