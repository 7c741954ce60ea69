#pragma once

#include "settingtable.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The controller's settings in the window's words: their captions, their
// values as the fourth tab shows them, and the reading of what the operator
// types or pastes into a cell.

// The caption of a column or a row of the form: "上限值", "通信地址".
QString settingCaption(const Setting &setting);
// Where a message points: "通道 3 上限值", "通信地址", "表内ID号 槽位 2".
QString settingPlace(const SettingAt &at);

// The value as the table shows it: numbers as the reply decoder shows them
// (tenths with one decimal, the locale's decimal separator), the baud rate in
// bits per second, words as the other tabs' buttons say them. A register
// outside the documented range shows as the bare number; a setting whose
// registers are not all known shows as an empty text.
QString settingValueWords(const SettingAt &at, const QMap<quint16, quint16> &values);

// The texts a setting with a short list of values takes, in order; empty for
// a setting that takes a number.
QStringList settingChoices(const Setting &setting);

// The documented range as the operator types it: "-12.8 到 12.7 之间的数", "自动 或 手动".
QString settingRangeWords(const Setting &setting);

struct CellReading
{
    QList<quint16> registers;
    QString problem; // the whole message, naming the setting and its range

    bool ok() const { return problem.isEmpty(); }
};

// A text for a setting's cell, read as the window reads its fields: a number
// as a whole in the locale's notation, rounded to the register's unit with
// halves to the even neighbour, inside the documented range; or one of the
// setting's choices (the file's word is taken too).
CellReading readSettingText(const SettingAt &at, const QString &text);
