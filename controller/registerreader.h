#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "registerruns.h"
#include "retryingrequest.h"

#include <QList>
#include <QMap>
#include <QObject>

class Transaction;

struct RegisterRead
{
    QMap<quint16, quint16> values;
    QMap<quint16, quint8> refused; // register -> exception code of a single-register read
    LineStop stop = LineStop::None;
    quint16 stoppedAt = 0;         // the register asked for when it stopped
    int requests = 0;              // put on the line, retries included
};

// Reads registers in blocks of consecutive registers, up to 125 a request.
// A block the controller refuses (an exception) or leaves unanswered after
// every try is read again one register at a time; a single register that
// goes unanswered after every try means the station has stopped answering,
// and the read ends there.
class RegisterReader : public QObject
{
    Q_OBJECT

public:
    RegisterReader(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    // Ascending register numbers.
    void start(quint8 station, const QList<quint16> &registers, int longest = 125);
    // Ends the read once the request in flight has finished.
    void cancel();
    bool running() const { return m_running; }
    const RegisterRead &result() const { return m_result; }

signals:
    void progress(int done, int total);
    void finished();

private:
    void next();
    void handleDone(const ExchangeResult &result);
    void finish(LineStop stop);

    RetryingRequest m_request;
    int m_sentBefore = 0;
    quint8 m_station = 0;
    QList<RegisterRun> m_runs;
    RegisterRun m_current;
    int m_total = 0;
    int m_done = 0;
    bool m_running = false;
    bool m_cancelled = false;
    RegisterRead m_result;
};
