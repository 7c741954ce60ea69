#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A pseudo-terminal pair that stands in for a serial cable: the tool opens
// slavePath() as its serial port, and whoever owns this object plays the
// controller on the master side.
class PseudoTerminal : public QObject
{
    Q_OBJECT

public:
    explicit PseudoTerminal(QObject *parent = nullptr);
    ~PseudoTerminal() override;

    bool isValid() const { return m_master >= 0; }
    QString errorString() const { return m_error; }
    // The device path the tool opens, for example /dev/pts/3.
    QString slavePath() const { return m_slavePath; }

    // Bytes towards the tool, queued while the tool is not reading.
    bool write(const QByteArray &bytes);
    // Everything the tool has sent and nobody has read yet.
    QByteArray readAll();
    // Bytes towards the tool that it has not read yet: still queued here, or
    // waiting in the line's input queue.
    qsizetype unreadBytes() const;

    // The speed the tool has set on its side, in bits per second; 0 when
    // it cannot be read.
    qint32 lineSpeed() const;

    // Hangs up the line, as an unplugged cable would.
    void close();

signals:
    // The tool has sent bytes.
    void received();

private:
    void drain();
    void flushOutgoing();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_error;
    QByteArray m_pending;
    QByteArray m_outgoing;
    QSocketNotifier *m_notifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
};
