#include "sheettime.h"

#include <QRegularExpression>

QString sheetSavedText(const QDateTime &saved)
{
    const QDateTime utc = saved.toUTC();
    return utc.toString(utc.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
           + QStringLiteral(" UTC");
}

std::optional<SheetTime> readSheetTime(const QString &text, const QTimeZone &zoneless)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})[T ](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?"
        "\\s*(Z|UTC|GMT|[+-]\\d{2}(?::?\\d{2})?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Milliseconds: the first three digits of the fraction.
    const int msec = match.captured(7).isEmpty() ? 0 : match.captured(7).leftJustified(3, QLatin1Char('0')).left(3).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    const QString zone = match.captured(8).toUpper();
    if (zone.isEmpty()) {
        const QDateTime when(date, time, zoneless);
        return when.isValid() ? std::optional<SheetTime>({when.toUTC(), false}) : std::nullopt;
    }
    int offset = 0;
    if (zone.startsWith(QLatin1Char('+')) || zone.startsWith(QLatin1Char('-'))) {
        const QString digits = zone.mid(1).remove(QLatin1Char(':'));
        offset = (digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    const QTimeZone fixed(offset);
    if (!fixed.isValid())
        return std::nullopt;
    return SheetTime{QDateTime(date, time, fixed).toUTC(), true};
}
