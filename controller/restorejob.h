#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "registerreader.h"
#include "registerwriter.h"
#include "settingdifference.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class Transaction;

struct RestoreOptions
{
    bool dryRun = false;
    // Registers 1 (address) and 3 (baud rate) change how the controller is
    // reached: written only when asked, and last.
    bool includeAddress = false;
    // Reopens the port at a new baud rate; false (and a description) when it
    // cannot. Without it a new baud rate is held back.
    std::function<bool(qint32 baud, QString *error)> switchBaud;
};

struct RestoreResult
{
    enum Stage : quint8 { Reading, Writing, Verifying, Done };

    QMap<quint16, quint16> target;
    RegisterRead before;                   // the controller as it was
    QList<SettingDifference> differences;  // every setting that differed
    QList<SettingDifference> heldBack;     // address or baud, not asked for
    RegisterWrite write;                   // every write, the address and baud rate included
    Stage stage = Reading;                 // where it ended
    LineStop stop = LineStop::None;
    quint16 stoppedAt = 0;
    int stoppedTries = 0;                  // how often it was asked, when it stopped Silent
    QString baudError;                     // the port would not take the new baud rate
    quint8 station = 0;                    // where the controller answers now
    qint32 baud = 0;                       // 0: unchanged

    int requests() const { return before.requests + write.writeRequests + write.readRequests; }
    // The controller's registers as last seen: as read before, then as read
    // back after the writes.
    QMap<quint16, quint16> controllerValues() const;
    bool succeeded() const;
};

// Brings a controller's registers to the target values: reads the target's
// registers, writes those that differ, reads each written one back.
//
// The controller takes a new address or baud rate at once, after its reply
// to the write. So those two are written last, each with function 6: the
// address at the station in use, then the baud rate at the new address; the
// port is then reopened at the new baud rate and both registers are read back
// at the new address and baud rate. Station 0 reaches the controller
// whatever its address, so a job at station 0 stays at 0.
class RestoreJob : public QObject
{
    Q_OBJECT

public:
    RestoreJob(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    void start(quint8 station, const QMap<quint16, quint16> &target, const RestoreOptions &options);
    // Ends the job once the request in flight has finished.
    void cancel();
    bool running() const { return m_running; }
    const RestoreResult &result() const { return m_result; }

signals:
    void progress(RestoreResult::Stage stage, int done, int total);
    void finished();

private:
    enum class Step : quint8 { Read, Write, WriteLast, VerifyLast };

    void readerFinished();
    void writerFinished();
    void compare();
    void writeNextOfLast();
    void lastWritten();
    void merge(const RegisterWrite &write);
    void finish(RestoreResult::Stage stage, LineStop stop = LineStop::None, quint16 at = 0, int tries = 0);

    RegisterReader m_reader;
    RegisterWriter m_writer;
    RestoreOptions m_options;
    quint8 m_station = 0;
    Step m_step = Step::Read;
    QList<quint16> m_last;          // address, then baud rate, still to write
    quint16 m_lastReg = 0;          // the one being written
    QList<quint16> m_lastWritten;
    bool m_running = false;
    bool m_cancelled = false;
    RestoreResult m_result;
};
