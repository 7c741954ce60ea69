#pragma once

#include "busframer.h"
#include "exchangepairer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QSerialPort;

// Listens on a serial port that taps an RS-485 bus, and never sends: the
// port is opened read-only. What it hears from the moment it opens (bytes
// waiting in the port from before are dropped) is cut into frames and paired
// into exchanges, each as soon as the line falls quiet after it, or sooner
// when its layout ends it. A port that fails ends the listening.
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
    bool isOpen() const;

    // A time on the frames' clock as the wall clock had it: microseconds
    // since the epoch, and the local time.
    qint64 wallUsecs(qint64 ns) const { return m_wallStartUs + ns / 1000; }
    QDateTime heardAt(qint64 ns) const { return QDateTime::fromMSecsSinceEpoch(wallUsecs(ns) / 1000); }

signals:
    void frameHeard(const HeardFrame &frame);
    void exchangeHeard(const HeardExchange &exchange);
    // The port failed (unplugged, hung up, a read error): listening has ended.
    void lost(const QString &description);

private:
    void read();
    void lineQuiet();
    void replyWaitOver();
    void fail(const QString &description);
    void take(const QList<HeardFrame> &frames);
    void report(const QList<HeardExchange> &exchanges);
    // The timers for the silence after the bytes held and for the reply
    // awaited; neither runs while there is nothing to wait for.
    void wait();

    QSerialPort *m_port = nullptr;
    BusFramer m_framer;
    ExchangePairer m_pairer;
    QElapsedTimer m_clock;
    qint64 m_wallStartUs = 0;
    QTimer m_quiet;
    QTimer m_replyWait;
    std::optional<qint64> m_replyWaitEndsNs;
};
