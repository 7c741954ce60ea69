#include "optiontext.h"

#include <QRegularExpression>
#include <QStringList>

#include <bitset>

QList<quint8> readStationList(const QString &text, QString *error)
{
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d{1,5})\\s*(?:-\\s*(\\d{1,5})\\s*)?$"));
    QList<quint8> stations;
    std::bitset<256> listed;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch()) {
            *error = QStringLiteral("\"%1\" is not a station address or a range such as 7-12").arg(part.trimmed());
            return {};
        }
        const int first = match.captured(1).toInt();
        const int last = match.hasCaptured(2) ? match.captured(2).toInt() : first;
        if (first > 255 || last > 255) {
            *error = QStringLiteral("station %1 is not from 0 to 255").arg(qMax(first, last));
            return {};
        }
        if (last < first) {
            *error = QStringLiteral("the range %1-%2 runs downwards").arg(first).arg(last);
            return {};
        }
        for (int station = first; station <= last; ++station) {
            if (listed[station]) {
                *error = QStringLiteral("station %1 is listed twice").arg(station);
                return {};
            }
            listed[station] = true;
            stations.append(quint8(station));
        }
    }
    return stations;
}

bool readListenAddress(const QString &text, QHostAddress *address, quint16 *port, QString *error)
{
    QString host = QStringLiteral("127.0.0.1");
    QString portText = text;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QStringLiteral("]:"));
        if (close < 0) {
            *error = QStringLiteral("an address in brackets is followed by :PORT, e.g. [::1]:1502");
            return false;
        }
        host = text.mid(1, close - 1);
        portText = text.mid(close + 2);
    } else if (const qsizetype colon = text.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host = text.left(colon);
        portText = text.mid(colon + 1);
        if (host.contains(QLatin1Char(':'))) {
            *error = QStringLiteral("an IPv6 address goes in brackets, e.g. [::1]:1502");
            return false;
        }
    }

    static const QRegularExpression digits(QStringLiteral("^\\d{1,5}$"));
    const uint number = portText.toUInt();
    if (!digits.match(portText).hasMatch() || number > 65535) {
        *error = QStringLiteral("\"%1\" is not a port from 0 to 65535").arg(portText);
        return false;
    }
    if (!address->setAddress(host)) {
        *error = QStringLiteral("\"%1\" is not an IP address").arg(host);
        return false;
    }
    *port = quint16(number);
    return true;
}
