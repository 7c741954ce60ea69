#pragma once

#include <QByteArray>
#include <QString>

// Lines of the monitor box. Bytes are always two upper-case hex digits; the
// send line separates them with TABs, the receive line with spaces, and both
// end in CR LF exactly as the technician's captures have always looked.

QString hexByteText(quint8 byte);
// Appends the bytes one space apart, with no line end: "00 03 02 FF 80".
void appendHexText(QString &text, const QByteArray &bytes);
QString sendLine(const QByteArray &frame, qsizetype count);
QString receiveLine(const QByteArray &bytes);

// A Modbus exception reply sets the top bit of the function code and carries
// one code byte; this names that code for the monitor.
QString exceptionLine(quint8 function, quint8 code);
// What an exception code means: 02 is an illegal data address.
QString exceptionWords(quint8 code);
