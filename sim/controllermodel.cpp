#include "controllermodel.h"

#include "crc.h"

#include <algorithm>
#include <iterator>

namespace {

// One run of registers with the same factory value and the same range of
// values a write may store. Signed runs compare the register as two's
// complement.
struct RegisterRun
{
    quint16 first;
    quint16 last;
    qint32 factory;
    qint32 min;
    qint32 max;
    bool isSigned = false;
    bool writable = true;
};

constexpr quint16 probeIdFirst = 30;
constexpr quint16 idTableLast = 1000 + 8 * 50 + 7;

// The controller's manual, as a table. The ID table has 51 slots of 8
// registers, one ID byte in the low byte of each; the probe ID registers are
// filled by the controller from the bus and cannot be written.
constexpr RegisterRun registerMap[] = {
    {1, 1, 1, 0, 255},                        // communication address
    {2, 2, 10, 0, 255},                       // display update time, 0.1 s
    {3, 3, 5, 0, 10},                         // baud index, 5 = 9600
    {6, 6, 6, 1, 50},                         // number of channels
    {7, 7, 1, 0, 1},                          // relay mode, 1 = automatic
    {8, 8, 1, 0, 1},                          // resolution, 1 = 0.0625
    {10, 10, 10, 0, 65535},                   // probe EEPROM
    {11, 11, 1, 0, 1},                        // conversion, 1 = simultaneous
    {12, 12, 1, 0, 1},                        // display switch
    {20, 20, 0, 0, 1},                        // relay test
    {probeIdFirst, probeIdFirst + 7, 0, 0, 0, false, false},
    {101, 150, 500, -32768, 32767, true},     // upper limits, tenths
    {201, 250, -100, -32768, 32767, true},    // lower limits, tenths
    {301, 350, 10, 1, 255},                   // upper-limit delays, s
    {401, 450, 10, 1, 255},                   // lower-limit delays, s
    {501, 550, 0, -128, 127, true},           // corrections, tenths
    {1000, idTableLast, 0, 0, 255},           // probe ID table
};

const RegisterRun *runOf(quint16 reg)
{
    const auto it = std::find_if(std::begin(registerMap), std::end(registerMap),
                                 [reg](const RegisterRun &run) { return reg >= run.first && reg <= run.last; });
    return it == std::end(registerMap) ? nullptr : it;
}

bool accepts(const RegisterRun &run, quint16 value)
{
    const qint32 v = run.isSigned ? qint32(qint16(value)) : qint32(value);
    return v >= run.min && v <= run.max;
}

// Every register of start .. start+count-1 exists (and, for a write, may be
// written); the run is computed in 32 bits so it cannot wrap past 65535.
bool inMap(quint16 start, quint16 count, bool forWrite)
{
    for (quint32 reg = start; reg < quint32(start) + count; ++reg) {
        const RegisterRun *run = reg > 0xFFFF ? nullptr : runOf(quint16(reg));
        if (!run || (forWrite && !run->writable))
            return false;
    }
    return true;
}

quint16 wordAt(const QByteArray &bytes, qsizetype i)
{
    return quint16(quint8(bytes[i]) << 8 | quint8(bytes[i + 1]));
}

void appendWord(QByteArray &bytes, quint16 word)
{
    bytes.append(char(word >> 8));
    bytes.append(char(word & 0xFF));
}

// An exception reply: the function code with its top bit set, then the code.
QByteArray exception(quint8 function, ControllerModel::Exception code)
{
    QByteArray pdu;
    pdu.append(char(function | 0x80));
    pdu.append(char(code));
    return pdu;
}

} // namespace

ControllerModel::ControllerModel(quint8 station) : m_values(idTableLast + 1, 0)
{
    for (const RegisterRun &run : registerMap)
        for (quint32 reg = run.first; reg <= run.last; ++reg)
            m_values[reg] = quint16(run.factory);
    for (int i = 0; i < 8; ++i)
        m_values[probeIdFirst + i] = factoryProbeId[i];
    m_values[1] = station;
}

QByteArray ControllerModel::refusal(const QByteArray &request, Exception code)
{
    QByteArray reply(1, request[0]);
    reply += exception(quint8(request[1]), code);
    reply += QByteArray(2, '\0');
    sealFrame(reply);
    return reply;
}

quint8 ControllerModel::station() const
{
    return quint8(m_values[1]);
}

bool ControllerModel::contains(quint16 reg) const
{
    return runOf(reg) != nullptr;
}

quint16 ControllerModel::value(quint16 reg) const
{
    return reg < m_values.size() ? m_values[reg] : 0;
}

std::optional<QByteArray> ControllerModel::handle(const QByteArray &request)
{
    // Station, function, CRC: nothing shorter is a frame. 256 bytes is the
    // longest RTU frame there is.
    const qsizetype n = request.size();
    if (n < 4 || n > 256 || !CheckCRC(request, qint16(n)))
        return std::nullopt;
    const quint8 to = quint8(request[0]);
    if (to != station() && to != 0)
        return std::nullopt;

    // The controller answers station 0 too, and a reply carries the station
    // byte of its request.
    QByteArray reply(1, char(to));
    reply += execute(request.mid(1, n - 3));
    reply += QByteArray(2, '\0');
    sealFrame(reply);
    return reply;
}

QByteArray ControllerModel::execute(const QByteArray &pdu)
{
    const quint8 function = quint8(pdu[0]);
    switch (function) {
    case 3:
        return readHolding(pdu);
    case 6:
        return writeSingle(pdu);
    case 16:
        return writeMultiple(pdu);
    default:
        return exception(function, Exception::IllegalFunction);
    }
}

// 03 start(2) count(2) -> 03 byteCount values. 125 registers fill the 250
// data bytes an RTU frame has room for.
QByteArray ControllerModel::readHolding(const QByteArray &pdu) const
{
    if (pdu.size() != 5)
        return exception(3, Exception::IllegalDataValue);
    const quint16 start = wordAt(pdu, 1);
    const quint16 count = wordAt(pdu, 3);
    if (count < 1 || count > 125)
        return exception(3, Exception::IllegalDataValue);
    if (!inMap(start, count, false))
        return exception(3, Exception::IllegalDataAddress);

    QByteArray reply;
    reply.append(char(3));
    reply.append(char(2 * count));
    for (quint16 i = 0; i < count; ++i)
        appendWord(reply, m_values[start + i]);
    return reply;
}

// 06 register(2) value(2), echoed back whole.
QByteArray ControllerModel::writeSingle(const QByteArray &pdu)
{
    if (pdu.size() != 5)
        return exception(6, Exception::IllegalDataValue);
    const quint16 reg = wordAt(pdu, 1);
    const quint16 value = wordAt(pdu, 3);
    if (!inMap(reg, 1, true))
        return exception(6, Exception::IllegalDataAddress);
    if (!accepts(*runOf(reg), value))
        return exception(6, Exception::IllegalDataValue);
    m_values[reg] = value;
    return pdu;
}

// 10 start(2) count(2) byteCount values -> 10 start count. 123 registers
// fill the frame; a block is stored whole or not at all.
QByteArray ControllerModel::writeMultiple(const QByteArray &pdu)
{
    if (pdu.size() < 6)
        return exception(16, Exception::IllegalDataValue);
    const quint16 start = wordAt(pdu, 1);
    const quint16 count = wordAt(pdu, 3);
    const qsizetype byteCount = quint8(pdu[5]);
    if (count < 1 || count > 123 || byteCount != 2 * count || pdu.size() != 6 + byteCount)
        return exception(16, Exception::IllegalDataValue);
    if (!inMap(start, count, true))
        return exception(16, Exception::IllegalDataAddress);
    for (quint16 i = 0; i < count; ++i)
        if (!accepts(*runOf(start + i), wordAt(pdu, 6 + 2 * i)))
            return exception(16, Exception::IllegalDataValue);
    for (quint16 i = 0; i < count; ++i)
        m_values[start + i] = wordAt(pdu, 6 + 2 * i);
    return pdu.left(5);
}
