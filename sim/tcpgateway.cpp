#include "tcpgateway.h"

#include <QTcpSocket>

#include <utility>

namespace {

// ADDRESS:PORT, an IPv6 address in brackets so that its colons stay apart
// from the port's.
QString endpointText(const QHostAddress &address, quint16 port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    return host + QLatin1Char(':') + QString::number(port);
}

QString peerText(const QTcpSocket *socket)
{
    return endpointText(socket->peerAddress(), socket->peerPort());
}

} // namespace

TcpGateway::TcpGateway(QObject *parent) : QObject(parent)
{
    // A master that gives up on a reply often closes its connection and opens
    // a new one at once. The close of the old can wait its turn behind the
    // new connection, so the new one is looked at one turn of the event loop
    // later: by then the old client has left, and the new one is not refused.
    connect(&m_server, &QTcpServer::newConnection, this, &TcpGateway::acceptPending, Qt::QueuedConnection);
}

// The server deletes the client after this body has run; its last
// `disconnected` must not come back here, to an object half gone.
TcpGateway::~TcpGateway()
{
    if (m_client)
        m_client->disconnect(this);
}

bool TcpGateway::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

QString TcpGateway::url() const
{
    return QStringLiteral("tcp://") + endpointText(m_server.serverAddress(), m_server.serverPort());
}

void TcpGateway::write(const QByteArray &bytes)
{
    if (m_client)
        m_client->write(bytes);
}

QByteArray TcpGateway::readAll()
{
    return m_client ? m_client->readAll() : QByteArray();
}

void TcpGateway::acceptPending()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_client) {
            emit clientRefused(peerText(socket));
            // Nothing is queued to it, so this is a plain FIN, not a reset.
            socket->close();
            socket->deleteLater();
            continue;
        }
        m_client = socket;
        m_peer = peerText(socket);
        // Paced replies go out a few bytes at a time; Nagle would hold them back.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, &TcpGateway::received);
        connect(socket, &QTcpSocket::disconnected, this, &TcpGateway::clientGone);
        emit clientConnected(m_peer);
    }
}

void TcpGateway::clientGone()
{
    if (!m_client)
        return;
    m_client->disconnect(this);
    m_client->deleteLater();
    m_client = nullptr;
    emit clientLeft(std::exchange(m_peer, {}));
}
