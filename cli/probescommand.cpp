#include "probescommand.h"

#include "idtablecheck.h"
#include "registerreader.h"
#include "registers.h"
#include "settingtable.h"
#include "texttable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

void ProbesCommand::start()
{
    if (!openReader([this] { read(); })) {
        done(ExitFailed);
        return;
    }
    m_reader->start(quint8(m_options.station()), busRegisters() + idTableRegisters());
}

void ProbesCommand::read()
{
    m_console.endProgress();
    const RegisterRead &result = m_reader->result();
    if (const QString failure = readFailure(result, m_options.station()); !failure.isEmpty()) {
        m_console.error(failure);
        done(ExitFailed);
        return;
    }
    const ProbeId onBus = busProbe(result.values);
    const QList<SlotCheck> checks = checkIdTable(result.values);
    const bool anyProblem
        = std::any_of(checks.begin(), checks.end(), [](const SlotCheck &c) { return c.problem != ProbeProblem::None; });

    if (m_options.json) {
        QJsonArray used;
        for (const SlotCheck &check : checks) {
            QJsonArray sameAs;
            for (const int slot : check.sameAs)
                sameAs.append(slot);
            const QString problem = probeProblemKey(check.problem);
            used.append(QJsonObject{{QStringLiteral("slot"), check.slot},
                                     {QStringLiteral("id"), probeIdText(check.id)},
                                     {QStringLiteral("family"), check.family()},
                                     {QStringLiteral("problem"), problem.isEmpty() ? QJsonValue() : QJsonValue(problem)},
                                     {QStringLiteral("same_as"), sameAs}});
        }
        const QJsonObject object{{QStringLiteral("on_bus"), isProbe(onBus) ? QJsonValue(probeIdText(onBus)) : QJsonValue()},
                                 {QStringLiteral("slots"), used}};
        m_console.write(QJsonDocument(object).toJson());
    } else {
        m_console.print(isProbe(onBus) ? tr("总线上的探头：%1（%2）").arg(probeIdText(onBus), busProbeWords(onBus))
                                       : tr("总线上的探头：无"));
        if (checks.isEmpty()) {
            m_console.print(tr("ID 表是空的"));
        } else {
            QList<QStringList> rows{{tr("槽位"), tr("ID"), tr("系列"), tr("问题")}};
            for (const SlotCheck &check : checks)
                rows << QStringList{QString::number(check.slot), probeIdText(check.id),
                                    check.family(), probeProblemText(check)};
            m_console.write(textTable(rows).toUtf8());
        }
    }
    done(anyProblem ? ExitDiffer : ExitOk);
}

QString ProbesCommand::busProbeWords(const ProbeId &id) const
{
    switch (probeIdState(id)) {
    case ProbeIdState::Good:
        return probeFamilyText(id.family());
    case ProbeIdState::BadCrc:
    case ProbeIdState::Reversed:
        return tr("CRC 不符：误读");
    case ProbeIdState::NoProbe:
        break;
    }
    return {};
}
