#pragma once

#include "transport.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>

// The serial line: a small adapter over QSerialPort that offers just what
// the request transaction and the port connection use (choose a port, line
// settings in the "9600,n,8,1" form, open and close, raw 8-bit output and
// input, a signal when bytes are waiting).
class SerialPort : public Transport
{
    Q_OBJECT

public:
    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    // The port box's text (COM3, /dev/ttyUSB0, ttyUSB0, a pseudo-terminal)
    // and the baud box's, as "baud,n,8,1".
    bool open(const QString &portText, const QString &baudText) override;

    // Port by number, 1 for the first port: COMn on Windows, /dev/ttyS(n-1)
    // elsewhere. Only while the port is closed.
    bool setCommPort(qint16 number);
    // A device path (/dev/ttyUSB0, a pseudo-terminal) or a system port name.
    bool setPortName(const QString &name);
    QString portName() const;

    // "baud,parity,data bits,stop bits", for example 9600,n,8,1. Applied at
    // the next open.
    bool setSettings(const QString &settings);
    qint32 baudRate() const override { return m_baudRate; }

    bool setPortOpen(bool open) override;
    bool portOpen() const override;

    bool output(const QByteArray &bytes) override;
    QByteArray input() override;

    QString errorDescription() const override { return m_error; }

private:
    bool fail(const QString &description);
    void handleError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_portName;
    QString m_error;
    qint32 m_baudRate = 9600;
    QSerialPort::Parity m_parity = QSerialPort::NoParity;
    QSerialPort::DataBits m_dataBits = QSerialPort::Data8;
    QSerialPort::StopBits m_stopBits = QSerialPort::OneStop;
};

// The operator's words for a QSerialPort error, with the system's own text.
QString describeSerialError(QSerialPort::SerialPortError error, const QString &systemText);
// The operator's words for a device this user may not open, and the fix on
// Linux: membership of the group that owns it, which a new login brings.
QString describeAccessDenied(const QString &device, const QString &group);
