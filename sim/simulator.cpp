#include "simulator.h"

#include "framegap.h"
#include "linepacer.h"
#include "pseudoterminal.h"
#include "tcpgateway.h"

#include "crc.h"

#include <QSerialPort>
#include <QStringList>
#include <QTime>

namespace {

constexpr qint64 nsecsPerMSec = 1'000'000;

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString exceptionNote(const QByteArray &reply)
{
    if (reply.size() != 5 || !(quint8(reply[1]) & 0x80))
        return {};
    switch (ControllerModel::Exception(reply[2])) {
    case ControllerModel::Exception::IllegalFunction:
        return QStringLiteral("exception 01, illegal function");
    case ControllerModel::Exception::IllegalDataAddress:
        return QStringLiteral("exception 02, illegal data address");
    case ControllerModel::Exception::IllegalDataValue:
        return QStringLiteral("exception 03, illegal data value");
    }
    return {};
}

// The registers a read (3) or block write (16) asks for, from the count both
// carry in bytes 4 and 5; 0 for any other request.
quint16 blockLength(const QByteArray &request)
{
    const quint8 function = quint8(request[1]);
    if ((function != 3 && function != 16) || request.size() < 8)
        return 0;
    return quint16(quint8(request[4]) << 8 | quint8(request[5]));
}

} // namespace

Simulator::Simulator(const SimulatorOptions &options, QObject *parent)
    : QObject(parent), m_faults(options.faults), m_drops(options.faults.seed)
{
    // RTU ends a frame with a silence; a pseudo-terminal keeps no timing, so
    // allow for scheduling on top.
    const qint32 baud = qMax(options.baudRate, 1);
    m_requiredSilenceNs = frameGapNSecs(baud);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(int(20 + m_requiredSilenceNs / nsecsPerMSec));
    connect(&m_quiet, &QTimer::timeout, this, &Simulator::lineQuiet);

    m_pacer = new LinePacer(options.paced && options.device.isEmpty() ? baud : 0, this);
    m_baudRate = options.paced && options.device.isEmpty() && !options.tcp ? baud : 0;
    m_deviceByteNSecs = options.device.isEmpty() || options.tcp ? 0 : 10 * 1'000'000'000LL / baud;
    m_collide = options.collide;
    if (options.tap) {
        m_tap = new PseudoTerminal(this);
        if (!m_tap->isValid())
            m_error = m_tap->errorString();
        // The tap only listens: what its listener might write goes nowhere.
        connect(m_tap, &PseudoTerminal::received, m_tap, [this] { m_bytesFromTap += m_tap->readAll().size(); });
    }
    connect(m_pacer, &LinePacer::due, this, &Simulator::writeLine);

    for (const quint8 station : options.stations) {
        m_controllers.push_back({ControllerModel(station)});
        SensorBus &bus = m_controllers.back().model.sensorBus();
        if (!options.probes.isEmpty())
            bus.setSchedule(options.probes);
        bus.setMisreadEvery(options.misreadEvery);
    }
    if (m_controllers.empty())
        m_error = tr("没有要模拟的站");
    else if (options.tcp)
        openTcp(options.tcpAddress, options.tcpPort);
    else if (options.device.isEmpty())
        openPseudoTerminal();
    else
        openDevice(options.device, baud);
}

Simulator::~Simulator() = default;

void Simulator::openPseudoTerminal()
{
    m_pty = new PseudoTerminal(this);
    if (!m_pty->isValid())
        m_error = m_pty->errorString();
    connect(m_pty, &PseudoTerminal::received, this, &Simulator::readLine);
}

void Simulator::openDevice(const QString &device, qint32 baudRate)
{
    m_serial = new QSerialPort(device, this);
    m_serial->setBaudRate(baudRate);
    m_serial->setDataBits(QSerialPort::Data8);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setStopBits(QSerialPort::OneStop);
    m_serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        m_error = m_serial->errorString();
        return;
    }
    connect(m_serial, &QSerialPort::readyRead, this, &Simulator::readLine);
    connect(m_serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError) {
            log(QStringLiteral("line lost:"), {}, m_serial->errorString());
            m_serial->close();
        }
    });
}

void Simulator::openTcp(const QHostAddress &address, quint16 port)
{
    m_tcp = new TcpGateway(this);
    if (!m_tcp->listen(address, port)) {
        m_error = m_tcp->errorString();
        return;
    }
    connect(m_tcp, &TcpGateway::received, this, &Simulator::readLine);
    connect(m_tcp, &TcpGateway::clientConnected, this, [this](const QString &peer) {
        restartLine();
        log(QStringLiteral("client %1 connected").arg(peer));
    });
    connect(m_tcp, &TcpGateway::clientLeft, this, [this](const QString &peer) {
        restartLine();
        log(QStringLiteral("client %1 left").arg(peer));
    });
    connect(m_tcp, &TcpGateway::clientRefused, this, [this](const QString &peer) {
        log(QStringLiteral("client %1 refused").arg(peer), {}, QStringLiteral("one client at a time"));
    });
}

QString Simulator::slavePath() const
{
    if (m_tcp)
        return m_tcp->url();
    if (m_serial)
        return m_serial->portName();
    return m_pty ? m_pty->slavePath() : QString();
}

QString Simulator::tapPath() const
{
    return m_tap ? m_tap->slavePath() : QString();
}

quint16 Simulator::tcpPort() const
{
    return m_tcp ? m_tcp->port() : 0;
}

void Simulator::setFaults(const Faults &faults)
{
    m_faults = faults;
    m_heardCount = 0;
    m_drops.seed(faults.seed);
    for (Controller &controller : m_controllers)
        controller.replies = 0;
}

// A new client starts on a line of its own: nothing of the last one's
// requests or replies carries over.
void Simulator::restartLine()
{
    m_framer = RequestFramer();
    m_quiet.stop();
    m_pacer->clear();
    m_lastOutNs.reset();
}

Simulator::Controller *Simulator::addressed(quint8 station)
{
    if (station == 0)
        return &m_controllers.front();
    // Two controllers at one address (one moved onto another's): the first
    // answers, where a real bus would carry a collision.
    for (Controller &controller : m_controllers)
        if (controller.model.station() == station)
            return &controller;
    return nullptr;
}

void Simulator::readLine()
{
    QByteArray bytes;
    if (m_tcp)
        bytes = m_tcp->readAll();
    else
        bytes = m_pty ? m_pty->readAll() : m_serial->readAll();
    if (bytes.isEmpty())
        return;
    if (m_tap)
        m_tap->write(bytes);
    if (m_framer.isEmpty())
        startHearing();
    take(m_framer.append(bytes));
    if (m_framer.isEmpty())
        m_quiet.stop();
    else
        m_quiet.start();
}

void Simulator::lineQuiet()
{
    take(m_framer.lineQuiet());
}

void Simulator::take(const QList<RequestFramer::Chunk> &chunks)
{
    for (const RequestFramer::Chunk &chunk : chunks) {
        if (chunk.isFrame)
            answer(chunk.bytes, m_heard, m_silenceNs);
        else
            log(QStringLiteral("noise  "), chunk.bytes, QStringLiteral("dropped"));
        // What follows in this read began to arrive only now.
        startHearing();
    }
}

// The first byte of a frame has come: when, and after how long a silence
// since the last byte we put on the line. Bytes the pacer has yet to let
// out do not count: on a loaded machine they may leave later than a line
// would carry them, after the master has rightly seen the line quiet.
void Simulator::startHearing()
{
    m_heard = QDeadlineTimer::current(Qt::PreciseTimer);
    if (m_lastOutNs)
        m_silenceNs = qMax(m_heard.deadlineNSecs() - *m_lastOutNs, qint64(0));
    else
        m_silenceNs.reset();
}

void Simulator::answer(const QByteArray &request, QDeadlineTimer heard, std::optional<qint64> silenceNs)
{
    log(QStringLiteral("request"), request);
    const auto noReply = [&](const QString &why) {
        log(QStringLiteral("no reply"), {}, why);
        emit exchanged(request, {});
    };

    const int number = ++m_heardCount;
    if (silenceNs)
        m_shortestSilenceNs = m_shortestSilenceNs < 0 ? *silenceNs : qMin(m_shortestSilenceNs, *silenceNs);
    const bool faulty = (m_faults.only.isEmpty() || m_faults.only.contains(number))
                        && (m_faults.onlyStations.isEmpty() || m_faults.onlyStations.contains(quint8(request[0])));
    // Drawn for every request, so that a seed loses the same ones whatever
    // else the faults do.
    const bool dropped = m_faults.dropChance > 0 && m_drops.generateDouble() < m_faults.dropChance;
    if (dropped || m_faults.lose.contains(number))
        return noReply(QStringLiteral("request %1 lost on the line").arg(number));
    if (m_faults.strict && silenceNs && *silenceNs < m_requiredSilenceNs) {
        if (*silenceNs == 0)
            return noReply(QStringLiteral("request %1 began while we were still sending: not heard (strict)").arg(number));
        return noReply(QStringLiteral("request %1 began %2 ms after our last byte, under %3 ms: not heard (strict)")
                           .arg(number)
                           .arg(double(*silenceNs) / nsecsPerMSec, 0, 'f', 2)
                           .arg(double(m_requiredSilenceNs) / nsecsPerMSec, 0, 'f', 2));
    }

    if (m_baudRate != 0 && m_pty) {
        const qint32 speed = m_pty->lineSpeed();
        if (speed != m_baudRate)
            return noReply(QStringLiteral("sent at %1 baud, not %2: garbage to the controller").arg(speed).arg(m_baudRate));
    }
    if (m_collide && quint8(request[0]) == 0 && m_controllers.size() > 1)
        return collide(request, heard);

    Controller *controller = addressed(quint8(request[0]));
    if (!controller)
        return noReply(QStringLiteral("station %1 is not ours").arg(quint8(request[0])));
    const QString station = QStringLiteral("station %1").arg(controller->model.station());
    if (m_faults.silent && faulty)
        return noReply(station + QStringLiteral(", silent"));
    if (m_faults.silentAfter && controller->replies >= *m_faults.silentAfter)
        return noReply(station + QStringLiteral(", silent after %1 replies").arg(*m_faults.silentAfter));

    const bool overBlock = m_faults.maxBlock > 0 && blockLength(request) > m_faults.maxBlock;
    const quint8 function = quint8(request[1]);
    // The registers as they were, put back once the write is echoed.
    const std::optional<ControllerModel> unapplied =
        m_faults.unappliedWrites.contains(number) && (function == 6 || function == 16)
            ? std::optional(controller->model)
            : std::nullopt;
    const std::optional<QByteArray> reply =
        overBlock ? ControllerModel::refusal(request, ControllerModel::Exception::IllegalDataValue)
                  : controller->model.handle(request);
    if (!reply)
        return noReply(station + QStringLiteral(", not a request"));
    ++controller->replies;
    if (unapplied)
        controller->model = *unapplied;

    // A well-behaved reply to a request the faults leave alone.
    Faults faults = faulty ? m_faults : Faults{};
    QByteArray frame = *reply;
    QStringList notes{station};
    const QString exception = exceptionNote(frame);
    if (!exception.isEmpty())
        notes << exception;
    if (overBlock)
        notes << QStringLiteral("more than %1 registers").arg(m_faults.maxBlock);
    if (unapplied && exception.isEmpty())
        notes << QStringLiteral("write echoed, not applied");
    if (faults.badCrc) {
        frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0xFF);
        notes << QStringLiteral("bad CRC");
    }
    if (faults.cutShort > 0) {
        frame.chop(qMin(qsizetype(faults.cutShort), frame.size() - 1));
        notes << QStringLiteral("cut short by %1").arg(faults.cutShort);
    }
    if (!faults.strayBytes.isEmpty())
        notes << QStringLiteral("%1 stray bytes before").arg(faults.strayBytes.size());
    if (!faults.trailingBytes.isEmpty())
        notes << QStringLiteral("%1 bytes after").arg(faults.trailingBytes.size());
    if (faults.trailingZeros > 0)
        notes << QStringLiteral("%1 trailing 00").arg(faults.trailingZeros);
    if (faults.delayMs > 0)
        notes << QStringLiteral("%1 ms late").arg(faults.delayMs);
    if (faults.duplicateAfterMs >= 0)
        notes << QStringLiteral("sent again %1 ms after").arg(faults.duplicateAfterMs);
    const QString note = notes.join(QStringLiteral(", "));
    const QByteArray sent =
        faults.strayBytes + frame + faults.trailingBytes + QByteArray(qMax(faults.trailingZeros, 0), '\0');

    // On a paced line the reply starts once the request would have arrived
    // whole: its own time on the wire after its first byte was heard.
    const QDeadlineTimer start = QDeadlineTimer::addNSecs(heard, m_pacer->wireNSecs(request.size()));
    qint64 leadMs = 0;
    if (faults.strayStation != 0) {
        // Another controller's reply, a frame of its own ahead of ours.
        QByteArray other = QByteArray::fromHex("030200000000");
        other.prepend(char(faults.strayStation));
        sealFrame(other);
        leadMs = 5 + m_pacer->wireNSecs(other.size()) / nsecsPerMSec;
        m_pacer->send(other, QDeadlineTimer::addNSecs(start, qMax(faults.delayMs, 0) * nsecsPerMSec),
                      [=, this] { log(QStringLiteral("stray  "), other, QStringLiteral("as from station %1").arg(faults.strayStation)); });
    }

    // Pieces as even as the length allows, the longer ones last.
    const int pieces = int(qBound(qsizetype(1), qsizetype(faults.pieces), sent.size()));
    for (int i = 0; i < pieces; ++i) {
        const qsizetype from = sent.size() * i / pieces;
        const qsizetype to = sent.size() * (i + 1) / pieces;
        const qint64 at = qMax(faults.delayMs, 0) + leadMs + qint64(i) * qMax(faults.pieceGapMs, 0);
        const QByteArray bytes = sent.mid(from, to - from);
        const bool last = i + 1 == pieces;
        m_pacer->send(bytes, QDeadlineTimer::addNSecs(start, at * nsecsPerMSec), [=, this] {
            const QString pieceNote =
                pieces > 1 ? QStringLiteral("piece %1 of %2, ").arg(i + 1).arg(pieces) + note : note;
            log(QStringLiteral("reply  "), bytes, pieceNote);
            if (!last)
                return;
            emit exchanged(request, sent);
            if (faults.duplicateAfterMs >= 0)
                m_pacer->send(sent, QDeadlineTimer(faults.duplicateAfterMs, Qt::PreciseTimer), [=, this] {
                    log(QStringLiteral("reply  "), sent, station + QStringLiteral(", the same reply again"));
                });
        });
    }
}

// Every controller answers at once: their bits mix on the wire, and what
// arrives is as long as the longest reply but makes no frame.
void Simulator::collide(const QByteArray &request, QDeadlineTimer heard)
{
    QByteArray mixed;
    for (Controller &controller : m_controllers) {
        const std::optional<QByteArray> reply = controller.model.handle(request);
        if (!reply)
            continue;
        ++controller.replies;
        if (mixed.size() < reply->size())
            mixed.resize(reply->size(), char(0xFF));
        for (qsizetype i = 0; i < reply->size(); ++i)
            mixed[i] = char(mixed[i] & (*reply)[i]); // a line that idles at 1: a 0 bit wins
    }
    const QDeadlineTimer start = QDeadlineTimer::addNSecs(heard, m_pacer->wireNSecs(request.size()));
    m_pacer->send(mixed, start, [=, this] {
        log(QStringLiteral("reply  "), mixed, QStringLiteral("%1 controllers at once, collided").arg(m_controllers.size()));
        emit exchanged(request, mixed);
    });
}

void Simulator::writeLine(const QByteArray &bytes)
{
    // The pacer lets a byte out once its stop bit would have ended: now is
    // when it left the line. A serial device sends what it is given at its
    // own pace, after what it is still sending.
    const qint64 now = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    m_lastOutNs = qMax(now, m_lastOutNs.value_or(now)) + bytes.size() * m_deviceByteNSecs;
    if (m_tap)
        m_tap->write(bytes);
    if (m_tcp)
        m_tcp->write(bytes);
    else if (m_pty)
        m_pty->write(bytes);
    else if (m_serial->isOpen())
        m_serial->write(bytes);
}

void Simulator::log(const QString &what, const QByteArray &bytes, const QString &note)
{
    QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char(' ') + what;
    if (!bytes.isEmpty())
        line += QLatin1Char(' ') + hexText(bytes);
    if (!note.isEmpty())
        line += (bytes.isEmpty() ? QStringLiteral(" (") : QStringLiteral("  (")) + note + QLatin1Char(')');
    emit logLine(line);
}
