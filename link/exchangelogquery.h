#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which lines of the exchange log to show: "what did we write to station 5
// since last week" is {since, 5, writes only}.
struct ExchangeLogQuery
{
    QDateTime since;                // none: from the first line kept
    std::optional<int> station;     // the request's station byte
    bool writesOnly = false;        // function 6 or 16 requests

    bool matches(const QString &line) const;
};

// The day's files in the folder (YYYY-MM-DD.log), oldest first, with their dates.
struct ExchangeLogDay
{
    QDate date;
    QString fileName;
};
QList<ExchangeLogDay> exchangeLogDays(const QString &folder);

// The matching lines of every day's file in the folder, oldest first.
QStringList readExchangeLog(const QString &folder, const ExchangeLogQuery &query);

// A time as the command line gives it: 2026-12-01, 2026-12-01T08:30 or
// 2026-12-01T08:30:15, local time. Invalid when it is none of those.
QDateTime parseLogTime(const QString &text);
