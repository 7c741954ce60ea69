#include "controllermodel.h"

#include "crc.h"
#include "registers.h"
#include "settingtable.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

namespace R = Register;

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

// What a factory-fresh unit holds, by the setting table's keys.
struct FactoryValue
{
    const char *key;
    qint32 value;
};

constexpr FactoryValue factoryValues[] = {
    {"address", 1},       {"update_time", 10},  {"baud", 5},          {"channels", 6},
    {"relay_mode", 1},    {"resolution", 1},    {"conversion", 1},    {"display", 1},
    {"upper_limit", 500}, {"lower_limit", -100}, {"upper_delay", 10}, {"lower_delay", 10},
    {"correction", 0},    {"id_table", 0},
};

constexpr quint16 idTableLast = R::idTable + R::idSlotRegisters * (lastIdSlot + 1) - 1;

// The controller's registers: every setting of the catalogue's table with the
// range the manual documents, and the live registers besides: the probe's
// EEPROM, the relay test, and the probe ID read from the bus (the controller
// fills it; it cannot be written).
std::vector<RegisterRun> buildRegisterMap()
{
    std::vector<RegisterRun> runs;
    for (const Setting &setting : settingTable()) {
        qint32 factory = 0;
        for (const FactoryValue &f : factoryValues)
            if (qstrcmp(f.key, setting.key) == 0)
                factory = f.value;
        const quint16 first = settingRegisters(setting, firstIndex(setting)).first();
        const quint16 last = settingRegisters(setting, lastIndex(setting)).last();
        runs.push_back({first, last, factory, setting.min, setting.max, setting.isSigned});
    }
    runs.push_back({R::eeprom, R::eeprom, 10, 0, 65535});
    runs.push_back({R::relayTest, R::relayTest, 0, 0, 1});
    runs.push_back({R::probeId, R::probeId + idByteCount - 1, 0, 0, 0, false, false});
    return runs;
}

const std::vector<RegisterRun> &registerMap()
{
    static const std::vector<RegisterRun> map = buildRegisterMap();
    return map;
}

const RegisterRun *runOf(quint16 reg)
{
    const std::vector<RegisterRun> &map = registerMap();
    const auto it = std::find_if(map.begin(), map.end(),
                                 [reg](const RegisterRun &run) { return reg >= run.first && reg <= run.last; });
    return it == map.end() ? nullptr : &*it;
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
    for (const RegisterRun &run : registerMap())
        for (quint32 reg = run.first; reg <= run.last; ++reg)
            m_values[reg] = quint16(run.factory);
    ProbeId factoryProbe;
    std::copy(std::begin(factoryProbeId), std::end(factoryProbeId), factoryProbe.bytes.begin());
    m_bus.setProbe(factoryProbe);
    for (int k = 0; k < idByteCount; ++k)
        m_values[R::probeId + k] = factoryProbe.bytes[k];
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
QByteArray ControllerModel::readHolding(const QByteArray &pdu)
{
    if (pdu.size() != 5)
        return exception(3, Exception::IllegalDataValue);
    const quint16 start = wordAt(pdu, 1);
    const quint16 count = wordAt(pdu, 3);
    if (count < 1 || count > 125)
        return exception(3, Exception::IllegalDataValue);
    if (!inMap(start, count, false))
        return exception(3, Exception::IllegalDataAddress);

    // The controller reads the bus for a request that asks for the ID.
    if (start < R::probeId + idByteCount && start + count > R::probeId) {
        const ProbeId id = m_bus.read();
        for (int k = 0; k < idByteCount; ++k)
            m_values[R::probeId + k] = id.bytes[k];
    }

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
