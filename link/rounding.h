#pragma once

#include <cmath>

// Round to the nearest integer, halves to the even neighbour (2.5 gives 2,
// 3.5 gives 4): the rounding every number typed into the tool gets.
inline double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode sends halves to even
}
