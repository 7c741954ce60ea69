#include "importcommand.h"

#include "backupfile.h"
#include "backupsheet.h"

#include <QFile>

#include <optional>

void ImportCommand::start()
{
    const QString path = m_options.files.first();
    std::optional<Backup> base;
    if (!m_options.base.isEmpty()) {
        const BackupFileRead file = loadBackupFile(m_options.base);
        if (!file.ok()) {
            m_console.error(tr("--base %1：%2；未写入备份").arg(m_options.base, file.problem.message));
            done(ExitFailed);
            return;
        }
        base = file.backup;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_console.error(tr("无法读取 %1：%2").arg(path, file.errorString()));
        done(ExitFailed);
        return;
    }
    const BackupSheetRead sheet = readBackupCsv(file.readAll(), base ? &*base : nullptr, m_options.savedZone);
    if (!sheet.ok()) {
        m_console.error(tr("%1：%2；未写入备份").arg(path, sheet.problem));
        done(ExitFailed);
        return;
    }
    // Warnings, not refusals: what the sheet says is what is written.
    for (const QString &note : sheet.notes)
        m_console.warning(tr("%1：%2").arg(path, note));
    QString problem;
    const QByteArray json = backupJson(sheet.backup, &problem);
    if (json.isEmpty()) {
        m_console.error(tr("%1：%2；未写入备份").arg(path, problem));
        done(ExitFailed);
        return;
    }
    QString error;
    if (!saveBackupFile(m_options.output, json, &error)) {
        m_console.error(error);
        done(ExitFailed);
        return;
    }
    m_console.note(tr("已保存 %1").arg(m_options.output));
    done(ExitOk);
}
