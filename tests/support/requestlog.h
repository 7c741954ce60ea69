#pragma once

// The requests a simulated controller heard, in order, and written the way
// whole-controller tests compare them: "read 101+50", "write 203",
// "write 1000+8", with "@5" after those not sent to station 1.

#include "requestframes.h"
#include "simulator.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class RequestLog
{
public:
    // Made with the fixture, so it is connected before anything a test hooks
    // to Simulator::exchanged: those find the request already logged.
    explicit RequestLog(Simulator &sim)
    {
        m_connection = QObject::connect(&sim, &Simulator::exchanged,
                                        [this](const QByteArray &request) { m_frames.append(request); });
    }
    ~RequestLog() { QObject::disconnect(m_connection); }
    RequestLog(const RequestLog &) = delete;
    RequestLog &operator=(const RequestLog &) = delete;

    const QList<QByteArray> &frames() const { return m_frames; }
    qsizetype size() const { return m_frames.size(); }
    void clear() { m_frames.clear(); }

    QStringList heard() const
    {
        QStringList list;
        for (const QByteArray &request : m_frames) {
            const int function = quint8(request[1]);
            QString text = function == 6 ? QStringLiteral("write %1").arg(wordAt(request, 2))
                                         : QStringLiteral("%1 %2+%3")
                                               .arg(function == 3 ? QStringLiteral("read") : QStringLiteral("write"))
                                               .arg(wordAt(request, 2))
                                               .arg(wordAt(request, 4));
            if (quint8(request[0]) != 1)
                text += QStringLiteral(" @%1").arg(quint8(request[0]));
            list.append(text);
        }
        return list;
    }

    // The writes among heard(), single and block.
    QStringList writes() const
    {
        QStringList list;
        for (const QString &h : heard())
            if (h.startsWith(QLatin1String("write")))
                list.append(h);
        return list;
    }

    bool wroteAny() const { return !writes().isEmpty(); }

private:
    QList<QByteArray> m_frames;
    QMetaObject::Connection m_connection;
};
