#include "linesession.h"

LineSession::LineSession(QObject *parent) : QObject(parent)
{
    connect(&m_port, &Transport::lost, this, [this](const QString &description) { m_error = description; });
}

QString LineSession::error() const
{
    // The transaction hears of a lost port first, and the work on the line
    // says so before this session's own handler has run: the port has the
    // words already.
    if (m_error.isEmpty() && !m_port.portOpen())
        return m_port.errorDescription();
    return m_error;
}

bool LineSession::open(const QString &portText, qint32 baud)
{
    m_portText = portText;
    m_baud = baud;
    m_error.clear();
    if (m_connection.open(portText, QString::number(baud))) {
        // Opening switches the monitor lines on for the window's box; whole-
        // controller work has no box to show them in, after a reopen too.
        m_transaction.setLogEnabled(false);
        return true;
    }
    m_error = m_port.errorDescription();
    return false;
}

bool LineSession::reopen(qint32 baud)
{
    m_connection.close();
    return open(m_portText, baud);
}

void LineSession::close()
{
    m_connection.close();
}
