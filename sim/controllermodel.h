#pragma once

#include "sensorbus.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// The controller as a Modbus RTU slave, with no I/O: a request frame in, the
// reply frame out (or none). It holds the controller's registers with their
// factory values and answers functions 3, 6 and 16 the way the controller
// does, standard exceptions included.
class ControllerModel
{
public:
    enum class Exception : quint8 {
        IllegalFunction = 0x01,
        IllegalDataAddress = 0x02,
        IllegalDataValue = 0x03,
    };

    // The probe that sits on the single-wire bus of a factory-fresh unit.
    static constexpr quint8 factoryProbeId[8] = {0x28, 0xFF, 0x4C, 0x60, 0x91, 0x16, 0x04, 0xB4};

    explicit ControllerModel(quint8 station = 1);

    // Answers one whole request frame, CRC included. No reply for a damaged
    // frame (a slave cannot know whose it was) nor for another station's.
    std::optional<QByteArray> handle(const QByteArray &request);

    // The exception reply to `request` (a whole frame) with `code`: its
    // station byte, its function with the top bit set, the code, the CRC.
    static QByteArray refusal(const QByteArray &request, Exception code);

    // The station the controller answers besides 0; register 1 holds it, so
    // after a write to register 1 the controller answers at its new address.
    quint8 station() const;

    bool contains(quint16 reg) const;
    quint16 value(quint16 reg) const;

    // The probe ID registers (30 to 37) show what this bus gives at each
    // read that touches them. A new unit has the factory probe on it.
    SensorBus &sensorBus() { return m_bus; }

private:
    QByteArray execute(const QByteArray &pdu);
    QByteArray readHolding(const QByteArray &pdu);
    QByteArray writeSingle(const QByteArray &pdu);
    QByteArray writeMultiple(const QByteArray &pdu);

    QList<quint16> m_values;
    SensorBus m_bus;
};
