#include "linepacer.h"

#include <utility>

namespace {

constexpr qint64 nsecsPerSecond = 1'000'000'000;
constexpr qint64 nsecsPerMSec = 1'000'000;
constexpr int bitsPerByte = 10; // start bit, 8 data bits, stop bit

QDeadlineTimer later(QDeadlineTimer a, QDeadlineTimer b)
{
    return a < b ? b : a;
}

} // namespace

LinePacer::LinePacer(qint32 baudRate, QObject *parent)
    : QObject(parent), m_byteNSecs(baudRate > 0 ? bitsPerByte * nsecsPerSecond / baudRate : 0)
{
    // Millisecond ticks at most: above 1000 bytes a second (about 9600
    // baud) each tick lets out every byte that has come due since the last.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LinePacer::tick);
}

void LinePacer::send(const QByteArray &bytes, QDeadlineTimer start, std::function<void()> done)
{
    start = later(start, QDeadlineTimer::current(Qt::PreciseTimer));
    if (!m_queue.empty()) {
        const Piece &last = m_queue.back();
        start = later(start, QDeadlineTimer::addNSecs(last.start, wireNSecs(last.bytes.size())));
    }
    m_queue.push_back({bytes, start, 0, std::move(done)});
    if (m_queue.size() == 1)
        tick();
}

void LinePacer::clear()
{
    ++m_clears;
    m_queue.clear();
    m_timer.stop();
}

QDeadlineTimer LinePacer::dueAt(const Piece &piece, qsizetype byte) const
{
    return QDeadlineTimer::addNSecs(piece.start, wireNSecs(byte + 1));
}

void LinePacer::tick()
{
    while (!m_queue.empty()) {
        Piece &piece = m_queue.front();
        qsizetype ready = piece.out;
        while (ready < piece.bytes.size() && dueAt(piece, ready).hasExpired())
            ++ready;
        if (ready > piece.out) {
            const QByteArray bytes = piece.bytes.mid(piece.out, ready - piece.out);
            piece.out = ready;
            const quint64 clears = m_clears;
            emit due(bytes);
            if (clears != m_clears)
                return; // whoever took the bytes dropped the rest
        }
        if (piece.out < piece.bytes.size()) {
            // Rounded up, so a tick never comes before its byte is due; one
            // that comes early anyway lets nothing out and waits again.
            const qint64 wait = dueAt(piece, piece.out).remainingTimeNSecs();
            m_timer.start(int((wait + nsecsPerMSec - 1) / nsecsPerMSec));
            return;
        }
        std::function<void()> done = std::move(piece.done);
        m_queue.pop_front();
        if (done)
            done();
    }
}
