#include "simulator.h"

#include "pseudoterminal.h"

#include <QSerialPort>
#include <QTime>

namespace {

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

} // namespace

Simulator::Simulator(const SimulatorOptions &options, QObject *parent)
    : QObject(parent), m_model(options.station), m_faults(options.faults)
{
    // RTU ends a frame with 3.5 characters of silence, 11 bits each; a
    // pseudo-terminal keeps no timing, so allow for scheduling on top.
    const qint32 baud = qMax(options.baudRate, 1);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(int(20 + (3.5 * 11 * 1000) / baud));
    connect(&m_quiet, &QTimer::timeout, this, &Simulator::lineQuiet);

    if (options.device.isEmpty()) {
        m_pty = new PseudoTerminal(this);
        if (!m_pty->isValid())
            m_error = m_pty->errorString();
        connect(m_pty, &PseudoTerminal::received, this, &Simulator::readLine);
        return;
    }

    m_serial = new QSerialPort(options.device, this);
    m_serial->setBaudRate(baud);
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

Simulator::~Simulator() = default;

QString Simulator::slavePath() const
{
    return m_pty ? m_pty->slavePath() : m_serial->portName();
}

void Simulator::readLine()
{
    const QByteArray bytes = m_pty ? m_pty->readAll() : m_serial->readAll();
    if (bytes.isEmpty())
        return;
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
            answer(chunk.bytes);
        else
            log(QStringLiteral("noise  "), chunk.bytes, QStringLiteral("dropped"));
    }
}

void Simulator::answer(const QByteArray &request)
{
    log(QStringLiteral("request"), request);
    const std::optional<QByteArray> reply = m_model.handle(request);
    if (!reply || m_faults.silent) {
        log(QStringLiteral("no reply"), {},
            reply ? QStringLiteral("silent") : QStringLiteral("station %1 is not ours").arg(quint8(request[0])));
        emit exchanged(request, {});
        return;
    }

    QByteArray frame = *reply;
    QStringList notes;
    const QString exception = exceptionNote(frame);
    if (!exception.isEmpty())
        notes << exception;
    if (m_faults.badCrc) {
        frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0xFF);
        notes << QStringLiteral("bad CRC");
    }
    if (!m_faults.strayBytes.isEmpty())
        notes << QStringLiteral("%1 stray bytes before").arg(m_faults.strayBytes.size());
    if (m_faults.trailingZeros > 0)
        notes << QStringLiteral("%1 trailing 00").arg(m_faults.trailingZeros);
    if (m_faults.delayMs > 0)
        notes << QStringLiteral("%1 ms late").arg(m_faults.delayMs);
    const QByteArray sent = m_faults.strayBytes + frame + QByteArray(qMax(m_faults.trailingZeros, 0), '\0');

    // Pieces as even as the length allows, the longer ones last.
    const int pieces = int(qBound(qsizetype(1), qsizetype(m_faults.pieces), sent.size()));
    for (int i = 0; i < pieces; ++i) {
        const qsizetype from = sent.size() * i / pieces;
        const qsizetype to = sent.size() * (i + 1) / pieces;
        const int at = qMax(m_faults.delayMs, 0) + i * qMax(m_faults.pieceGapMs, 0);
        const QString note = notes.join(QStringLiteral(", "));
        if (at == 0)
            sendPiece(request, sent, from, to, i + 1, pieces, note);
        else
            QTimer::singleShot(at, Qt::PreciseTimer, this,
                               [=, this] { sendPiece(request, sent, from, to, i + 1, pieces, note); });
    }
}

void Simulator::sendPiece(const QByteArray &request, const QByteArray &sent, qsizetype from, qsizetype to, int piece,
                          int pieces, const QString &note)
{
    const QByteArray bytes = sent.mid(from, to - from);
    writeLine(bytes);
    QString pieceNote = note;
    if (pieces > 1)
        pieceNote = QStringLiteral("piece %1 of %2").arg(piece).arg(pieces) + (note.isEmpty() ? QString() : ", " + note);
    log(QStringLiteral("reply  "), bytes, pieceNote);
    if (piece == pieces)
        emit exchanged(request, sent);
}

void Simulator::writeLine(const QByteArray &bytes)
{
    if (m_pty)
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
