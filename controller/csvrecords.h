#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated records as RFC 4180 has them and as spreadsheets save
// them: a field is quoted when it holds the separator, a quote or a line
// end, and a quote inside is doubled. Knows nothing of what the fields mean.

// One record, its fields joined by the separator and quoted where needed,
// ended by CRLF.
QByteArray csvRecord(const QStringList &fields, QChar separator = QLatin1Char(','));

struct CsvRecords
{
    QList<QStringList> records; // one per row as a spreadsheet shows it
    int badRow = 0;             // 1-based: the row whose quote is never closed
    bool ok() const { return badRow == 0; }
};

// Splits text into records at CRLF, LF or CR outside quotes; a quoted field
// may span lines and still makes one row.
CsvRecords readCsvRecords(const QString &text, QChar separator);
