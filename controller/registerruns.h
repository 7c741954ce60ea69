#pragma once

#include <QList>
#include <QtGlobal>

// A block of consecutive registers, one request's worth.
struct RegisterRun
{
    quint16 first = 0;
    quint16 count = 0;
    bool operator==(const RegisterRun &) const = default;
};

// Cuts ascending register numbers into runs of consecutive registers of at
// most `longest` each. A run never spans a gap: the controller refuses a
// read that touches a register it does not have (exception 02), and a
// write must not touch a register that was not asked for.
QList<RegisterRun> registerRuns(const QList<quint16> &ascending, int longest);

// The run's registers one by one, for a block the controller would not
// take whole.
QList<RegisterRun> singleRegisters(const RegisterRun &run);
