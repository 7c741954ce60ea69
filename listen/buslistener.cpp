#include "buslistener.h"

#include "portname.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <cmath>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace {

// A USB adapter holds bytes up to its latency timer (16 ms on Linux unless
// lowered): silence shorter than that may be the adapter, not the line.
constexpr int adapterSlackMs = 20;

QString deviceFor(const QString &portText)
{
    const PortChoice choice = choosePort(portText.trimmed());
    if (choice.byName())
        return choice.name;
    const std::optional<qint16> number = portNumber(choice.number);
    return number && *number > 0 ? commPortDevice(*number) : QString();
}

} // namespace

BusListener::BusListener(QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &BusListener::lineQuiet);
}

BusListener::~BusListener()
{
    stop();
}

bool BusListener::isOpen() const
{
    return m_port && m_port->isOpen();
}

bool BusListener::open(const QString &portText, qint32 baud, QString *error)
{
    stop();
    const QString device = deviceFor(portText);
    if (device.isEmpty()) {
        *error = tr("“%1”不是串口").arg(portText);
        return false;
    }
    m_port = new QSerialPort(device, this);
    m_port->setBaudRate(baud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    // Read-only: a listener must never put a byte on the bus.
    if (!m_port->open(QIODevice::ReadOnly)) {
        *error = m_port->errorString();
        delete m_port;
        m_port = nullptr;
        return false;
    }
#ifdef Q_OS_LINUX
    // Where the driver allows it, bytes are handed on as they come rather
    // than after the adapter's latency timer.
    serial_struct serial {};
    if (::ioctl(int(m_port->handle()), TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(int(m_port->handle()), TIOCSSERIAL, &serial);
    }
#endif
    // 3.5 characters of 11 bits end a frame; the adapter may be slower.
    m_quiet.setInterval(int(std::ceil(3.5 * 11 * 1000 / std::max(baud, 1))) + adapterSlackMs);
    m_clock.start();
    connect(m_port, &QSerialPort::readyRead, this, &BusListener::read);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError) {
            const QString description = m_port->errorString();
            stop();
            emit lost(description);
        }
    });
    return true;
}

void BusListener::stop()
{
    m_quiet.stop();
    if (m_port) {
        m_port->disconnect(this);
        m_port->close();
        m_port->deleteLater();
        m_port = nullptr;
        take(m_framer.lineQuiet());
        for (const HeardExchange &exchange : m_pairer.flush())
            emit exchangeHeard(exchange);
    }
}

void BusListener::read()
{
    const QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty())
        return;
    take(m_framer.append(bytes, m_clock.nsecsElapsed()));
    if (m_framer.isEmpty())
        m_quiet.stop();
    else
        m_quiet.start();
}

void BusListener::lineQuiet()
{
    take(m_framer.lineQuiet());
}

void BusListener::take(const QList<HeardFrame> &frames)
{
    for (const HeardFrame &frame : frames) {
        emit frameHeard(frame);
        for (const HeardExchange &exchange : m_pairer.take(frame))
            emit exchangeHeard(exchange);
    }
}
