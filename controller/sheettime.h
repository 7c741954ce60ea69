#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// The time of saving in the sheet. Spreadsheets take an ISO 8601 time with
// a "Z" for a date, store it as a number without a zone and write it back
// in local notation ("2026/12/14 04:00:06.468"); a text ending in " UTC" is
// no date to Gnumeric, LibreOffice or Excel, and comes back as written.
//
//   2026-12-14 04:00:06.468 UTC   as export writes it
QString sheetSavedText(const QDateTime &saved);

struct SheetTime
{
    QDateTime when;        // in UTC
    bool hadZone = false;  // the text said its zone (Z, UTC, GMT, +08:00)
};

// Reads the time as export wrote it, as ISO 8601, or as a spreadsheet
// rewrites either: year first, "-" or "/" between the date's parts, "T" or
// a space before the time, seconds and their fractions optional. A time
// without a zone is taken in `zoneless`. Nothing for any other text (a
// day-first or month-first date is ambiguous).
std::optional<SheetTime> readSheetTime(const QString &text, const QTimeZone &zoneless);
