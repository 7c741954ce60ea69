/*
 * Writes and reads comma-separated records. csvRecord quotes a field only when it holds the
 * separator, a quote, CR or LF, and it doubles any inner quote: the fields a,b and 5" become
 * "a,b","5""" followed by CRLF. readCsvRecords walks the text one character at a time with an
 * in-quotes flag. It ends a record at each unquoted line end, treating CRLF as one.
 */
#include "csvrecords.h"

QByteArray csvRecord(const QStringList &fields, QChar separator)
{
    QStringList written;
    for (const QString &field : fields) {
        const bool quoted = field.contains(separator) || field.contains(QLatin1Char('"'))
                            || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
        written.append(quoted ? QLatin1Char('"') + QString(field).replace(QLatin1String("\""), QLatin1String("\"\""))
                                    + QLatin1Char('"')
                              : field);
    }
    return written.join(separator).toUtf8() + "\r\n";
}

CsvRecords readCsvRecords(const QString &text, QChar separator)
{
    CsvRecords read;
    QStringList record;
    QString field;
    bool inQuotes = false;
    int quoteRow = 0;
    const auto endRecord = [&] {
        record.append(field);
        read.records.append(record);
        record.clear();
        field.clear();
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c != QLatin1Char('"'))
                field.append(c);
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field.append(text[++i]);
            else
                inQuotes = false;
        } else if (c == QLatin1Char('"')) {
            // A quote outside quotes opens quoting anywhere in a field, so a"b"c reads as abc.
            inQuotes = true;
            // Remembers the 1-based row of the record being built, reported if this quote is never
            // closed.
            quoteRow = int(read.records.size()) + 1;
        } else if (c == separator) {
            record.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else {
            field.append(c);
        }
    }
    // With an unclosed quote, the records before it are returned and the open field is dropped.
    if (inQuotes) {
        read.badRow = quoteRow;
        return read;
    }
    // The last line may or may not end with a line end.
    if (!field.isEmpty() || !record.isEmpty())
        endRecord();
    return read;
}
