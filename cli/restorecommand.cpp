#include "restorecommand.h"

#include "backup.h"
#include "backupfile.h"
#include "settingvalue.h"
#include "texttable.h"

#include <algorithm>

void RestoreCommand::start()
{
    const bool isSet = m_options.command == Command::Set;
    if (isSet) {
        const QList<quint16> regs = settingRegisters(*m_options.setting, m_options.index);
        for (qsizetype i = 0; i < regs.size(); ++i)
            m_target.insert(regs[i], m_options.valueRegisters[i]);
    } else {
        // The whole file is checked before the port is even opened.
        const BackupFileRead file = loadBackupFile(m_options.files.first());
        if (!file.ok()) {
            m_console.error(tr("%1: %2; nothing was sent").arg(m_options.files.first(), file.problem.message));
            done(ExitFailed);
            return;
        }
        m_target = file.backup.values;
    }
    if (!openLine()) {
        done(ExitFailed);
        return;
    }

    RestoreOptions options;
    options.dryRun = m_options.dryRun;
    // Asked for by name, the address or baud rate of set is meant.
    options.includeAddress = m_options.includeAddress || isSet;
    options.switchBaud = [this](qint32 baud, QString *error) {
        const bool reopened = m_session.reopen(baud);
        *error = m_session.error();
        return reopened;
    };
    m_job = std::make_unique<RestoreJob>(m_session.transaction(), timing());
    connect(m_job.get(), &RestoreJob::progress, this, &RestoreCommand::showProgress);
    connect(m_job.get(), &RestoreJob::finished, this, &RestoreCommand::restored);
    m_job->start(quint8(m_options.station()), m_target, options);
}

void RestoreCommand::cancel()
{
    if (m_job)
        m_job->cancel();
}

void RestoreCommand::showProgress(RestoreResult::Stage stage, int done, int total)
{
    const int station = m_job->result().station;
    switch (stage) {
    case RestoreResult::Reading:
        m_console.progress(tr("station %1: reading %2/%3 registers").arg(station).arg(done).arg(total));
        break;
    case RestoreResult::Writing:
        m_console.progress(tr("station %1: writing and reading back %2/%3").arg(station).arg(done).arg(total));
        break;
    case RestoreResult::Verifying:
    case RestoreResult::Done:
        m_console.progress(tr("station %1: reading back %2/%3").arg(station).arg(done).arg(total));
        break;
    }
}

RestoreCommand::RowStatus RestoreCommand::status(const SettingDifference &difference) const
{
    const RestoreResult &result = m_job->result();
    const RegisterWrite &write = result.write;
    const bool heldBack = std::any_of(result.heldBack.begin(), result.heldBack.end(),
                                      [&](const SettingDifference &d) { return d.at == difference.at; });
    if (heldBack)
        return {RowStatus::HeldBack, tr("no: needs --include-address")};
    const QList<quint16> &regs = difference.registers;
    for (quint16 reg : regs)
        if (write.refused.contains(reg))
            return {RowStatus::Refused,
                    tr("no: refused (exception %1)").arg(write.refused.value(reg), 2, 10, QLatin1Char('0'))};
    if (std::all_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.verified(reg); }))
        return {RowStatus::Verified, tr("yes")};
    if (std::any_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.unanswered.contains(reg); }))
        return {RowStatus::Unanswered, tr("unknown: sent, no reply")};
    if (!std::all_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.written.contains(reg); }))
        return {RowStatus::NotWritten, tr("not written")};
    if (std::all_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.readBack.contains(reg); })) {
        QMap<quint16, quint16> now = result.before.values;
        for (quint16 reg : regs)
            now.insert(reg, write.readBack.value(reg));
        return {RowStatus::Differs, tr("no: reads %1").arg(settingText(difference.at, now))};
    }
    return {RowStatus::NotReadBack, tr("written, not read back")};
}

QStringList RestoreCommand::problems() const
{
    const RestoreResult &result = m_job->result();
    const int asked = m_options.station();
    QStringList sentences;
    if (result.stage == RestoreResult::Reading) {
        if (result.stop != LineStop::None)
            sentences << tr("%1; nothing was written").arg(stopSentence(asked, result.stop, result.stoppedAt));
        for (auto it = result.before.refused.begin(); it != result.before.refused.end(); ++it)
            sentences << tr("%1 refused to read %2 (exception %3); nothing was written")
                             .arg(place(asked), registerName(it.key()))
                             .arg(it.value(), 2, 10, QLatin1Char('0'));
        return sentences;
    }
    for (const SettingDifference &difference : result.differences) {
        const RowStatus row = status(difference);
        if (row.kind == RowStatus::Refused || row.kind == RowStatus::Differs)
            sentences << tr("%1, %2 set to %3: %4")
                             .arg(place(result.station), settingLabel(difference.at),
                                  settingText(difference.at, result.target), row.text);
    }
    if (result.stop == LineStop::Silent && result.baud != 0)
        sentences << tr("%1 did not answer at %2 baud after taking that rate; it may use it only after a "
                        "power cycle, or still talk at %3 baud")
                         .arg(place(result.station))
                         .arg(result.baud)
                         .arg(m_options.baud);
    else if (result.stop != LineStop::None)
        sentences << stopSentence(result.station, result.stop, result.stoppedAt);
    if (!result.baudError.isEmpty())
        sentences << tr("the controller now talks at %1 baud, but port %2 cannot be opened at that rate: %3")
                         .arg(settingText({findSetting(QStringLiteral("baud")), 0}, result.target),
                              m_session.portText(), result.baudError);
    return sentences;
}

QString RestoreCommand::noDifferenceLine() const
{
    const int station = m_options.station();
    if (m_options.command == Command::Set) {
        const SettingAt at{m_options.setting, m_options.index};
        return tr("%1 already holds %2 in %3").arg(place(station), settingText(at, m_target), settingLabel(at));
    }
    return tr("%1 matches %2: nothing to write").arg(place(station), m_options.files.first());
}

void RestoreCommand::restored()
{
    m_console.endProgress();
    const RestoreResult &result = m_job->result();
    if (result.stage != RestoreResult::Reading) {
        if (result.differences.isEmpty()) {
            m_console.print(noDifferenceLine());
        } else {
            QList<QStringList> rows;
            if (m_options.dryRun)
                rows << QStringList{tr("setting"), tr("controller"), tr("file")};
            else
                rows << QStringList{tr("setting"), tr("old"), tr("new"), tr("verified")};
            for (const SettingDifference &difference : result.differences) {
                QStringList row{settingLabel(difference.at), settingText(difference.at, result.before.values),
                                settingText(difference.at, result.target)};
                if (!m_options.dryRun)
                    row << status(difference).text;
                rows << row;
            }
            m_console.write(textTable(rows).toUtf8());
        }
    }

    const QStringList sentences = problems();
    for (const QString &sentence : sentences)
        m_console.error(sentence);
    if (!result.heldBack.isEmpty() && !m_options.dryRun)
        m_console.note(tr("the address or baud rate differs from the file and was left as it is; "
                          "--include-address writes them, last"));
    if (result.station != m_options.station())
        m_console.note(tr("the controller now answers at station %1").arg(result.station));
    if (result.baud != 0 && result.baudError.isEmpty())
        m_console.note(tr("the controller now talks at %1 baud").arg(result.baud));
    const bool ok = m_options.dryRun ? result.stage == RestoreResult::Done && sentences.isEmpty()
                                     : result.succeeded() && sentences.isEmpty();
    done(ok ? ExitOk : ExitFailed);
}
