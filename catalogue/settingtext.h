#pragma once

#include "settingtable.h"
#include "settingvalue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A setting's value as text, and a text read back as a setting's value: the
// one place where the controller's registers meet what a person reads and
// types. Every face (the window's table, qv27ctl's tables and arguments, the
// spreadsheet, the report, the exchange log) writes and reads values here.
//
// Two notations:
//
//   File      the backup file's, the same in every language: numbers in
//             their shortest form with a "." (37.5, -10, 19200), the file's
//             words (auto, time-shared), ID bytes as "28 FF 4C 60 91 16 04 9A".
//             Reading takes only what the register holds exactly: 37.55 is
//             refused, as is "1,250".
//   Operator  what the window and the report show: the same numbers with the
//             decimal separator of the program's locale (37,5 in de_DE), ASCII
//             digits everywhere, the words the other tabs' buttons say (自动,
//             分时). Reading takes a number in that locale's notation,
//             rounded to the register's unit with halves to the even
//             neighbour, and the file's words besides the shown ones.
enum class ValueNotation : quint8 { File, Operator };

// A number in its shortest form ("37.5", "-0.5", "19200"): ASCII digits in
// every locale, the locale's decimal separator in the operator's notation.
QString settingNumberText(double value, ValueNotation notation = ValueNotation::File);

// The caption of a column or a row: "上限值", "上限延迟" (shorter than the
// setting's name where the fourth tab's columns are narrow).
QString settingCaption(const Setting &setting);
// A setting of one channel or slot in a person's words: "通道 3 上限值",
// "通信地址", "表内ID号 槽位 2".
QString settingPlace(const SettingAt &at);

// The unit a value is in: "°C", "s", "0.1 s"; empty for a setting without
// one. The same in every language.
QString settingUnit(const Setting &setting);

// The same in the file's words, as qv27ctl names it: "upper_limit", "通道 3
// upper_limit", "id_table 槽位 2".
QString settingLabel(const SettingAt &at);

// The value of one setting from its registers (settingRegisters() order);
// nothing when a register holds a value outside the documented range.
std::optional<QString> settingValueText(const Setting &setting, const QList<quint16> &registers,
                                        ValueNotation notation);

// The value of one setting of a register map: "?" when a register of it is
// not in the map, "寄存器值 300" when one holds a value outside the
// documented range (the number alone would pass for a valid value).
QString settingText(const SettingAt &at, const QMap<quint16, quint16> &values, ValueNotation notation);

// The texts a setting with a short list of values takes, in order; empty for
// a setting that takes a number or ID bytes.
QStringList settingChoices(const Setting &setting, ValueNotation notation);

// The documented range: "-12.8 到 12.7", "自动 或 手动", "auto 或 manual".
QString settingRangeText(const Setting &setting, ValueNotation notation);

struct SettingReading
{
    QList<quint16> registers;
    SettingEncoding::Problem problem = SettingEncoding::None;
    QString reason;  // what is wrong and what is allowed, for a caller that names the setting its own way
    QString message; // the whole sentence: the setting's place, then the reason

    bool ok() const { return problem == SettingEncoding::None; }
};

// A text read as the value of one setting of one channel or slot.
SettingReading readSettingText(const SettingAt &at, const QString &text, ValueNotation notation);
