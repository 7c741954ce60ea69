#pragma once

#include "replykind.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class SerialPort;

// One request out, its reply back. SendFrame seals the frame with its CRC,
// sends it, logs it and waits up to waitMs for a reply while the event loop
// keeps running; the receive handler gathers bytes until the whole buffer
// carries a valid CRC and then hands the frame on.
//
// Because the wait runs the event loop, handlers nest: a click on another
// button during a wait sends a new request at once, which forgets what was
// received for the old one.
class Transaction : public QObject
{
    Q_OBJECT

public:
    // Bytes kept between two sends. A reply is at most a few hundred bytes;
    // anything past this is unsolicited traffic and is dropped.
    static constexpr qsizetype maxBufferedBytes = 32767;
    // The monitor box holds the last request and its replies; a peer that
    // keeps completing frames with 0x00 bytes cannot make it grow past this.
    static constexpr qsizetype maxMonitorChars = 1 << 18;

    explicit Transaction(SerialPort &port, QObject *parent = nullptr);

    void SendFrame(QByteArray &frame, qint16 count, qint16 waitMs);
    void WaitReply(qint32 ms, bool &mask);

    ReplyKind replyKind() const { return m_replyKind; }
    void setReplyKind(ReplyKind kind) { m_replyKind = kind; }
    bool replyDone() const { return m_replyDone; }
    const QByteArray &rxBuffer() const { return m_rxBuffer; }
    const QByteArray &rxBytes() const { return m_rxBytes; }
    bool logEnabled() const { return m_logEnabled; }
    void setLogEnabled(bool enabled) { m_logEnabled = enabled; }
    const QString &monitorText() const { return m_monitorText; }

public slots:
    // Runs whenever the port has bytes waiting.
    void handleReceived();

public:
    // The receive handler's work on bytes that have just arrived.
    void receive(const QByteArray &incoming);

signals:
    // A frame with a valid CRC that is not an exception reply; the reply
    // decoder runs here, before the receive line is logged.
    void replyAccepted(const QByteArray &rxBytes);
    // Any frame with a valid CRC, exception replies included: the frame that
    // sets replyDone and so ends a wait.
    void frameAccepted();
    void monitorTextChanged(const QString &text);

private:
    void appendMonitor(const QString &line);

    SerialPort &m_port;
    ReplyKind m_replyKind = ReplyKind::None;
    bool m_replyDone = false;
    QByteArray m_rxBuffer;
    QByteArray m_rxBytes;
    // Running CRC register over m_rxBuffer: a frame followed by its own CRC
    // leaves the register at zero, so the whole-buffer check costs nothing
    // per event however large the buffer grows.
    quint16 m_rxCrc = 0xFFFF;
    bool m_logEnabled = false;
    QString m_monitorText;
};
