#pragma once

#include "exchange.h"
#include "linetiming.h"
#include "retryingrequest.h"

#include <QObject>

class Transaction;

// What one read of register 1 at station 0 found. Every controller of this
// family answers station 0: a lone one gives its address in one request;
// several answer together and their replies collide into bytes that make no
// frame; nothing at all means nothing listens at this rate.
struct ZeroProbe
{
    enum Kind : quint8 {
        Silent,   // no byte came back
        Answered, // a clean reply: one controller, at `address`
        Garbled,  // bytes that made no frame (or a refusal): something is there
        Lost,     // the port closed or vanished
    };
    Kind kind = Silent;
    int address = -1;
    // From the request's last byte to the reply's last byte; for garbled
    // bytes, to the last of them. -1 when nothing came.
    double responseMs = -1;
    // The controller's own delay: the response less the reply's time on the
    // wire (that of the reply it asked for, for garbled bytes).
    double turnaroundMs = -1;
};

// The probe wait for a scan of single stations that follows: the wire time
// of a one-register read and its reply, plus twice the turnaround seen (at
// least 10 ms, for an adapter's delivery). Without a turnaround (nothing
// came back), the scan keeps its usual margin.
LineTiming scanProbeTiming(const ZeroProbe &probe, const LineTiming &usual);

// Sends the probe once (a scan of rates does not wait for stragglers) and
// reports what came back.
class StationZeroProbe : public QObject
{
    Q_OBJECT

public:
    StationZeroProbe(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);

    void start();
    const ZeroProbe &result() const { return m_result; }

signals:
    void finished();

private:
    void handleDone(const ExchangeResult &result);

    Transaction &m_transaction;
    RetryingRequest m_request;
    ZeroProbe m_result;
};
