#include "portconnection.h"

#include "portname.h"
#include "serialport.h"
#include "transaction.h"

PortConnection::PortConnection(SerialPort &port, Transaction &transaction, QObject *parent)
    : QObject(parent), m_port(port), m_transaction(transaction)
{
    connect(&m_port, &SerialPort::lost, this, &PortConnection::handleLost);
}

bool PortConnection::open(const QString &portText, const QString &baudText)
{
    m_transaction.setLogEnabled(false);
    m_portText = portText;
    m_failure.clear();

    QString failure;
    auto attempt = [&]() -> bool {
        const PortChoice choice = choosePort(portText);
        if (choice.byName()) {
            if (!m_port.setPortName(choice.name))
                return false;
        } else {
            const auto number = portNumber(choice.number);
            if (!number) {
                failure = QStringLiteral("串口号超出范围：须为 1 到 32767");
                return false;
            }
            if (!m_port.setCommPort(*number))
                return false;
        }
        return m_port.setSettings(baudText + QStringLiteral(",n,8,1")) && m_port.setPortOpen(true);
    };

    if (!attempt()) {
        if (failure.isEmpty())
            failure = m_port.errorDescription();
        m_failure = failure;
        RefreshPortControls();
        emit message(QStringLiteral("打开串口出错\r\n串口号：%1\r\n\r\n%2").arg(portText, failure));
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
        emit message(QStringLiteral("关闭串口出错"));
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
    emit message(QStringLiteral("串口连接中断，已关闭串口\r\n串口号：%1\r\n\r\n%2").arg(m_portText, description));
}
