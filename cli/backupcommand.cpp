/*
 * Reads every backup register of each listed station in turn, turns each reading into backup JSON,
 * and writes it to standard output, to one file, or to one station-N.json per station in a folder.
 * openReader installs stationRead as the reader's completion callback. Control therefore loops
 * start → nextStation → reader → stationRead → nextStation until the list runs out. m_failed
 * remembers any station that failed, so the run still exits with failure when later stations
 * succeed.
 */
#include "backupcommand.h"

#include "backupfile.h"
#include "settingtable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

void BackupCommand::start()
{
    if (!openReader([this] { stationRead(); })) {
        done(ExitFailed);
        return;
    }
    nextStation();
}

void BackupCommand::nextStation()
{
    // m_next indexes m_options.stations and only grows, so each station is read once. Past the end
    // the run finishes, failing if any station failed.
    if (m_next >= m_options.stations.size()) {
        done(m_failed ? ExitFailed : ExitOk);
        return;
    }
    m_station = m_options.stations[m_next++];
    m_reader->start(quint8(m_station), backupRegisters());
}

QString BackupCommand::outputPath(int station) const
{
    const QString name = QStringLiteral("station-%1.json").arg(station);
    // With stations 1 and 4 and -o out, station 4 goes to out/station-4.json. With the single
    // station 1 and -o a.json, the path is a.json itself, unless a.json is an existing folder.
    if (m_options.stations.size() > 1 || QFileInfo(m_options.output).isDir())
        return QDir(m_options.output).filePath(name);
    return m_options.output;
}

void BackupCommand::stationRead()
{
    m_console.endProgress();
    const RegisterRead &read = m_reader->result();
    if (const QString failure = readFailure(read, m_station); !failure.isEmpty()) {
        m_console.error(tr("%1；未写入它的备份").arg(failure));
        m_failed = true;
        // Without the port, or asked to stop, there is no next station.
        if (read.stop == LineStop::Lost || read.stop == LineStop::Cancelled) {
            done(ExitFailed);
            return;
        }
        nextStation();
        return;
    }

    const Backup backup{m_station, QDateTime::currentDateTimeUtc(), read.values};
    QString problem;
    const QByteArray json = backupJson(backup, &problem);
    if (json.isEmpty()) {
        m_console.error(tr("%1：%2；未写入它的备份").arg(place(m_station), problem));
        m_failed = true;
        nextStation();
        return;
    }
    if (m_options.output.isEmpty()) {
        m_console.write(json);
        nextStation();
        return;
    }
    const QString path = outputPath(m_station);
    QString error;
    // The folder is made again for each station. If it cannot be made, the whole run ends, because
    // no later station's file could be saved either.
    if (m_options.stations.size() > 1 && !QDir().mkpath(m_options.output)) {
        m_console.error(tr("无法创建文件夹 %1").arg(m_options.output));
        done(ExitFailed);
        return;
    }
    if (!saveBackupFile(path, json, &error)) {
        m_console.error(error);
        m_failed = true;
    } else {
        m_console.note(tr("站 %1：已保存 %2").arg(m_station).arg(path));
    }
    nextStation();
}
