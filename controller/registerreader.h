#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "registerruns.h"
#include "retryingrequest.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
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
    int passes = 0;                // times registers were read: more than once when the line misbehaved
    int reread = 0;                // registers read again because a stray frame could have been taken for theirs
    int unanswered = 0;            // tries that went unanswered: lost on the line, when a later try was answered
};

// Reads registers in blocks of consecutive registers, up to 125 a request,
// in the order readPlan() gives: no two neighbours with replies of one
// shape. A block the controller refuses (an exception) or leaves unanswered
// after every try is read again one register at a time; a single register
// that goes unanswered after every try means the station has stopped
// answering, and the read ends there.
//
// A reply names no register, so a frame of a reply's shape that is not the
// reply (a duplicate, a reply to a try given up) could pass for it. With no
// two neighbours of one shape, such a frame lands in the wait of a request
// it does not fit, and is set aside; a lost request, a late reply or noise
// alone cannot put one register's value in another's place. So when a
// frame that could have answered this read was set aside, the blocks whose
// replies have its shape are read again and the two reads compared. If
// they agree, the values stand; if not, a third read must agree with the
// second, or the read ends Doubtful. On a clean line, and on one that only
// loses requests, this costs nothing.
class RegisterReader : public QObject
{
    Q_OBJECT

public:
    RegisterReader(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    // Ascending register numbers. `avoidCount`: the register count of a
    // read of this station just before, whose reply shape the first block
    // must not share.
    void start(quint8 station, const QList<quint16> &registers, int longest = 125, int avoidCount = 0);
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

    void startPass(const QList<RegisterRun> &plan);
    void next();
    void handleDone(const ExchangeResult &result);
    void frameSetAside(const QByteArray &frame);
    void passRead();
    void passSettled();
    bool mayHaveTakenAnother() const;
    // The registers of this pass a frame set aside could have answered.
    QList<quint16> touched() const;
    Pass passValues(const QList<quint16> &registers) const;
    quint16 firstDisagreement(const Pass &a, const Pass &b) const;
    void finish(LineStop stop);

    RetryingRequest m_request;
    Transaction &m_transaction;
    int m_sentBefore = 0;
    int m_unansweredBefore = 0;
    quint8 m_station = 0;
    int m_longest = 125;
    QSet<quint16> m_wanted;
    // This pass's registers, and what is left of its plan.
    QList<quint16> m_passRegisters;
    QList<RegisterRun> m_runs;
    // The blocks this pass read, one entry per request that got a reply.
    QList<RegisterRun> m_read;
    RegisterRun m_current;
    int m_total = 0;
    int m_done = 0;
    bool m_running = false;
    bool m_cancelled = false;
    RegisterRead m_result;
    // The pass before this one, to compare with.
    std::optional<Pass> m_previous;
    // Frames set aside during this pass that could be replies of this station.
    QList<QByteArray> m_setAside;
    // This pass's requests and the replies taken for them, in order.
    QList<QByteArray> m_requests;
    QList<QByteArray> m_replies;
    // A last look at the line after a pass whose last reply could have been
    // an earlier one's.
    QTimer m_settle;
};
