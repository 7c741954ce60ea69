#include "toolline.h"

ToolLine::ToolLine(const QString &portText) : m_portText(portText)
{
    m_fields.setSelectedIndex(QStringLiteral("T_ch"), 6);
    m_fields.setText(QStringLiteral("T_ch"), QStringLiteral("7"));
    m_fields.setText(QStringLiteral("high"), QStringLiteral("-3.5"));
}

bool ToolLine::open()
{
    if (!m_port.open(m_portText, QStringLiteral("9600")))
        return false;
    // Opening the port in the window switches the monitor log on.
    m_transaction.setLogEnabled(true);
    return true;
}

bool ToolLine::press(const QString &button)
{
    return m_catalogue.press(button) && m_transaction.replyDone();
}
