#pragma once

#include "replykind.h"

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>

// One request for the line, as the transaction takes it.
struct Exchange
{
    QByteArray frame;                  // the whole request; its CRC is written on submit
    ReplyKind kind = ReplyKind::None;  // what an accepted reply updates
    int waitMs = 100;                  // the reply wait, before the wire time
    bool addWireTime = true;           // add the wire time at the port's baud rate
    qsizetype shownBytes = -1;         // bytes the send line shows; -1 for all
};

// What became of one request.
struct ExchangeResult
{
    enum Status : quint8 {
        Answered,  // a reply that fits the request
        Exception, // the controller refused it with an exception reply
        NoReply,   // the wait ended with no fitting reply
        Dropped,   // never sent, or abandoned: the port is closed or was lost
    };
    quint64 id = 0;
    Status status = Dropped;
    QByteArray request;
    QByteArray reply;    // the accepted frame (Answered, Exception)
    int waitMs = 0;      // the wait it was given, wire time included
    qint64 elapsedMs = 0; // from the send to the reply or the deadline
    // From the send to the last byte heard while it waited, whether or not
    // the bytes made a frame; -1 when none came.
    double heardMs = -1;

    bool answered() const { return status == Answered; }
    // The controller sent a reply that fits, an exception reply included.
    bool replied() const { return status == Answered || status == Exception; }
    // Bytes came while it waited, but no reply that fits: garbled or another's.
    bool heardOthers() const { return status == NoReply && heardMs >= 0; }
    // The exception code of an Exception reply.
    quint8 exceptionCode() const { return reply.size() >= 3 ? quint8(reply[2]) : 0; }
};

Q_DECLARE_METATYPE(ExchangeResult)
