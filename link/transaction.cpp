#include "transaction.h"

#include "crc.h"
#include "monitortext.h"
#include "serialport.h"

#include <QEventLoop>
#include <QTimer>

Transaction::Transaction(SerialPort &port, QObject *parent) : QObject(parent), m_port(port)
{
    connect(&m_port, &SerialPort::received, this, &Transaction::handleReceived);
}

void Transaction::SendFrame(QByteArray &frame, qint16 count, qint16 waitMs)
{
    sealFrame(frame);
    if (!m_port.portOpen())
        return;

    m_rxBuffer.clear();
    m_rxBytes.clear();
    m_rxCrc = 0xFFFF;
    m_replyDone = false;

    // A failed write means the port is gone; the port reports that itself.
    // Nothing went out, so there is nothing to log and no reply to wait for.
    if (!m_port.output(frame))
        return;

    m_monitorText.clear();
    if (m_logEnabled)
        m_monitorText = sendLine(frame, count);
    emit monitorTextChanged(m_monitorText);

    bool mask = true;
    WaitReply(waitMs, mask);
}

void Transaction::WaitReply(qint32 ms, bool &mask)
{
    if (ms <= 0 || (mask && m_replyDone))
        return;

    // The loop sleeps until an event arrives; it ends on the accepted reply
    // or at the deadline, whichever comes first. A request started inside
    // this wait (another button pressed) runs its own loop; its reply ends
    // this one too, once control is back here.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &Transaction::frameAccepted, &loop, [&] {
        if (mask && m_replyDone)
            loop.quit();
    });
    deadline.start(ms);
    loop.exec();
}

void Transaction::handleReceived()
{
    receive(m_port.input());
}

void Transaction::receive(const QByteArray &incoming)
{
    const qsizetype room = maxBufferedBytes - m_rxBuffer.size();
    const qsizetype taken = qMin(room, incoming.size());
    if (taken <= 0)
        return;
    m_rxBuffer.append(incoming.constData(), taken);
    m_rxCrc = crc16Update(m_rxCrc, incoming.constData(), taken);

    m_rxBytes = m_rxBuffer;
    if (m_rxBytes.size() < 3 || m_rxCrc != 0)
        return;

    m_replyDone = true;
    // An exception reply (function code with its top bit set) carries an
    // error code, not register contents: it is logged but never decoded.
    const bool isException = (quint8(m_rxBytes[1]) & 0x80) != 0;
    if (!isException)
        emit replyAccepted(m_rxBytes);
    if (m_logEnabled) {
        appendMonitor(receiveLine(m_rxBytes));
        if (isException)
            appendMonitor(exceptionLine(quint8(m_rxBytes[1]),
                                        m_rxBytes.size() >= 5 ? quint8(m_rxBytes[2]) : 0));
    }
    emit frameAccepted();
}

void Transaction::appendMonitor(const QString &line)
{
    m_monitorText += line;
    if (m_monitorText.size() > maxMonitorChars) {
        // Keep whole lines: cut after the first line break past the excess.
        qsizetype cut = m_monitorText.indexOf(QLatin1Char('\n'), m_monitorText.size() - maxMonitorChars);
        m_monitorText.remove(0, cut < 0 ? m_monitorText.size() - maxMonitorChars : cut + 1);
    }
    emit monitorTextChanged(m_monitorText);
}
