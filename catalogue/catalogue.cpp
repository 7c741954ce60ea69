#include "catalogue.h"

#include "fields.h"
#include "requestbuilder.h"
#include "requesttable.h"
#include "transaction.h"

Catalogue::Catalogue(Transaction &transaction, Fields &fields, QObject *parent)
    : QObject(parent), m_transaction(transaction), m_fields(fields), m_decoder(fields)
{
    connect(&m_transaction, &Transaction::replyAccepted, this, &Catalogue::decodeReply);
}

bool Catalogue::press(const QString &button)
{
    const Request *request = findRequest(button);
    if (!request)
        return false;
    BuiltRequest built = buildRequest(*request, m_fields);
    if (!built.ok()) {
        m_fields.showMessage(built.refusal);
        return true;
    }
    m_transaction.SendFrame(built.frame, qint16(built.frame.size()), 100, request->replyKind);
    return true;
}

QStringList Catalogue::buttons()
{
    QStringList names;
    for (const Request &request : requestTable())
        names << QString::fromLatin1(request.button);
    return names;
}

void Catalogue::decodeReply(const QByteArray &rxBytes, ReplyKind kind)
{
    m_decoder.DecodeReply(kind, rxBytes);
}
