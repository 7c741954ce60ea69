#include "transport.h"

#include <QIODevice>

bool Transport::writeAll(QIODevice &device, const QByteArray &bytes)
{
    return device.isOpen() && device.write(bytes) == bytes.size();
}

QByteArray Transport::readAll(QIODevice &device)
{
    return device.isOpen() ? device.readAll() : QByteArray();
}
