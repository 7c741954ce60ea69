#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Rows as a plain-text table: the first row is the header, every column as
// wide as its widest cell on a terminal, two spaces between columns, no
// trailing blanks.
QString textTable(const QList<QStringList> &rows);
