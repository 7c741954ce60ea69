#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "registerreader.h"
#include "registerruns.h"
#include "retryingrequest.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

#include <algorithm>

class Transaction;

struct RegisterWrite
{
    QMap<quint16, quint16> wanted;
    QSet<quint16> written;          // the controller acknowledged the write
    QMap<quint16, quint8> refused;  // register -> exception code of a single-register write
    QSet<quint16> unanswered;       // sent, no reply: the controller may or may not have taken it
    QMap<quint16, quint16> readBack;
    LineStop stop = LineStop::None;
    quint16 stoppedAt = 0;
    int stoppedTries = 0;           // how often it was asked, when it stopped Silent
    int writeRequests = 0;          // retries included
    int readRequests = 0;

    bool verified(quint16 reg) const
    {
        return readBack.contains(reg) && readBack.value(reg) == wanted.value(reg);
    }
    // Every one of the registers read back as wanted (one setting's, say).
    bool verified(const QList<quint16> &regs) const
    {
        return std::all_of(regs.begin(), regs.end(), [this](quint16 reg) { return verified(reg); });
    }
};

// Writes register values: runs of consecutive registers with function 16 (up
// to 123 a request), a register on its own with function 6. A block the
// controller refuses or leaves unanswered after every try is written again
// one register at a time; a single register left unanswered after every try
// means the station has stopped answering. Then, when asked, reads every
// acknowledged register back.
class RegisterWriter : public QObject
{
    Q_OBJECT

public:
    RegisterWriter(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    void start(quint8 station, const QMap<quint16, quint16> &values, bool readBack = true, int longest = 123);
    void cancel();
    bool running() const { return m_running; }
    const RegisterWrite &result() const { return m_result; }

signals:
    // Writes first, then read-backs, each register counted once for each.
    void progress(int done, int total);
    void finished();

private:
    void next();
    void handleDone(const ExchangeResult &result);
    void readBack();
    void readBackFinished();
    void finish(LineStop stop);

    RetryingRequest m_request;
    int m_sentBefore = 0;
    RegisterReader m_reader;
    quint8 m_station = 0;
    bool m_readBack = true;
    QList<RegisterRun> m_runs;
    RegisterRun m_current;
    int m_total = 0;
    int m_done = 0;
    bool m_running = false;
    bool m_cancelled = false;
    RegisterWrite m_result;
};
