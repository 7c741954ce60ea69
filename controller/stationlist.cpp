#include "stationlist.h"

#include <QCoreApplication>
#include <QStringList>

std::optional<int> wholeNumberInRange(const QString &text, int min, int max)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<QList<int>> parseStationList(const QString &text, int min, int max, QString *problem)
{
    const auto refuse = [&]() -> std::optional<QList<int>> {
        if (problem)
            *problem = QCoreApplication::translate("StationList",
                                                   "“%1”不是 %2 到 %3 的站号列表（如 1,4,7-12）")
                           .arg(text)
                           .arg(min)
                           .arg(max);
        return std::nullopt;
    };
    QList<int> stations;
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QStringList ends = item.split(QLatin1Char('-'));
        if (ends.size() > 2)
            return refuse();
        const std::optional<int> first = wholeNumberInRange(ends.first(), min, max);
        const std::optional<int> last = wholeNumberInRange(ends.last(), min, max);
        if (!first || !last || *first > *last)
            return refuse();
        for (int s = *first; s <= *last; ++s)
            if (!stations.contains(s))
                stations.append(s);
    }
    return stations;
}
