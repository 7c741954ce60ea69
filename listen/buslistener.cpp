#include "buslistener.h"

#include "portname.h"

#include <QSerialPort>

#include <chrono>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace {

constexpr qint64 nsPerMs = 1'000'000;

QString deviceFor(const QString &portText)
{
    const PortChoice choice = choosePort(portText.trimmed());
    if (choice.byName())
        return choice.name;
    const std::optional<qint16> number = portNumber(choice.number);
    return number && *number > 0 ? commPortDevice(*number) : QString();
}

int wholeMs(qint64 ns)
{
    return int(std::max<qint64>((ns + nsPerMs - 1) / nsPerMs, 0));
}

} // namespace

BusListener::BusListener(QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_replyWait.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &BusListener::lineQuiet);
    connect(&m_replyWait, &QTimer::timeout, this, &BusListener::replyWaitOver);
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
    // What the port holds from before was heard at no known time.
    m_port->clear(QSerialPort::Input);
    m_framer = BusFramer(baud);
    m_pairer = ExchangePairer();
    m_clock.start();
    m_wallStartUs = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    connect(m_port, &QSerialPort::readyRead, this, &BusListener::read);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A read that finds the line hung up fails again at once, for ever:
        // every failure of the port ends the listening.
        if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
            fail(m_port->errorString());
    });
    return true;
}

void BusListener::stop()
{
    m_quiet.stop();
    m_replyWait.stop();
    if (!m_port)
        return;
    m_port->disconnect(this);
    m_port->close();
    m_port->deleteLater();
    m_port = nullptr;
    take(m_framer.lineQuiet());
    report(m_pairer.flush());
}

void BusListener::fail(const QString &description)
{
    stop();
    emit lost(description);
}

void BusListener::read()
{
    const QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty())
        return;
    take(m_framer.append(bytes, m_clock.nsecsElapsed()));
    wait();
}

void BusListener::lineQuiet()
{
    take(m_framer.lineQuiet());
    wait();
}

void BusListener::replyWaitOver()
{
    m_replyWaitEndsNs.reset();
    report(m_pairer.expire(m_clock.nsecsElapsed()));
    wait();
}

void BusListener::wait()
{
    if (!m_port)
        return;
    if (m_framer.isEmpty())
        m_quiet.stop();
    else
        m_quiet.start(wholeMs(m_framer.quietNs()));
    const std::optional<qint64> ends = m_pairer.waitEndsNs();
    if (ends == m_replyWaitEndsNs && m_replyWait.isActive() == ends.has_value())
        return;
    m_replyWaitEndsNs = ends;
    if (ends)
        m_replyWait.start(wholeMs(*ends - m_clock.nsecsElapsed()) + 1);
    else
        m_replyWait.stop();
}

void BusListener::take(const QList<HeardFrame> &frames)
{
    for (const HeardFrame &frame : frames) {
        emit frameHeard(frame);
        report(m_pairer.take(frame));
    }
}

void BusListener::report(const QList<HeardExchange> &exchanges)
{
    for (const HeardExchange &exchange : exchanges)
        emit exchangeHeard(exchange);
}
