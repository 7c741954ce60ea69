#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A TCP port that stands in for a transparent RS-485-to-Ethernet gateway:
// RTU frames travel in the byte stream unchanged, CRC and all, with no MBAP
// header. One master at a time owns the line, so one client is served at a
// time; a client that comes while another is served is accepted and closed
// at once without a byte, so that it learns at once rather than by a time-out.
class TcpGateway : public QObject
{
    Q_OBJECT

public:
    explicit TcpGateway(QObject *parent = nullptr);
    ~TcpGateway() override;

    // Port 0 picks a free port; port() tells which.
    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }
    // Where masters connect, for example tcp://127.0.0.1:1502 or tcp://[::1]:1502.
    QString url() const;

    // Bytes towards the client being served; dropped while there is none.
    void write(const QByteArray &bytes);
    // Everything the client has sent and nobody has read yet.
    QByteArray readAll();

signals:
    // The client has sent bytes.
    void received();
    // `peer` is the client's address and port.
    void clientConnected(const QString &peer);
    void clientRefused(const QString &peer);
    void clientLeft(const QString &peer);

private:
    void acceptPending();
    void clientGone();

    QTcpServer m_server;
    QTcpSocket *m_client = nullptr;
    QString m_peer;
};
