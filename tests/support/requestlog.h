#pragma once

// The requests a simulated controller heard, written the way whole-
// controller tests compare them: "read 101+50", "write 203", "write 1000+8",
// with "@5" after those not sent to station 1.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline QStringList requestLog(const QList<QByteArray> &requests)
{
    QStringList list;
    for (const QByteArray &request : requests) {
        const auto word = [&request](int i) { return int(quint8(request[i]) << 8 | quint8(request[i + 1])); };
        const int function = quint8(request[1]);
        QString text = function == 6 ? QStringLiteral("write %1").arg(word(2))
                                     : QStringLiteral("%1 %2+%3")
                                           .arg(function == 3 ? QStringLiteral("read") : QStringLiteral("write"))
                                           .arg(word(2))
                                           .arg(word(4));
        if (quint8(request[0]) != 1)
            text += QStringLiteral(" @%1").arg(quint8(request[0]));
        list.append(text);
    }
    return list;
}
