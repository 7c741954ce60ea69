#pragma once

// Frames written the way the tests read them: hex bytes without the CRC.

#include "crc.h"

#include <QByteArray>
#include <QString>

// A frame from its bytes in hex (spaces allowed), with its CRC added.
inline QByteArray sealed(const QByteArray &hexWithoutCrc)
{
    QByteArray frame = QByteArray::fromHex(hexWithoutCrc) + QByteArray(2, '\0');
    sealFrame(frame);
    return frame;
}

// `word` (4 hex digits) written `times` times, for the 50-register blocks.
inline QByteArray repeated(const char *word, int times)
{
    return QByteArray(word).repeated(times);
}

inline QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}
