#pragma once

#include "probeid.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <optional>

// What is wrong with a used slot of the ID table, worst first: a slot is
// given the first of these that applies.
enum class ProbeProblem : quint8 {
    None,
    Crc,       // the CRC fails: misread, mistyped
    Reversed,  // entered byte-reversed: the reverse is a good ID
    Duplicate, // the same probe is in another slot (reversed or not)
    Family,    // a good ID, of a family that is no temperature sensor
};

struct SlotCheck
{
    int slot = 0;
    ProbeId id;
    ProbeProblem problem = ProbeProblem::None;
    // The other slots that hold the same probe, ascending.
    QList<int> sameAs;

    // The family of the probe the slot means: a reversed entry's is at its end.
    QString family() const;
};

// The used slots (anything but all 00 or all FF) of the ID table in a
// register map, each with its problem; slots the map does not hold whole are
// left out.
QList<SlotCheck> checkIdTable(const QMap<quint16, quint16> &values);

// The ID table's slots held by a register map, by slot, empty slots included.
QMap<int, ProbeId> idTableSlots(const QMap<quint16, quint16> &values);

// The registers of the probe on the bus (30 to 37), and of the whole ID
// table (slots 0 to 50).
QList<quint16> busRegisters();
QList<quint16> idTableRegisters();
// The probe on the bus in a register map that holds registers 30 to 37.
ProbeId busProbe(const QMap<quint16, quint16> &values);

// The probe an ID stands for: a reversed entry's probe is its reverse.
ProbeId meantProbe(const ProbeId &id);

// The problem of one slot of the ID table in a register map, when the slot
// is used and has one.
std::optional<SlotCheck> slotProblem(int slot, const QMap<quint16, quint16> &values);
// A slot's value as a face writes it, with its problem after it when it has
// one: "EE 04 16 61 5A 7C FF 28（字节顺序颠倒）".
QString withSlotProblem(const QString &value, int slot, const QMap<quint16, quint16> &values);

// "crc", "reversed", "duplicate", "family": the same in every language.
QString probeProblemKey(ProbeProblem problem);
// The problem in the operator's words; empty for none.
QString probeProblemText(const SlotCheck &check);
// The same in a few words, for a narrow column: "CRC 不符", "同槽位 7".
QString probeProblemShortText(const SlotCheck &check);
