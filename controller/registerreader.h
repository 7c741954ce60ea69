#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "registerruns.h"
#include "retryingrequest.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>

class Transaction;

struct RegisterRead
{
    QMap<quint16, quint16> values;
    QMap<quint16, quint8> refused; // register -> exception code of a single-register read
    LineStop stop = LineStop::None;
    quint16 stoppedAt = 0;         // the register asked for when it stopped
    int stoppedTries = 0;          // how often it was asked, when it stopped Silent
    int requests = 0;              // put on the line, retries included
    int passes = 0;                // times the registers were read: more than once on a line that misbehaved
};

// Reads registers in blocks of consecutive registers, up to 125 a request.
// A block the controller refuses (an exception) or leaves unanswered after
// every try is read again one register at a time; a single register that
// goes unanswered after every try means the station has stopped answering,
// and the read ends there.
//
// A reply names no register, so on a line that misbehaved (a request lost,
// a reply late, duplicated, spoilt, or a frame that fit nothing) a reply
// might have been taken for another request of the same shape. When the
// line did anything of the kind during a read, every register is read
// again, the blocks in the opposite order so that a reply taken one place
// off would now be taken the other way, and the two reads compared. If they
// agree, the values stand; if not, a third read must agree with the second,
// or the read ends Doubtful. On a quiet line this costs nothing.
class RegisterReader : public QObject
{
    Q_OBJECT

public:
    RegisterReader(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    // Ascending register numbers.
    void start(quint8 station, const QList<quint16> &registers, int longest = 125);
    // The station the last start() asked.
    quint8 station() const { return m_station; }
    // Ends the read once the request in flight has finished.
    void cancel();
    bool running() const { return m_running; }
    const RegisterRead &result() const { return m_result; }

    static constexpr int mostPasses = 3;

signals:
    void progress(int done, int total);
    void finished();

private:
    struct Pass
    {
        QMap<quint16, quint16> values;
        QMap<quint16, quint8> refused;
    };

    void startPass();
    void next();
    void handleDone(const ExchangeResult &result);
    void passRead();
    void passSettled();
    bool mayHaveTakenAnother() const;
    quint16 firstDisagreement(const Pass &a, const Pass &b) const;
    void finish(LineStop stop);

    RetryingRequest m_request;
    Transaction &m_transaction;
    int m_sentBefore = 0;
    quint8 m_station = 0;
    QList<RegisterRun> m_plan;
    QList<RegisterRun> m_runs;
    RegisterRun m_current;
    int m_total = 0;
    int m_done = 0;
    bool m_running = false;
    bool m_cancelled = false;
    RegisterRead m_result;
    // The pass before this one, to compare with.
    std::optional<Pass> m_previous;
    // The line's disturbances when this pass began.
    quint64 m_disturbances = 0;
    // This pass's requests and the replies taken for them, in order.
    QList<QByteArray> m_requests;
    QList<QByteArray> m_replies;
    // A last look at the line after a pass whose last reply could have been
    // an earlier one's.
    QTimer m_settle;
};
