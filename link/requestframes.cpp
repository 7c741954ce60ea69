#include "requestframes.h"

namespace {

void putWord(QByteArray &frame, qsizetype at, quint16 word)
{
    frame[at] = char(word >> 8);
    frame[at + 1] = char(word & 0xFF);
}

// Functions 3 and 6: station, function, register, one 16-bit field, CRC.
QByteArray singleFieldRequest(quint8 station, quint8 function, quint16 reg, quint16 field)
{
    QByteArray frame(8, '\0');
    frame[0] = char(station);
    frame[1] = char(function);
    putWord(frame, 2, reg);
    putWord(frame, 4, field);
    return frame;
}

} // namespace

QByteArray readRequest(quint8 station, quint16 first, quint16 count)
{
    return singleFieldRequest(station, 3, first, count);
}

QByteArray writeRequest(quint8 station, quint16 reg, quint16 value)
{
    return singleFieldRequest(station, 6, reg, value);
}

QByteArray writeBlockRequest(quint8 station, quint16 first, const QList<quint16> &values)
{
    // Station, function, register, count, byte count, the values, CRC:
    // 9 + 2 x count bytes.
    QByteArray frame(9 + 2 * values.size(), '\0');
    frame[0] = char(station);
    frame[1] = char(16);
    putWord(frame, 2, first);
    putWord(frame, 4, quint16(values.size()));
    frame[6] = char(2 * values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        putWord(frame, 7 + 2 * i, values[i]);
    return frame;
}

QList<quint16> readReplyValues(const QByteArray &reply)
{
    // station, 03, byte count, then each register high byte first, CRC
    QList<quint16> values;
    if (reply.size() < 5)
        return values;
    const qsizetype count = quint8(reply[2]) / 2;
    for (qsizetype i = 0; i < count && 4 + 2 * i < reply.size() - 2; ++i)
        values.append(wordAt(reply, 3 + 2 * i));
    return values;
}
