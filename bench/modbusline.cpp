#include "modbusline.h"

#include <cerrno>
#include <modbus.h>

ModbusLine::ModbusLine(const QString &portPath, int station)
    : m_ctx(modbus_new_rtu(portPath.toLocal8Bit().constData(), 9600, 'N', 8, 1))
{
    if (!m_ctx) {
        m_error = QString::fromLocal8Bit(modbus_strerror(errno));
        return;
    }
    modbus_set_slave(m_ctx, station);
    // The same 100 ms our tool waits for a reply.
    modbus_set_response_timeout(m_ctx, 0, 100000);
    m_open = modbus_connect(m_ctx) == 0;
    if (!m_open)
        m_error = QString::fromLocal8Bit(modbus_strerror(errno));
}

ModbusLine::~ModbusLine()
{
    if (!m_ctx)
        return;
    if (m_open)
        modbus_close(m_ctx);
    modbus_free(m_ctx);
}

bool ModbusLine::readRegister(int reg, quint16 &value)
{
    return m_open && modbus_read_registers(m_ctx, reg, 1, &value) == 1;
}

bool ModbusLine::readRegisters(int first, int count, QList<quint16> &values)
{
    quint16 block[125];
    if (!m_open || count > 125 || modbus_read_registers(m_ctx, first, count, block) != count)
        return false;
    values.append(QList<quint16>(block, block + count));
    return true;
}

bool ModbusLine::writeRegisters(int first, const QList<quint16> &values)
{
    const int n = int(values.size());
    return m_open && modbus_write_registers(m_ctx, first, n, values.constData()) == n;
}
