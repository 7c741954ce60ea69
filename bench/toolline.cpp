#include "toolline.h"

ToolLine::ToolLine(const QString &portPath)
{
    m_port.setPortName(portPath);
    m_port.setSettings(QStringLiteral("9600,n,8,1"));
    m_fields.setSelectedIndex(QStringLiteral("T_ch"), 6);
    m_fields.setText(QStringLiteral("T_ch"), QStringLiteral("7"));
    m_fields.setText(QStringLiteral("high"), QStringLiteral("-3.5"));
}

bool ToolLine::open()
{
    if (!m_port.setPortOpen(true))
        return false;
    // Opening the port in the window switches the monitor log on.
    m_transaction.setLogEnabled(true);
    return true;
}

bool ToolLine::press(const QString &button)
{
    return m_catalogue.press(button) && m_transaction.replyDone();
}
