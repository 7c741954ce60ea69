#pragma once

// Register values for whole-controller tests: a controller set up far from
// its factory values, so that a backup that missed a register, or read one
// from the wrong place, shows.

#include "controllermodel.h"
#include "crc.h"
#include "requestframes.h"
#include "settingtable.h"

#include <QByteArray>
#include <QMap>

using RegisterValues = QMap<quint16, quint16>;

// Address as given, update time 2.5 s, 38400 baud, 12 channels, manual
// relays, 0.1 resolution, time-shared conversion, display off; channel c
// with upper limit 30 + c/10, lower limit -0.3c, delays c and 255 - c,
// correction c/10 with the sign of an even c; ID slot n 28 FF 4C 60 91 16 n 9A.
inline RegisterValues nonFactoryValues(quint8 address)
{
    RegisterValues values{{1, address}, {2, 25}, {3, 7}, {6, 12}, {7, 0}, {8, 0}, {11, 0}, {12, 0}};
    for (quint16 c = 1; c <= 50; ++c) {
        values[100 + c] = quint16(300 + c);
        values[200 + c] = quint16(-3 * c);
        values[300 + c] = c;
        values[400 + c] = quint16(255 - c);
        values[500 + c] = quint16(c % 2 ? -c : c);
    }
    const quint8 id[8] = {0x28, 0xFF, 0x4C, 0x60, 0x91, 0x16, 0x00, 0x9A};
    for (quint16 n = 0; n <= 50; ++n)
        for (quint16 k = 0; k < 8; ++k)
            values[quint16(1000 + 8 * n + k)] = k == 6 ? n : id[k];
    return values;
}

// Stores the values the way a master would, one write each, at station 0
// (which every controller answers). The address goes last.
inline void store(ControllerModel &model, const RegisterValues &values)
{
    const auto write = [&model](quint16 reg, quint16 value) {
        QByteArray frame = writeRequest(0, reg, value);
        sealFrame(frame);
        model.handle(frame);
    };
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key() != 1)
            write(it.key(), it.value());
    if (values.contains(1))
        write(1, values.value(1));
}

// What the model holds in every register of a backup.
inline RegisterValues backupValues(const ControllerModel &model)
{
    RegisterValues values;
    for (quint16 reg : backupRegisters())
        values[reg] = model.value(reg);
    return values;
}
