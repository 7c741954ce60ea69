#pragma once

#include <QByteArray>
#include <QString>

class Fields;
struct Request;

// One row of the request table turned into its frame, read from the fields
// as they are at the click.
struct BuiltRequest
{
    QByteArray frame; // full length, the two CRC bytes left zero
    QString refusal;  // when set, the message for the operator and nothing is sent
    bool ok() const { return refusal.isEmpty(); }
};

BuiltRequest buildRequest(const Request &request, const Fields &fields);

// Message of the selection check.
QString selectionMessage();
