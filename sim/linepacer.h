#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

// Lets bytes onto a line that keeps no time of its own (a pseudo-terminal, a
// TCP stream) when a serial line at the given baud rate would deliver them.
// A byte is 10 bits on the line (start, 8 data, stop) and reaches the far
// end when its stop bit ends, so byte k of a piece (from 1) is let out 10k /
// baud s after the piece starts. A piece starts no earlier than the one
// before it has ended: the line carries one byte at a time. Unpaced (baud
// rate 0), a piece goes out whole at its start.
class LinePacer : public QObject
{
    Q_OBJECT

public:
    explicit LinePacer(qint32 baudRate = 0, QObject *parent = nullptr);

    // How long `bytes` bytes take on the line; 0 unpaced.
    qint64 wireNSecs(qsizetype bytes) const { return m_byteNSecs * bytes; }

    // Queues a piece to start at `start`, or later if the line is still busy
    // or the time has passed; `done` runs once its last byte is out.
    void send(const QByteArray &bytes, QDeadlineTimer start, std::function<void()> done = {});
    // Forgets every byte not yet out, and their `done`s.
    void clear();

signals:
    // Bytes whose time has come: to be written to the line at once.
    void due(const QByteArray &bytes);

private:
    struct Piece
    {
        QByteArray bytes;
        QDeadlineTimer start;
        qsizetype out = 0;
        std::function<void()> done;
    };

    QDeadlineTimer dueAt(const Piece &piece, qsizetype byte) const;
    void tick();

    qint64 m_byteNSecs = 0;
    std::deque<Piece> m_queue;
    quint64 m_clears = 0;
    QTimer m_timer;
};
