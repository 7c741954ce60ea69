#pragma once

#include "transport.h"

#include <QTcpSocket>

// A controller behind a serial device server (an RS-485 to Ethernet gateway
// in transparent mode): the RTU frames travel unchanged inside one TCP
// connection, so there is no baud rate on this side and no MBAP header.
class TcpPort : public Transport
{
    Q_OBJECT

public:
    static constexpr int defaultConnectTimeoutMs = 3000;

    explicit TcpPort(QObject *parent = nullptr);
    ~TcpPort() override;

    // tcp://HOST:PORT; the baud text is not used. Waits for the connection
    // on the event loop, up to the connect time-out.
    bool open(const QString &portText, const QString &baudText) override;
    bool setPortOpen(bool open) override;
    bool portOpen() const override;

    bool output(const QByteArray &bytes) override;
    QByteArray input() override;

    qint32 baudRate() const override { return 0; }
    QString errorDescription() const override { return m_error; }

private:
    bool fail(const QString &description);
    void handleError(QAbstractSocket::SocketError error);
    void handleDisconnected();
    void loseConnection(const QString &description);

    QTcpSocket m_socket;
    QString m_error;
    QString m_endpoint; // host:port, for messages
    bool m_connecting = false;
    bool m_closing = false;
};
