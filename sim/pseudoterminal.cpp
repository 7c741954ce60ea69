#include "pseudoterminal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal(QObject *parent) : QObject(parent)
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);

    // Raw from the start: a fresh pty echoes and translates line ends until
    // the tool opens it and sets its own line settings.
    termios tio {};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PseudoTerminal::drain);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::flushOutgoing);
}

PseudoTerminal::~PseudoTerminal()
{
    close();
}

qint32 PseudoTerminal::lineSpeed() const
{
    // The two sides of a pseudo-terminal share one set of line settings:
    // what the tool set on the slave is read here.
    termios tio {};
    if (m_slave < 0 || ::tcgetattr(m_slave, &tio) != 0)
        return 0;
    static const struct
    {
        speed_t code;
        qint32 bits;
    } speeds[] = {{B300, 300},     {B600, 600},     {B1200, 1200},   {B2400, 2400},   {B4800, 4800},
                  {B9600, 9600},   {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    const speed_t code = ::cfgetospeed(&tio);
    for (const auto &speed : speeds)
        if (speed.code == code)
            return speed.bits;
    return 0;
}

void PseudoTerminal::drain()
{
    char chunk[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n > 0) {
            m_pending.append(chunk, n);
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: drained. EIO: nobody holds the slave side open right now,
        // which is normal between the tool's close and its next open.
        break;
    }
    if (any)
        emit received();
}

bool PseudoTerminal::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return false;
    m_outgoing += bytes;
    flushOutgoing();
    return true;
}

void PseudoTerminal::flushOutgoing()
{
    while (!m_outgoing.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_outgoing.constData(), size_t(m_outgoing.size()));
        if (n > 0) {
            m_outgoing.remove(0, n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            break; // the tool is not reading yet: wait for room
        } else {
            m_outgoing.clear(); // the line is hung up
        }
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_outgoing.isEmpty());
}

QByteArray PseudoTerminal::readAll()
{
    drain();
    QByteArray bytes;
    bytes.swap(m_pending);
    return bytes;
}

qsizetype PseudoTerminal::unreadBytes() const
{
    int queued = 0;
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &queued) != 0)
        queued = 0;
    return m_outgoing.size() + queued;
}

void PseudoTerminal::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    m_outgoing.clear();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_master = m_slave = -1;
}
