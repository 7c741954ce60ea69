#pragma once

#include "registers.h"
#include "replykind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <span>

// The controller's register map as the window's buttons use it: one row per
// request button, read by one generic builder. Every request goes to the
// station typed in localAddr: on a bus, one controller's setting must not go
// to all of them. The box starts at 0, which every controller answers.

// What the operator must have picked from a list before the request is built.
enum class Selection : quint8 { None, Channel, Baud };

// The request's register, or the first register of its block.
struct Address
{
    enum Kind : quint8 {
        Fixed,       // the register itself
        Channel,     // base + the channel picked in T_ch
        AllChannels, // base + 1 to base + 50, one block
        TableSlot,   // 1000 + 8 x the slot number typed in `field`
    };
    Kind kind;
    quint16 number;              // register or base
    const char *field = nullptr; // TableSlot only
};

// What follows the register: the count to read, or what is written.
struct Value
{
    enum Kind : quint8 {
        Count,    // function 3: read `number` registers
        Constant, // write `number`
        ByteOf,   // a text box read as 0 to 255
        IndexOf,  // the selected item of a list
        TenthsOf, // a text box in tenths, 16-bit two's complement
        WholeOf,  // a text box read as 0 to 65535
        WordOf,   // a text box read as a 16-bit signed number
        IdBytes,  // ID1 to ID8 read as hexadecimal bytes, 8 registers
    };
    Kind kind;
    quint16 number = 0;
    const char *field = nullptr;
};

struct Request
{
    const char *button;
    const char *group; // caption of the button's group (the "Form1" context); names its fields in messages
    quint8 function;
    Address address;
    Value value;
    ReplyKind replyKind;
    Selection selection;
};

std::span<const Request> requestTable();
const Request *findRequest(const QString &button);
// The kind of reply a read request of the table awaits, told from its frame
// (station, 03, first register, count); nothing for any other request.
std::optional<ReplyKind> readReplyKind(const QByteArray &request);

// Register 3 holds the device's baud rate as an index into this list, which
// is also the list of `bt`.
QStringList deviceBaudRates();
