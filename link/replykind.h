#pragma once

#include <QMetaType>
#include <QtGlobal>

// Which window field the next accepted reply updates. The request that is
// sent last decides; write requests set None so their echo changes nothing.
enum class ReplyKind : quint8 {
    None = 0,
    UpdateTime = 1,
    DeviceAddress = 2,
    ChannelCount = 3,
    ProbeId = 4,
    TableId = 5,
    EepromData = 6,
    UpperLimit = 7,
    LowerLimit = 8,
    UpperDelay = 9,
    LowerDelay = 10,
    Correction = 11,
    RelayMode = 12,
    DeviceBaud = 13,
    DisplaySwitch = 14,
};

Q_DECLARE_METATYPE(ReplyKind)
