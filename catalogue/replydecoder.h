#pragma once

#include "replykind.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class Fields;

// Sets Nums to the signed 16-bit number that the high byte a and the low
// byte b form (FF 80 gives -128).
void byte_to_Integer(float &Nums, quint8 a, quint8 b);

// A byte as the ID boxes show it: upper-case hexadecimal without a leading
// zero (0 gives 0, 0x1A gives 1A).
QString idByteText(quint8 byte);

// A register's signed value, or that value / 10, as the limit, delay and
// correction boxes show it: rounded to 7 significant digits, plain decimal
// form, no trailing zeros (125 / 10 gives 12.5). ASCII digits and "-" in
// every locale, with the locale's decimal separator (-12,8 in de_DE).
QString valueText(float value);

// The field a reply of this kind fills ("ID" for ID1 to ID8); empty for
// none.
QString replyField(ReplyKind kind);

// Writes an accepted reply into the field that the last request named.
// Every read starts at a fixed offset of the frame: the register contents
// of a function 3 reply begin at index 3, after station, function and byte
// count. Only bytes the frame holds are read.
class ReplyDecoder
{
public:
    explicit ReplyDecoder(Fields &fields) : m_fields(fields) {}

    void DecodeReply(ReplyKind kind, const QByteArray &rxBytes);

    // The signed value of the last limit, delay or correction reply.
    float wordValue() const { return m_wordValue; }

private:
    Fields &m_fields;
    float m_wordValue = 0;
};
