#pragma once

#include <QList>
#include <QString>

typedef struct _modbus modbus_t;

// libmodbus's RTU master on a serial device: the reference our request path
// is measured against. Its calls block until the reply is in.
class ModbusLine
{
public:
    ModbusLine(const QString &portPath, int station);
    ~ModbusLine();
    ModbusLine(const ModbusLine &) = delete;
    ModbusLine &operator=(const ModbusLine &) = delete;

    bool isOpen() const { return m_open; }
    QString errorString() const { return m_error; }

    bool readRegister(int reg, quint16 &value);
    // Function 3 of `count` registers from `first`, appended to values.
    bool readRegisters(int first, int count, QList<quint16> &values);
    bool writeRegisters(int first, const QList<quint16> &values);

private:
    modbus_t *m_ctx = nullptr;
    bool m_open = false;
    QString m_error;
};
