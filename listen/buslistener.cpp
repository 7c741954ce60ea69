#include "buslistener.h"

#include "portname.h"
#include "serialport.h"

#include <QSerialPort>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace {

constexpr qint64 nsPerMs = 1'000'000;
// A read when due comes this long after: a pseudo-terminal's writer and a
// USB adapter both hand bytes on up to a millisecond after they came.
constexpr qint64 dueSlackNs = nsPerMs;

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
    m_readDue.setSingleShot(true);
    m_readDue.setTimerType(Qt::PreciseTimer);
    m_replyWait.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &BusListener::lineQuiet);
    connect(&m_readDue, &QTimer::timeout, this, [this] { read(Wake::WhenDue); });
    connect(&m_replyWait, &QTimer::timeout, this, &BusListener::replyWaitOver);
}

BusListener::~BusListener()
{
    // Whoever listened is going too: nothing is reported to it.
    blockSignals(true);
    stop();
}

bool BusListener::open(const QString &portText, qint32 baud, QString *error)
{
    stop();
    const QString device = deviceFor(portText);
    if (device.isEmpty()) {
        *error = tr("“%1”不是串口").arg(portText);
        return false;
    }
    // QSerialPort sets the line up and says why a port does not open; the
    // reading is done on a descriptor of the listener's own, so that it
    // chooses when to be woken. Its settings are put back after QSerialPort
    // has closed, which restores those from before.
    QSerialPort port(device);
    port.setBaudRate(baud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    // Read-only: a listener must never put a byte on the bus.
    if (!port.open(QIODevice::ReadOnly)) {
        *error = port.errorString();
        return false;
    }
    termios line {};
    const bool settingsRead = ::tcgetattr(int(port.handle()), &line) == 0;
    m_fd = ::fcntl(int(port.handle()), F_DUPFD_CLOEXEC, 0);
    const int openError = errno;
    port.close();
    // A read finds what has come, or EAGAIN: never 0 bytes but at the end.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    if (!settingsRead || m_fd < 0 || ::tcsetattr(m_fd, TCSANOW, &line) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(m_fd < 0 ? openError : errno));
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return false;
    }
#ifdef Q_OS_LINUX
    // Where the driver allows it, bytes are handed on as they come rather
    // than after the adapter's latency timer.
    serial_struct serial {};
    if (::ioctl(m_fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(m_fd, TIOCSSERIAL, &serial);
    }
#endif
    // What the port holds from before was heard at no known time.
    ::tcflush(m_fd, TCIFLUSH);

    m_framer = BusFramer(baud);
    m_pairer = ExchangePairer();
    m_asking.reset();
    m_rhythm = LineRhythm();
    m_onArrivalOnly = false;
    m_backToBack = false;
    m_startHeard = false;
    m_lastReplyEndNs.reset();
    m_clock.start();
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { read(Wake::OnArrival); });
    return true;
}

void BusListener::stop()
{
    m_quiet.stop();
    m_readDue.stop();
    m_replyWait.stop();
    m_replyWaitEndsNs.reset();
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    take(m_framer.lineQuiet());
    report(m_pairer.flush());
    emit caughtUp();
}

void BusListener::fail(const QString &description)
{
    stop();
    emit lost(description);
}

bool BusListener::readPort(QByteArray &bytes, QString *error)
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            bytes.append(chunk, n);
            if (size_t(n) < sizeof chunk)
                return true;
            continue;
        }
        if (n == 0) {
            // The end of a line: its far side hung up, or the device went.
            *error = describeSerialError(QSerialPort::ResourceError, QString());
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        *error = describeSerialError(errno == EIO || errno == ENXIO || errno == ENODEV ? QSerialPort::ResourceError
                                                                                        : QSerialPort::ReadError,
                                     QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
}

void BusListener::read(Wake why)
{
    if (m_fd < 0)
        return;
    const qint64 now = m_clock.elapsedNs();
    QByteArray bytes;
    QString error;
    if (!readPort(bytes, &error)) {
        fail(error);
        return;
    }
    if (bytes.isEmpty()) {
        // Not there yet when due: slower than before, or nothing.
        m_onArrivalOnly = m_onArrivalOnly || why == Wake::WhenDue;
        m_backToBack = false;
        pace(false);
        return;
    }
    m_onArrivalOnly = false;
    m_replyThisRead = false;
    m_replyThenRequest = false;
    // Bytes all in when due came as the line carries them: each piece
    // awaited following on from what came before it, not all at the read.
    qsizetype at = 0;
    if (why == Wake::WhenDue) {
        for (const Awaited &piece : std::as_const(m_awaited)) {
            if (bytes.size() - at < piece.bytes)
                break;
            const qint64 endNs = std::min(piece.endNs, now);
            const bool last = at + piece.bytes == bytes.size();
            if (m_framer.isEmpty())
                m_startHeard = false;
            take(m_framer.append(bytes.sliced(at, piece.bytes), last ? now : endNs, endNs));
            at += piece.bytes;
        }
    }
    // The rest were read as they came, or still coming when due: a frame
    // they start began at a time to learn from, unless pieces came before
    // them in this read.
    if (at < bytes.size()) {
        if (m_framer.isEmpty())
            m_startHeard = at == 0;
        take(m_framer.append(bytes.sliced(at), now));
    }
    m_backToBack = why == Wake::WhenDue && at > 0 && m_replyThenRequest && m_framer.isEmpty() && m_asking;
    pace(true);
    emit caughtUp();
}

void BusListener::lineQuiet()
{
    m_backToBack = false;
    take(m_framer.lineQuiet());
    pace(false);
    emit caughtUp();
}

void BusListener::replyWaitOver()
{
    m_replyWaitEndsNs.reset();
    report(m_pairer.expire(m_clock.elapsedNs()));
    pace(false);
    emit caughtUp();
}

void BusListener::pace(bool bytesCame)
{
    if (m_fd < 0)
        return;
    // What is awaited, if anything: the rest of a frame, or a reply; and
    // from a master that asks again at once, its next exchange too.
    m_awaited.clear();
    if (!m_onArrivalOnly) {
        if (const qsizetype missing = m_framer.missing(); missing > 0) {
            m_awaited.append({missing, m_framer.lastByteNs() + m_framer.wireNs(missing)});
        } else if (const qsizetype length = m_framer.replyLength(); length > 0 && m_asking) {
            if (const std::optional<qint64> turnaround = m_rhythm.turnaroundNs(m_asking->station)) {
                const qint64 replyEnd = m_asking->endNs + *turnaround + m_framer.wireNs(length);
                m_awaited.append({length, replyEnd});
                // Not heard yet, the master's gap is no longer than the slack
                // that found its request in with the reply.
                if (m_backToBack) {
                    const qint64 requestEnd =
                        replyEnd + m_rhythm.gapNs().value_or(0) + m_framer.wireNs(m_asking->length);
                    m_awaited.append({m_asking->length, requestEnd});
                    m_awaited.append({length, requestEnd + *turnaround + m_framer.wireNs(length)});
                }
            }
        }
    }
    const bool due = !m_awaited.isEmpty();
    m_notifier->setEnabled(!due);
    if (due)
        m_readDue.start(wholeMs(m_awaited.last().endNs + dueSlackNs - m_clock.elapsedNs()));
    else
        m_readDue.stop();

    // The silence is timed from the last byte read; while the rest of a
    // frame is due and unread, the line is not known to be quiet.
    if (m_framer.isEmpty() || due)
        m_quiet.stop();
    else if (bytesCame || !m_quiet.isActive())
        m_quiet.start(wholeMs(m_framer.quietNs()));

    // A read when due comes first, and looks again.
    const std::optional<qint64> ends = due ? std::nullopt : m_pairer.waitEndsNs();
    if (ends == m_replyWaitEndsNs && m_replyWait.isActive() == ends.has_value())
        return;
    m_replyWaitEndsNs = ends;
    if (ends)
        m_replyWait.start(wholeMs(*ends - m_clock.elapsedNs()) + 1);
    else
        m_replyWait.stop();
}

void BusListener::take(const QList<HeardFrame> &frames)
{
    for (const HeardFrame &frame : frames) {
        // Only the frame begun in a read as its bytes came has a start to
        // learn the line's rhythm from.
        const bool startHeard = std::exchange(m_startHeard, false);
        if (frame.role == FrameRole::Request && frame.valid) {
            if (startHeard && m_lastReplyEndNs)
                m_rhythm.askedAgain(frame.atNs - *m_lastReplyEndNs);
            m_replyThenRequest = m_replyThenRequest || m_replyThisRead;
            m_asking = Asking{quint8(frame.bytes[0]), frame.endNs, frame.bytes.size()};
            m_rhythm.asked(m_asking->station);
            m_lastReplyEndNs.reset();
        } else if (frame.role == FrameRole::Reply && frame.valid && m_asking) {
            if (startHeard)
                m_rhythm.answered(m_asking->station, frame.atNs - m_asking->endNs);
            m_replyThisRead = true;
            m_lastReplyEndNs = frame.endNs;
            m_asking.reset();
        } else {
            m_asking.reset();
            m_lastReplyEndNs.reset();
        }
        emit frameHeard(frame);
        report(m_pairer.take(frame));
    }
}

void BusListener::report(const QList<HeardExchange> &exchanges)
{
    for (const HeardExchange &exchange : exchanges)
        emit exchangeHeard(exchange);
}
