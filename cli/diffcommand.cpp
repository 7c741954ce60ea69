#include "diffcommand.h"

#include "backupfile.h"
#include "settingdifference.h"
#include "texttable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void DiffCommand::start()
{
    QList<Backup> files;
    for (const QString &path : m_options.files) {
        const BackupFileRead file = loadBackupFile(path);
        if (!file.ok()) {
            m_console.error(tr("%1：%2").arg(path, file.problem.message));
            done(ExitFailed);
            return;
        }
        files.append(file.backup);
    }
    m_first = files.first();
    if (files.size() == 2) {
        compare(files[1].values, m_options.files[1]);
        return;
    }
    if (!openReader([this] { controllerRead(); })) {
        done(ExitFailed);
        return;
    }
    m_reader->start(quint8(m_options.station()), backupRegisters());
}

void DiffCommand::controllerRead()
{
    m_console.endProgress();
    const RegisterRead &read = m_reader->result();
    if (const QString failure = readFailure(read, m_options.station()); !failure.isEmpty()) {
        m_console.error(failure);
        done(ExitFailed);
        return;
    }
    compare(read.values, place(m_options.station()));
}

void DiffCommand::compare(const QMap<quint16, quint16> &second, const QString &secondName)
{
    const QList<SettingDifference> differences = settingDifferences(second, m_first.values);
    // The same keys whatever each side is, a file or a controller: the
    // sides in the order the command line names them.
    const QString firstKey = QStringLiteral("first");
    const QString secondKey = QStringLiteral("second");

    if (m_options.json) {
        QJsonArray array;
        for (const SettingDifference &difference : differences) {
            QJsonObject entry{{QStringLiteral("setting"), QString::fromLatin1(difference.at.setting->key)}};
            if (difference.at.setting->scope == SettingScope::Channel)
                entry.insert(QStringLiteral("channel"), difference.at.index);
            else if (difference.at.setting->scope == SettingScope::IdSlot)
                entry.insert(QStringLiteral("slot"), difference.at.index);
            entry.insert(firstKey, settingValueOf(difference.at, m_first.values).value_or(QJsonValue()));
            entry.insert(secondKey, settingValueOf(difference.at, second).value_or(QJsonValue()));
            array.append(entry);
        }
        m_console.write(jsonText(QJsonDocument(array)));
    } else if (!differences.isEmpty()) {
        QList<QStringList> rows{{tr("参数"), m_options.files.first(), secondName}};
        for (const SettingDifference &difference : differences)
            rows << QStringList{settingLabel(difference.at), settingText(difference.at, m_first.values, ValueNotation::File),
                                settingText(difference.at, second, ValueNotation::File)};
        m_console.write(textTable(rows).toUtf8());
    }
    done(differences.isEmpty() ? ExitOk : ExitDiffer);
}
