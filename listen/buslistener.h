#pragma once

#include "busframer.h"
#include "exchangepairer.h"
#include "linerhythm.h"
#include "wallclock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QSocketNotifier;

// Listens on a serial port that taps an RS-485 bus, and never sends: the
// port is opened read-only. What it hears from the moment it opens (bytes
// waiting in the port from before are dropped) is cut into frames and paired
// into exchanges, each handed on once its layout ends it or the line falls
// quiet after it. A port that fails (hung up, unplugged, a read error) ends
// the listening.
//
// Waking for every few bytes a line hands on would cost more than all the
// rest, so while something is due the port is not watched and its bytes
// wait in it: the rest of a frame whose length is known is read once its
// wire time has passed, and a reply once the station's turnaround and the
// reply's length say it is over (LineRhythm), with the next exchange of a
// master that asks again at once. Only where nothing is due does the next
// byte wake the listener. Bytes read as they came are stamped by the read,
// less their wire time; bytes all in when due, piece by piece as the line
// carries them, following on from what came before (never after the read).
class BusListener : public QObject
{
    Q_OBJECT

public:
    explicit BusListener(QObject *parent = nullptr);
    ~BusListener() override;

    // The port as the window's port box names it, at the bus's baud rate.
    bool open(const QString &portText, qint32 baud, QString *error);
    // Ends listening: a request still waiting is reported unanswered.
    void stop();
    bool isOpen() const { return m_fd >= 0; }

    // The clock the frames' times are on, and the wall clock they show as.
    const WallClock &clock() const { return m_clock; }

signals:
    void frameHeard(const HeardFrame &frame);
    void exchangeHeard(const HeardExchange &exchange);
    // Everything read so far has been handed on: a moment to flush what
    // was written of it.
    void caughtUp();
    // The port failed: listening has ended.
    void lost(const QString &description);

private:
    enum class Wake : quint8 {
        OnArrival, // the port said bytes had come
        WhenDue,   // what was awaited should be in
    };
    // The request last heard, while its reply is awaited.
    struct Asking
    {
        quint8 station = 0;
        qint64 endNs = 0;
        qsizetype length = 0;
    };
    // Bytes awaited: this many, the last of them due to come at endNs.
    struct Awaited
    {
        qsizetype bytes = 0;
        qint64 endNs = 0;
    };

    void read(Wake why);
    // Everything the port holds; false, said, when the line has failed.
    bool readPort(QByteArray &bytes, QString *error);
    void lineQuiet();
    void replyWaitOver();
    void fail(const QString &description);
    void take(const QList<HeardFrame> &frames);
    void report(const QList<HeardExchange> &exchanges);
    // When to read next, and the timers for the silence after the bytes
    // held and for the reply awaited; none runs with nothing to wait for.
    void pace(bool bytesCame);

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    BusFramer m_framer;
    ExchangePairer m_pairer;
    WallClock m_clock;
    QTimer m_quiet;
    QTimer m_readDue;
    QTimer m_replyWait;
    std::optional<qint64> m_replyWaitEndsNs;

    std::optional<Asking> m_asking;
    std::optional<qint64> m_lastReplyEndNs; // the last frame taken was a reply, ending then
    LineRhythm m_rhythm;
    // What a read when due awaits, in the order the line carries it.
    QList<Awaited> m_awaited;
    // A read when due found nothing: the bytes themselves wake it now.
    bool m_onArrivalOnly = false;
    // The frame begun was begun in a read as its bytes came.
    bool m_startHeard = false;
    // The last read brought a reply and then the master's next request: it
    // asks again at once, and its next exchange is read with this one.
    bool m_backToBack = false;
    bool m_replyThisRead = false;
    bool m_replyThenRequest = false;
};
