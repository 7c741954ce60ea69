#include "requestframes.h"

namespace {

void appendWord(QByteArray &frame, quint16 word)
{
    frame.append(char(word >> 8));
    frame.append(char(word & 0xFF));
}

void appendCrcRoom(QByteArray &frame)
{
    frame.append(2, '\0');
}

} // namespace

QByteArray readRequest(quint8 station, quint16 first, quint16 count)
{
    QByteArray frame;
    frame.append(char(station));
    frame.append(char(3));
    appendWord(frame, first);
    appendWord(frame, count);
    appendCrcRoom(frame);
    return frame;
}

QByteArray writeRequest(quint8 station, quint16 reg, quint16 value)
{
    QByteArray frame;
    frame.append(char(station));
    frame.append(char(6));
    appendWord(frame, reg);
    appendWord(frame, value);
    appendCrcRoom(frame);
    return frame;
}

QByteArray writeBlockRequest(quint8 station, quint16 first, const QList<quint16> &values)
{
    QByteArray frame;
    frame.append(char(station));
    frame.append(char(16));
    appendWord(frame, first);
    appendWord(frame, quint16(values.size()));
    frame.append(char(2 * values.size()));
    for (quint16 value : values)
        appendWord(frame, value);
    appendCrcRoom(frame);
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
        values.append(quint16(quint8(reply[3 + 2 * i]) << 8 | quint8(reply[4 + 2 * i])));
    return values;
}
