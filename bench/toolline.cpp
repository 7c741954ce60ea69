#include "toolline.h"

#include "exchangemeaning.h"

ToolLine::ToolLine(const QString &portText) : m_portText(portText)
{
    // Station 0, as the window starts: every request goes to the box's station.
    m_fields.setText(QStringLiteral("localAddr"), QStringLiteral("0"));
    m_fields.setSelectedIndex(QStringLiteral("T_ch"), 6);
    m_fields.setText(QStringLiteral("T_ch"), QStringLiteral("7"));
    m_fields.setText(QStringLiteral("high"), QStringLiteral("-3.5"));
}

bool ToolLine::open()
{
    if (!m_port.open(m_portText, QStringLiteral("9600")))
        return false;
    if (m_log)
        m_log->setPortText(m_portText);
    // Opening the port in the window switches the monitor log on.
    m_transaction.setLogEnabled(true);
    return true;
}

bool ToolLine::press(const QString &button)
{
    return m_catalogue.press(button) && m_transaction.replyDone();
}

void ToolLine::keepExchangeLog(const QString &folder)
{
    m_log = std::make_unique<ExchangeLog>(QStringLiteral("qv27"));
    m_log->setFolder(folder);
    m_log->setDescribe(describeExchange);
    m_log->attach(m_transaction);
}
