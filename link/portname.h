#pragma once

#include <QList>
#include <QString>
#include <optional>

class QSerialPortInfo;

// How the text of the port list chooses a port.
//
// The list shows COM1 to COM7; its text from the fourth character on is read
// as a port number, the way a numeric prefix is read: the number stops at the
// first character that cannot continue it, and nothing numeric reads as 0.
// A device path (/dev/ttyUSB0, a pseudo-terminal) or the system name of a
// port that is present (ttyUSB0, COM12) is taken as it stands, and so is a
// bare device name (ttyUSB0 while unplugged, pts/3): see devicePath().
struct PortChoice
{
    QString name;        // set when the text names the port directly
    double number = 0;   // otherwise the port number, before rounding
    bool byName() const { return !name.isEmpty(); }
};

PortChoice choosePort(const QString &portText);
// The device a bare name stands for: /dev/NAME when NAME starts with "tty" or
// names an entry of /dev, so that ttyUSB0 opens /dev/ttyUSB0 even while
// unplugged (and says so) instead of reading "USB0" as a port number. Empty
// for any other text, and always on Windows, whose ports go by COMn.
QString devicePath(const QString &text);
// The same choice among the given ports instead of those present now.
PortChoice choosePort(const QString &portText, const QList<QSerialPortInfo> &ports);

// The leading number of a text: optional blanks, sign, digits, one decimal
// point, more digits and an exponent; 0 when the text starts with none.
double leadingNumber(const QString &text);

// The port number as the 16-bit integer the port takes, or nothing when it
// does not fit.
std::optional<qint16> portNumber(double number);

// The device port number n (1 or more) stands for: COMn on Windows,
// /dev/ttyS(n-1) elsewhere.
QString commPortDevice(qint16 number);
