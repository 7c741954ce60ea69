#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The texts of qv27-sim's options that are more than one number, read into
// values. Each reader leaves a short message in `error` when the text is not
// what it takes.

// Station addresses such as "1,4,7-12": addresses and upward ranges from 0
// to 255, in the order given, each address once. Empty on error.
QList<quint8> readStationList(const QString &text, QString *error);

// [ADDR:]PORT, ADDR an IP address (IPv6 in brackets: [::1]:1502) that
// defaults to 127.0.0.1, PORT from 0 to 65535.
bool readListenAddress(const QString &text, QHostAddress *address, quint16 *port, QString *error);

// Request numbers such as "5" or "3,7-9", counted from 1: numbers and upward
// ranges up to 1000000000, listing at most 100000 numbers in all.
std::optional<QSet<int>> readRequestList(const QString &text, QString *error);

// Bytes in hexadecimal such as "FF" or "55AA": two digits a byte, no
// spaces, 1 to 4096 bytes.
std::optional<QByteArray> readHexBytes(const QString &text, QString *error);
