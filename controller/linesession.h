#pragma once

#include "lineport.h"
#include "portconnection.h"
#include "transaction.h"

#include <QObject>
#include <QString>

// The line whole-controller work runs on: the port opened from the same
// texts as the window's port box (COM3, /dev/ttyUSB0, ttyUSB0, a pty path,
// tcp://HOST:PORT), and the transaction on it.
class LineSession : public QObject
{
    Q_OBJECT

public:
    explicit LineSession(QObject *parent = nullptr);

    bool open(const QString &portText, qint32 baud);
    // The same port at another baud rate, after the controller has taken it.
    bool reopen(qint32 baud);
    void close();

    // A network connection to a gateway: no baud rate on this side.
    bool isNetwork() const { return m_port.baudRate() == 0; }
    QString portText() const { return m_portText; }
    qint32 baud() const { return m_baud; }
    // Why the last open failed, or how the open port was lost.
    QString error() const;
    Transaction &transaction() { return m_transaction; }

private:
    LinePort m_port;
    Transaction m_transaction{m_port};
    PortConnection m_connection{m_port, m_transaction};
    QString m_portText;
    qint32 m_baud = 0;
    QString m_error;
};
