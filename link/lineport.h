#pragma once

#include "serialport.h"
#include "tcpport.h"
#include "transport.h"

// The port behind the port box: a serial port, or a network connection when
// the text starts with tcp://. Which one is chosen at each open; the
// transaction and the port connection see only a Transport.
class LinePort : public Transport
{
    Q_OBJECT

public:
    explicit LinePort(QObject *parent = nullptr);

    bool open(const QString &portText, const QString &baudText) override;
    bool setPortOpen(bool open) override { return m_active->setPortOpen(open); }
    bool portOpen() const override { return m_active->portOpen(); }
    bool output(const QByteArray &bytes) override { return m_active->output(bytes); }
    QByteArray input() override { return m_active->input(); }
    qint32 baudRate() const override { return m_active->baudRate(); }
    QString errorDescription() const override { return m_active->errorDescription(); }

private:
    SerialPort m_serial;
    TcpPort m_tcp;
    Transport *m_active = &m_serial;
};
