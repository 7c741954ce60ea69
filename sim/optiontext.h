#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The texts of qv27-sim's options that are more than one number, read into
// values. Each reader leaves a short message in `error` when the text is not
// what it takes.

// Station addresses such as "1,4,7-12": addresses and upward ranges from 0
// to 255, in the order given, each address once. Empty on error.
QList<quint8> readStationList(const QString &text, QString *error);

// [ADDR:]PORT, ADDR an IP address (IPv6 in brackets: [::1]:1502) that
// defaults to 127.0.0.1, PORT from 0 to 65535.
bool readListenAddress(const QString &text, QHostAddress *address, quint16 *port, QString *error);
