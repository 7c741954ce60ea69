#include "restorecommand.h"

#include "backup.h"
#include "backupfile.h"
#include "restorerow.h"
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
            m_console.error(tr("%1：%2；未发送任何请求").arg(m_options.files.first(), file.problem.message));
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
        m_console.progress(tr("站 %1：正在读取寄存器 %2/%3").arg(station).arg(done).arg(total));
        break;
    case RestoreResult::Writing:
        m_console.progress(tr("站 %1：正在写入并读回 %2/%3").arg(station).arg(done).arg(total));
        break;
    case RestoreResult::Verifying:
    case RestoreResult::Done:
        m_console.progress(tr("站 %1：正在读回 %2/%3").arg(station).arg(done).arg(total));
        break;
    }
}

QStringList RestoreCommand::problems()
{
    const RestoreResult &result = m_job->result();
    const int asked = m_options.station();
    QStringList sentences;
    if (result.stage == RestoreResult::Reading) {
        if (result.stop != LineStop::None)
            sentences << tr("%1；未写入任何值").arg(stopSentence(asked, result.stop, result.stoppedAt, result.stoppedTries));
        for (auto it = result.before.refused.begin(); it != result.before.refused.end(); ++it)
            sentences << tr("%1；未写入任何值").arg(refusalSentence(asked, it.key(), it.value()));
        return sentences;
    }
    for (const SettingDifference &difference : result.differences) {
        const RestoreRow row = restoreRow(result, difference);
        if (row.kind == RestoreRow::Refused || row.kind == RestoreRow::Differs)
            sentences << tr("%1，%2 设为 %3：%4")
                             .arg(place(result.station), settingLabel(difference.at),
                                  settingText(difference.at, result.target, ValueNotation::File), row.text);
    }
    if (result.stop == LineStop::Silent && result.baud != 0)
        sentences << tr("%1 改用 %2 波特后没有应答：它可能要断电重启后才用新的波特率，也可能仍以 %3 波特通信")
                         .arg(place(result.station))
                         .arg(result.baud)
                         .arg(m_options.baud);
    else if (result.stop != LineStop::None)
        sentences << stopSentence(result.station, result.stop, result.stoppedAt, result.stoppedTries);
    if (!result.baudError.isEmpty())
        sentences << tr("控制器已改用 %1 波特，但串口 %2 无法以此速率打开：%3")
                         .arg(settingText({findSetting(QStringLiteral("baud")), 0}, result.target, ValueNotation::File),
                              m_session.portText(), result.baudError);
    return sentences;
}

QString RestoreCommand::noDifferenceLine() const
{
    const int station = m_options.station();
    if (m_options.command == Command::Set) {
        const SettingAt at{m_options.setting, m_options.index};
        return tr("%1 的 %3 已是 %2").arg(place(station), settingText(at, m_target, ValueNotation::File), settingLabel(at));
    }
    return tr("%1 与 %2 相同：无需写入").arg(place(station), m_options.files.first());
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
                rows << QStringList{tr("参数"), tr("控制器"), tr("文件")};
            else
                rows << QStringList{tr("参数"), tr("原值"), tr("新值"), tr("已校验")};
            for (const SettingDifference &difference : result.differences) {
                QStringList row{settingLabel(difference.at), settingText(difference.at, result.before.values, ValueNotation::File),
                                settingText(difference.at, result.target, ValueNotation::File)};
                if (!m_options.dryRun)
                    row << restoreRow(result, difference).text;
                rows << row;
            }
            m_console.write(textTable(rows).toUtf8());
        }
    }

    const QStringList sentences = problems();
    for (const QString &sentence : sentences)
        m_console.error(sentence);
    if (!result.heldBack.isEmpty() && !m_options.dryRun)
        m_console.note(tr("通信地址或波特率与文件不同，未作改动；--include-address 会写入它们（最后写入）"));
    if (result.station != m_options.station())
        m_console.note(tr("控制器现在以站 %1 应答").arg(result.station));
    if (result.baud != 0 && result.baudError.isEmpty())
        m_console.note(tr("控制器现在以 %1 波特通信").arg(result.baud));
    const bool ok = m_options.dryRun ? result.stage == RestoreResult::Done && sentences.isEmpty()
                                     : result.succeeded() && sentences.isEmpty();
    done(ok ? ExitOk : ExitFailed);
}
