#include "reportcommand.h"

#include "backupfile.h"
#include "design.h"
#include "reportpdf.h"
#include "settingtable.h"

#include <QDateTime>
#include <QFileInfo>

void ReportCommand::start()
{
    m_report.title = m_options.title;
    m_report.site = m_options.site;
    m_report.by = m_options.by;
    m_report.made = QDateTime::currentDateTime();
    if (!loadDesign()) {
        done(ExitFailed);
        return;
    }
    if (!m_options.files.isEmpty()) {
        for (const QString &path : m_options.files) {
            const BackupFileRead file = loadBackupFile(path);
            if (!file.ok()) {
                m_console.error(tr("%1：%2；未写出报告").arg(path, file.problem.message));
                done(ExitFailed);
                return;
            }
            m_report.sections.append({file.backup, tr("文件 %1").arg(QFileInfo(path).fileName()), m_design, m_designName});
        }
        write();
        return;
    }
    if (!openReader([this] { stationRead(); })) {
        done(ExitFailed);
        return;
    }
    nextStation();
}

bool ReportCommand::loadDesign()
{
    if (m_options.design.isEmpty())
        return true;
    const DesignRead read = ::loadDesign(m_options.design);
    if (!read.ok()) {
        m_console.error(tr("--against %1：%2；未写出报告").arg(m_options.design, read.problem));
        return false;
    }
    // Several controllers share the design but each keeps its own address,
    // baud rate and probes, as check compares them; one controller is
    // compared with all the design holds.
    const bool bus = (m_options.files.isEmpty() ? m_options.stations.size() : m_options.files.size()) > 1;
    m_design = Backup{0, {}, bus ? designTarget(read.design) : read.design.values};
    m_designName = QFileInfo(m_options.design).fileName();
    m_report.summary = bus;
    return true;
}

void ReportCommand::nextStation()
{
    if (m_next >= m_options.stations.size()) {
        write();
        return;
    }
    m_station = m_options.stations[m_next++];
    m_reader->start(quint8(m_station), backupRegisters());
}

void ReportCommand::stationRead()
{
    m_console.endProgress();
    const RegisterRead &read = m_reader->result();
    // A report that leaves out a controller asked for would pass for the whole installation.
    if (const QString failure = readFailure(read, m_station); !failure.isEmpty()) {
        m_console.error(tr("%1；未写出报告").arg(failure));
        done(ExitFailed);
        return;
    }
    m_report.sections.append({Backup{m_station, QDateTime::currentDateTimeUtc(), read.values}, place(m_station),
                              m_design, m_designName});
    nextStation();
}

void ReportCommand::write()
{
    QString error;
    if (!writeReportPdf(m_report, m_options.output, &error)) {
        m_console.error(tr("%1；未写出报告").arg(error));
        done(ExitFailed);
        return;
    }
    m_console.note(tr("已写出报告 %1").arg(m_options.output));
    done(ExitOk);
}
