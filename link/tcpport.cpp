#include "tcpport.h"

#include "networkaddress.h"

#include <QEventLoop>
#include <QTimer>

TcpPort::TcpPort(QObject *parent) : Transport(parent)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &TcpPort::received);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &TcpPort::handleError);
    connect(&m_socket, &QTcpSocket::disconnected, this, &TcpPort::handleDisconnected);
}

TcpPort::~TcpPort()
{
    m_socket.blockSignals(true);
    m_socket.abort();
}

bool TcpPort::fail(const QString &description)
{
    m_error = description;
    return false;
}

bool TcpPort::open(const QString &portText, const QString &)
{
    if (m_connecting)
        return fail(tr("正在连接，请稍候"));
    if (portOpen())
        return fail(tr("连接已经打开"));
    const NetworkAddress address = parseNetworkAddress(portText);
    if (!address.ok())
        return fail(address.error);
    m_endpoint = QStringLiteral("%1:%2").arg(address.host).arg(address.port);

    // The window stays responsive while the gateway is reached: the wait
    // runs the event loop and ends on the connection, an error or the
    // time-out, whichever comes first.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    bool timedOut = false;
    connect(&timeout, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    const auto connected = connect(&m_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    const auto failed = connect(&m_socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    m_connecting = true;
    m_socket.connectToHost(address.host, address.port);
    timeout.start(defaultConnectTimeoutMs);
    if (m_socket.state() != QAbstractSocket::ConnectedState && m_socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    m_connecting = false;
    disconnect(connected);
    disconnect(failed);

    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        // Requests are a few bytes each: send them now, not after Nagle's wait.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    const QAbstractSocket::SocketError error = m_socket.error();
    const QString systemText = m_socket.errorString();
    m_socket.blockSignals(true);
    m_socket.abort();
    m_socket.blockSignals(false);
    if (timedOut)
        return fail(tr("连接超时：%1 在 %2 秒内没有应答").arg(m_endpoint).arg(defaultConnectTimeoutMs / 1000.0));
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return fail(tr("连接被拒绝：%1 上没有服务在监听").arg(m_endpoint));
    case QAbstractSocket::HostNotFoundError:
        return fail(tr("找不到主机“%1”").arg(address.host));
    case QAbstractSocket::NetworkError:
        return fail(tr("无法连接到 %1：网络不可达（%2）").arg(m_endpoint, systemText));
    default:
        return fail(tr("无法连接到 %1（%2）").arg(m_endpoint, systemText));
    }
}

bool TcpPort::setPortOpen(bool open)
{
    if (open)
        return fail(tr("未指定网络地址"));
    m_closing = true;
    m_socket.abort();
    m_closing = false;
    return true;
}

bool TcpPort::portOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

bool TcpPort::output(const QByteArray &bytes)
{
    if (!portOpen())
        return fail(tr("连接未打开"));
    if (!writeAll(m_socket, bytes))
        return portOpen() ? fail(tr("向网络连接写入数据失败（%1）").arg(m_socket.errorString())) : false;
    // Hand the bytes to the system now: the reply wait starts at once.
    m_socket.flush();
    return portOpen();
}

QByteArray TcpPort::input()
{
    return readAll(m_socket);
}

void TcpPort::handleError(QAbstractSocket::SocketError error)
{
    if (m_connecting || m_closing)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError)
        loseConnection(tr("网关已关闭连接"));
    else
        loseConnection(tr("网络连接中断（%1）").arg(m_socket.errorString()));
}

void TcpPort::handleDisconnected()
{
    if (!m_connecting && !m_closing)
        loseConnection(tr("网关已关闭连接"));
}

void TcpPort::loseConnection(const QString &description)
{
    // The loss is reported once, however many ways the socket tells of it.
    if (m_socket.state() == QAbstractSocket::UnconnectedState && !m_error.isEmpty() && m_error == description)
        return;
    m_socket.blockSignals(true);
    m_socket.abort();
    m_socket.blockSignals(false);
    m_error = description;
    emit lost(description);
}
