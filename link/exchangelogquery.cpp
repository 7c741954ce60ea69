#include "exchangelogquery.h"

#include <QDir>
#include <QFile>

namespace {

// Fields of a line: time, program, port, request, reply, ms, meaning.
constexpr int timeField = 0;
constexpr int requestField = 3;

// A byte of the request as the log writes it: "00 06 00 6B ..." has its
// station at 0 and its function at 3.
std::optional<int> requestByte(const QString &request, int index)
{
    bool ok = false;
    const int value = request.mid(3 * index, 2).toInt(&ok, 16);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

bool ExchangeLogQuery::matches(const QString &line) const
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() <= requestField)
        return false;
    if (since.isValid()) {
        const QDateTime time = QDateTime::fromString(fields[timeField], Qt::ISODateWithMs);
        if (!time.isValid() || time < since)
            return false;
    }
    if (station && requestByte(fields[requestField], 0) != *station)
        return false;
    if (writesOnly) {
        const std::optional<int> function = requestByte(fields[requestField], 1);
        if (function != 6 && function != 16)
            return false;
    }
    return true;
}

QList<ExchangeLogDay> exchangeLogDays(const QString &folder)
{
    QList<ExchangeLogDay> days;
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9].log")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        days.append({QDate::fromString(name.left(10), Qt::ISODate), name});
    return days;
}

QStringList readExchangeLog(const QString &folder, const ExchangeLogQuery &query)
{
    QStringList lines;
    for (const ExchangeLogDay &day : exchangeLogDays(folder)) {
        // A day's file holds only that day's lines.
        if (query.since.isValid() && day.date.isValid() && day.date < query.since.date())
            continue;
        QFile file(QDir(folder).filePath(day.fileName));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            QString line = QString::fromUtf8(file.readLine());
            if (line.endsWith(QLatin1Char('\n')))
                line.chop(1);
            if (!line.isEmpty() && query.matches(line))
                lines.append(line);
        }
    }
    return lines;
}

QDateTime parseLogTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QDate day = QDate::fromString(trimmed, Qt::ISODate);
    if (day.isValid() && trimmed.size() == 10)
        return day.startOfDay();
    for (const char *format : {"yyyy-MM-ddTHH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime time = QDateTime::fromString(trimmed, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}
