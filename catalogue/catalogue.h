#pragma once

#include "replydecoder.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class Fields;
class Transaction;

// The controller's parameters as the window's buttons reach them: pressing a
// request button builds that button's Modbus request from the fields and
// sends it; an accepted reply is decoded into the field the last request
// named.
class Catalogue : public QObject
{
    Q_OBJECT

public:
    // Connects the reply decoder to the transaction's accepted replies.
    Catalogue(Transaction &transaction, Fields &fields, QObject *parent = nullptr);

    // The Click of the request button with this control name ("Command19").
    // Returns false when the name is not a request button.
    bool press(const QString &button);

    // Control names of every request button, in the register map's order.
    static QStringList buttons();

    // The signed value of the last limit, delay or correction reply.
    float wordValue() const { return m_decoder.wordValue(); }

private:
    void decodeReply(const QByteArray &rxBytes, ReplyKind kind);

    Transaction &m_transaction;
    Fields &m_fields;
    ReplyDecoder m_decoder;
};
