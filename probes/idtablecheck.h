#pragma once

#include "probeid.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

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

// The probe an ID stands for: a reversed entry's probe is its reverse.
ProbeId meantProbe(const ProbeId &id);

// "crc", "reversed", "duplicate", "family": the same in every language.
QString probeProblemKey(ProbeProblem problem);
// The problem in the operator's words; empty for none.
QString probeProblemText(const SlotCheck &check);
