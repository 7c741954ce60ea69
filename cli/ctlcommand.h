#pragma once

#include "commandline.h"
#include "console.h"
#include "linesession.h"
#include "linestop.h"
#include "linetiming.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ExchangeLog;
struct RegisterRead;
class RegisterReader;

// One run of qv27ctl: started once on the event loop, ends with finished()
// and the exit code. cancel() (Ctrl-C) ends it after the request in flight.
class CtlCommand : public QObject
{
    Q_OBJECT

public:
    CtlCommand(const CtlOptions &options, Console &console, QObject *parent = nullptr);
    ~CtlCommand() override;

    virtual void start() = 0;
    // Ends the run after the request in flight; the commands that read a
    // whole controller with m_reader need nothing more.
    virtual void cancel();

signals:
    void finished(int exitCode);

protected:
    // Opens --port at --baud, or at `baud`; says why not.
    bool openLine(qint32 baud = 0);
    // Opens the line and makes m_reader, a reader of whole controllers whose
    // progress shows on standard error; `finished` runs when a read ends.
    // False, said, when the line does not open.
    bool openReader(std::function<void()> finished);
    // The reply wait: the wire time at the baud rate plus a margin, the
    // longer fixed wait of a network gateway, or --timeout.
    LineTiming timing(int retries = 2, int marginMs = LineTiming::lineMarginMs) const;
    // "station 5 on /dev/ttyUSB0"
    QString place(int station) const;
    // The sentence for a run that stopped at this register.
    QString stopSentence(int station, LineStop stop, quint16 reg, int tries = 0);
    // Why a station may not answer: asks station 0, which any controller
    // answers, and says what came back.
    QString silenceCause(int station);
    // The sentence for a register the controller would not let be read.
    QString refusalSentence(int station, quint16 reg, int code) const;
    // Why a read came back short: it stopped, or the controller refused a
    // register (the first one). Empty when every register came back.
    QString readFailure(const RegisterRead &read, int station);
    // What a station-by-station search leaves in doubt, said on standard
    // error: stations whose replies always came garbled while others
    // answered cleanly, and a list that may miss a controller whose probes
    // the line lost twice.
    void reportScanDoubts(const QList<int> &garbled, bool mayBeIncomplete, int lostRequests);
    // Ends the command from the event loop.
    void done(int exitCode);
    // Puts every exchange of the line on record.
    void startExchangeLog();

    const CtlOptions m_options;
    Console &m_console;
    LineSession m_session;
    std::unique_ptr<ExchangeLog> m_log;
    std::unique_ptr<RegisterReader> m_reader;
    bool m_opened = false; // the line was opened: its statistics mean something
    // A silent station's cause is asked of station 0; on a bus of several
    // controllers every one of them answers it, and it tells nothing.
    bool m_askStationZero = true;
};

// "channel 12 upper_limit (register 112)", or "register 4" for one that is
// no setting.
QString registerName(quint16 reg);

// A Modbus exception code as the messages write it: two digits, "02".
QString exceptionCode(int code);
