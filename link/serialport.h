#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

// The tool's only door to the serial line: a small adapter over QSerialPort
// that offers just what the request transaction and the port connection use
// (choose a port, line settings in the "9600,n,8,1" form, open and close,
// raw 8-bit output and input, a signal when bytes are waiting).
//
// Every failure is translated here, once, into a description in the
// operator's language; callers only show it.
class SerialPort : public QObject
{
    Q_OBJECT

public:
    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    // Port by number, 1 for the first port: COMn on Windows, /dev/ttyS(n-1)
    // elsewhere. Only while the port is closed.
    bool setCommPort(qint16 number);
    // A device path (/dev/ttyUSB0, a pseudo-terminal) or a system port name.
    bool setPortName(const QString &name);
    QString portName() const;

    // "baud,parity,data bits,stop bits", for example 9600,n,8,1. Applied at
    // the next open.
    bool setSettings(const QString &settings);
    qint32 baudRate() const { return m_baudRate; }

    bool setPortOpen(bool open);
    bool portOpen() const;

    // Sends every byte, in order. False when the port is not open or the
    // write failed; a write to a vanished port also closes it (see lost()).
    bool output(const QByteArray &bytes);
    // Every byte received and not yet read, in arrival order; removes them.
    QByteArray input();

    // Description of the last failed operation.
    QString errorDescription() const { return m_error; }

signals:
    // Bytes are waiting to be read.
    void received();
    // The open port failed for good (device unplugged, peer gone): it has
    // been closed. Emitted once per loss.
    void lost(const QString &description);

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
