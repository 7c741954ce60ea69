#pragma once

#include <QString>
#include <QtGlobal>

// A port text that names a controller behind a network gateway instead of a
// serial port: tcp://HOST:PORT, HOST a name, an IPv4 address or an IPv6
// address in brackets (tcp://[::1]:1502).
struct NetworkAddress
{
    QString host;
    quint16 port = 0;
    QString error; // when set, what is wrong with the text, for the operator

    bool ok() const { return error.isEmpty(); }
};

// True when the text asks for a network connection (it starts "tcp://").
bool isNetworkPortText(const QString &portText);

NetworkAddress parseNetworkAddress(const QString &portText);
