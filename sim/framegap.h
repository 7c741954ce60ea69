#pragma once

#include <QtGlobal>

// The silence that separates two RTU frames: 3.5 characters of 11 bits
// (start, 8 data, parity or a second stop, stop) at the line's rate. Above
// 19200 baud Modbus RTU fixes it at 1.75 ms, since a character is then too
// short for a slave's timer to tell.
constexpr qint64 frameGapNSecs(qint32 baudRate)
{
    if (baudRate > 19200)
        return 1'750'000;
    return 35 * 11 * 100'000'000LL / qMax(baudRate, 1);
}
