#include "exportcommand.h"

#include "backupfile.h"
#include "backupsheet.h"

#include <QDateTime>

void ExportCommand::start()
{
    if (!m_options.files.isEmpty()) {
        const BackupFileRead file = loadBackupFile(m_options.files.first());
        if (!file.ok()) {
            m_console.error(tr("%1：%2；未写入表格").arg(m_options.files.first(), file.problem.message));
            done(ExitFailed);
            return;
        }
        write(file.backup);
        return;
    }
    if (!openReader([this] { controllerRead(); })) {
        done(ExitFailed);
        return;
    }
    m_reader->start(quint8(m_options.station()), backupRegisters());
}

void ExportCommand::controllerRead()
{
    m_console.endProgress();
    const RegisterRead &read = m_reader->result();
    if (const QString failure = readFailure(read, m_options.station()); !failure.isEmpty()) {
        m_console.error(tr("%1；未写入表格").arg(failure));
        done(ExitFailed);
        return;
    }
    write({m_options.station(), QDateTime::currentDateTimeUtc(), read.values});
}

void ExportCommand::write(const Backup &backup)
{
    QString problem;
    const QByteArray csv = backupCsv(backup, &problem);
    if (csv.isEmpty()) {
        m_console.error(tr("%1；未写入表格").arg(problem));
        done(ExitFailed);
        return;
    }
    // Whole or not at all, as a backup file is saved.
    QString error;
    if (!saveBackupFile(m_options.output, csv, &error)) {
        m_console.error(error);
        done(ExitFailed);
        return;
    }
    m_console.note(tr("已保存 %1").arg(m_options.output));
    done(ExitOk);
}
