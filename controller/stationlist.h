#pragma once

#include <QList>
#include <QString>

#include <optional>

// A whole number from min to max, spaces around it allowed; nothing when the
// text is not one.
std::optional<int> wholeNumberInRange(const QString &text, int min, int max);

// Stations as a person lists them: "5", "1,4,7-12". Each from min to max;
// a station listed twice is asked once, in the order first given.
std::optional<QList<int>> parseStationList(const QString &text, int min, int max, QString *problem = nullptr);
