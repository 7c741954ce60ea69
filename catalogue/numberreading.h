#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// How the operator's texts become numbers.
//
// A text is a number only as a whole, in the notation of the current locale:
// sign, digits, the locale's decimal separator and an exponent, with blanks
// around. ASCII digits and "-" are read in every locale, next to the
// locale's own. Digit grouping ("1,250", "1.250" in de_DE), anything else in
// the text, an empty text, infinity and NaN are not numbers. Rounding to an
// integer sends halves to the even neighbour.

std::optional<double> readNumber(const QString &text);

// The text is no number, but would be one with its commas read as the
// decimal point, in a locale whose decimal point is "." ("12,5" in C, en_US
// or zh_CN).
bool commaForDecimalPoint(const QString &text);

// The text's number times scale, rounded: "2.5" gives 2, "3.5" gives 4, and
// "-0.25" read in tenths (scale 10) gives -2.
std::optional<qint64> readRounded(const QString &text, double scale = 1);

// Hexadecimal digits alone, no prefix: "1A" gives 26. Nothing above FF.
std::optional<quint8> readHexByte(const QString &text);
