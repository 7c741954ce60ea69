#include "portconnection.h"

#include "transaction.h"
#include "transport.h"

PortConnection::PortConnection(Transport &port, Transaction &transaction, QObject *parent)
    : QObject(parent), m_port(port), m_transaction(transaction)
{
    connect(&m_port, &Transport::lost, this, &PortConnection::handleLost);
}

bool PortConnection::open(const QString &portText, const QString &baudText)
{
    m_transaction.setLogEnabled(false);
    m_portText = portText;

    if (!m_port.open(portText, baudText)) {
        RefreshPortControls();
        emit message(tr("打开串口出错\r\n串口号：%1\r\n\r\n%2").arg(portText, m_port.errorDescription()));
        return false;
    }
    m_transaction.setLogEnabled(true);
    RefreshPortControls();
    return true;
}

bool PortConnection::close()
{
    // What is held or waiting dies with the port.
    m_transaction.abandon();
    const bool ok = m_port.setPortOpen(false);
    RefreshPortControls();
    if (!ok)
        emit message(tr("关闭串口出错"));
    return ok;
}

PortControls PortConnection::controls() const
{
    const bool open = m_port.portOpen();
    return PortControls{!open, !open, open};
}

void PortConnection::RefreshPortControls()
{
    emit controlsChanged(controls());
}

void PortConnection::handleLost(const QString &description)
{
    RefreshPortControls();
    emit message(tr("串口连接中断，已关闭串口\r\n串口号：%1\r\n\r\n%2").arg(m_portText, description));
}
