#pragma once

#include "busframer.h"
#include "exchangepairer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QSerialPort;

// Listens on a serial port that taps an RS-485 bus, and never sends: the
// port is opened read-only. What it hears is cut into frames and paired
// into exchanges.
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

signals:
    void frameHeard(const HeardFrame &frame);
    void exchangeHeard(const HeardExchange &exchange);
    // The port vanished.
    void lost(const QString &description);

private:
    void read();
    void lineQuiet();
    void take(const QList<HeardFrame> &frames);

    QSerialPort *m_port = nullptr;
    BusFramer m_framer;
    ExchangePairer m_pairer;
    QElapsedTimer m_clock;
    QTimer m_quiet;
};
