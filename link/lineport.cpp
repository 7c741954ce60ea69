#include "lineport.h"

#include "networkaddress.h"

LinePort::LinePort(QObject *parent) : Transport(parent)
{
    for (Transport *transport : {static_cast<Transport *>(&m_serial), static_cast<Transport *>(&m_tcp)}) {
        connect(transport, &Transport::received, this, &Transport::received);
        connect(transport, &Transport::lost, this, &Transport::lost);
    }
}

bool LinePort::open(const QString &portText, const QString &baudText)
{
    // The port in use answers for itself (already open, still connecting).
    if (m_active->portOpen())
        return m_active->open(portText, baudText);
    m_active = isNetworkPortText(portText) ? static_cast<Transport *>(&m_tcp) : static_cast<Transport *>(&m_serial);
    return m_active->open(portText, baudText);
}
