/*
 * Reads probe IDs out of a register map and judges the ID table. busRegisters() and
 * idTableRegisters() list what to read, and busProbe() and idTableSlots() decode the map into
 * ProbeIds. checkIdTable() gives each used slot its worst problem, which the key, text and
 * short-text functions put into words. slotProblem() and withSlotProblem() rerun the whole check
 * for one slot, so a face can mark a single value.
 */
#include "idtablecheck.h"

#include "settingtable.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

struct Text
{
    // The ProbeCheck translation context, without a QObject.
    Q_DECLARE_TR_FUNCTIONS(ProbeCheck)
};

QString slotList(const QList<int> &numbers)
{
    QStringList texts;
    for (const int slot : numbers)
        texts.append(QString::number(slot));
    // Joined with a translatable separator, e.g. "3、7".
    return texts.join(Text::tr("、"));
}

} // namespace

QList<quint16> busRegisters()
{
    QList<quint16> registers;
    // One register per ID byte, counting up from Register::probeId.
    for (int k = 0; k < idByteCount; ++k)
        registers.append(quint16(Register::probeId + k));
    return registers;
}

QList<quint16> idTableRegisters()
{
    QList<quint16> registers;
    // Covers slots 0 through lastIdSlot, Register::idSlotRegisters registers each, all contiguous
    // from Register::idTable.
    for (int i = 0; i < Register::idSlotRegisters * (lastIdSlot + 1); ++i)
        registers.append(quint16(Register::idTable + i));
    return registers;
}

ProbeId busProbe(const QMap<quint16, quint16> &values)
{
    QList<quint16> registers;
    // A register the map lacks reads as 0 through value().
    for (const quint16 reg : busRegisters())
        registers.append(values.value(reg));
    return probeIdFromRegisters(registers);
}

QMap<int, ProbeId> idTableSlots(const QMap<quint16, quint16> &values)
{
    QMap<int, ProbeId> table;
    for (int slot = firstIdSlot; slot <= lastIdSlot; ++slot) {
        // Addresses count from slot 0 at Register::idTable, whatever firstIdSlot is.
        const quint16 first = quint16(Register::idTable + Register::idSlotRegisters * slot);
        QList<quint16> registers;
        // Stops at the first register the map lacks, so a slot held only in part is dropped rather
        // than decoded from zeros.
        for (quint16 reg = first; reg < first + Register::idSlotRegisters && values.contains(reg); ++reg)
            registers.append(values.value(reg));
        if (registers.size() == Register::idSlotRegisters)
            table.insert(slot, probeIdFromRegisters(registers));
    }
    return table;
}

QString SlotCheck::family() const
{
    return probeFamilyText(meantProbe(id).family());
}

ProbeId meantProbe(const ProbeId &id)
{
    return probeIdState(id) == ProbeIdState::Reversed ? reversedProbeId(id) : id;
}

QList<SlotCheck> checkIdTable(const QMap<quint16, quint16> &values)
{
    QList<SlotCheck> checks;
    const QMap<int, ProbeId> table = idTableSlots(values);
    // Slots without a probe are dropped. The map's key order makes the checks ascend by slot, and
    // that order also keeps each sameAs ascending.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (isProbe(it.value()))
            checks.append({it.key(), it.value(), ProbeProblem::None, {}});

    for (SlotCheck &check : checks) {
        const ProbeId probe = meantProbe(check.id);
        // Compares meant probes, so an entry and its byte-reversed twin in another slot count as
        // one probe.
        for (const SlotCheck &other : std::as_const(checks))
            if (other.slot != check.slot && meantProbe(other.id) == probe)
                check.sameAs.append(other.slot);
        // The order sets the priority: Crc and Reversed win over Duplicate, and Family is judged
        // only for a slot with no duplicate.
        switch (probeIdState(check.id)) {
        case ProbeIdState::BadCrc:
            check.problem = ProbeProblem::Crc;
            break;
        case ProbeIdState::Reversed:
            check.problem = ProbeProblem::Reversed;
            break;
        case ProbeIdState::Good:
        case ProbeIdState::NoProbe:
            // e.g. slots 4 and 9 holding the same good ID both get Duplicate, with sameAs {9} and
            // {4}.
            if (!check.sameAs.isEmpty())
                check.problem = ProbeProblem::Duplicate;
            else if (!isTemperatureFamily(check.id.family()))
                check.problem = ProbeProblem::Family;
            break;
        }
    }
    return checks;
}

QString probeProblemKey(ProbeProblem problem)
{
    switch (problem) {
    case ProbeProblem::None: return {};
    case ProbeProblem::Crc: return QStringLiteral("crc");
    case ProbeProblem::Reversed: return QStringLiteral("reversed");
    case ProbeProblem::Duplicate: return QStringLiteral("duplicate");
    case ProbeProblem::Family: return QStringLiteral("family");
    }
    return {};
}

QString probeProblemText(const SlotCheck &check)
{
    switch (check.problem) {
    case ProbeProblem::None:
        return {};
    case ProbeProblem::Crc:
        return Text::tr("CRC 不符：误读或输错");
    case ProbeProblem::Reversed:
        // Shows the entry reversed, in bus order, for comparison with what the bus gives.
        return Text::tr("看似字节顺序颠倒：总线顺序为 %1").arg(probeIdText(reversedProbeId(check.id)));
    case ProbeProblem::Duplicate:
        return Text::tr("与槽位 %1 是同一个探头").arg(slotList(check.sameAs));
    case ProbeProblem::Family:
        return Text::tr("系列码 %1 不是温度探头").arg(probeFamilyText(check.id.family()));
    }
    return {};
}

QString probeProblemShortText(const SlotCheck &check)
{
    switch (check.problem) {
    case ProbeProblem::None:
        return {};
    case ProbeProblem::Crc:
        return Text::tr("CRC 不符");
    case ProbeProblem::Reversed:
        return Text::tr("字节顺序颠倒");
    case ProbeProblem::Duplicate:
        return Text::tr("同槽位 %1").arg(slotList(check.sameAs));
    case ProbeProblem::Family:
        return Text::tr("不是温度探头");
    }
    return {};
}

// Reruns the check over the whole table, so Duplicate is judged against every slot in the map, not
// this one alone.
std::optional<SlotCheck> slotProblem(int slot, const QMap<quint16, quint16> &values)
{
    for (const SlotCheck &check : checkIdTable(values))
        if (check.slot == slot && check.problem != ProbeProblem::None)
            return check;
    return std::nullopt;
}

QString withSlotProblem(const QString &value, int slot, const QMap<quint16, quint16> &values)
{
    const std::optional<SlotCheck> check = slotProblem(slot, values);
    // The value comes back unchanged when the slot is empty, held only in part, or has no problem.
    return check ? Text::tr("%1（%2）").arg(value, probeProblemShortText(*check)) : value;
}
