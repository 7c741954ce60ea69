/*
 * Compares a backup file with a second file or with a live controller. start loads every named
 * file, stopping at the first it cannot read; with two files it compares at once, otherwise it
 * reads the station's backup registers and compares in controllerRead. compare writes JSON or a
 * table and ends with ExitOk for no difference and ExitDiffer otherwise.
 */
#include "diffcommand.h"

#include "backupfile.h"
#include "idtablecheck.h"
#include "settingdifference.h"
#include "texttable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A setting's value, and for an ID of the table its problem, if any.
QString valueText(const SettingAt &at, const QMap<quint16, quint16> &values)
{
    const QString text = settingText(at, values, ValueNotation::File);
    // Only an ID-table slot carries a problem next to its value.
    return at.setting->scope == SettingScope::IdSlot ? withSlotProblem(text, at.index, values) : text;
}

} // namespace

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
    // Two files: the second is compared under its own path, and no line is opened.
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
    // Clears the progress line before an error or the table is written.
    m_console.endProgress();
    const RegisterRead &read = m_reader->result();
    if (const QString failure = readFailure(read, m_options.station()); !failure.isEmpty()) {
        m_console.error(failure);
        done(ExitFailed);
        return;
    }
    // The controller's column is headed by its place, such as a station on a port.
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
            // A setting absent from a side becomes JSON null rather than a missing key.
            entry.insert(firstKey, settingValueOf(difference.at, m_first.values).value_or(QJsonValue()));
            entry.insert(secondKey, settingValueOf(difference.at, second).value_or(QJsonValue()));
            // An ID with a problem on either side is named: "problems": {"first": "crc"}.
            if (difference.at.setting->scope == SettingScope::IdSlot) {
                QJsonObject problems;
                if (const std::optional<SlotCheck> check = slotProblem(difference.at.index, m_first.values))
                    problems.insert(firstKey, probeProblemKey(check->problem));
                if (const std::optional<SlotCheck> check = slotProblem(difference.at.index, second))
                    problems.insert(secondKey, probeProblemKey(check->problem));
                if (!problems.isEmpty())
                    entry.insert(QStringLiteral("problems"), problems);
            }
            array.append(entry);
        }
        // The JSON array is written even when empty, as [], unlike the table.
        m_console.write(jsonText(QJsonDocument(array)));
    } else if (!differences.isEmpty()) {
        QList<QStringList> rows{{tr("参数"), m_options.files.first(), secondName}};
        for (const SettingDifference &difference : differences)
            rows << QStringList{settingLabel(difference.at), valueText(difference.at, m_first.values),
                                valueText(difference.at, second)};
        m_console.write(textTable(rows).toUtf8());
    }
    // Exit 0 when the sides match, 3 when they differ.
    done(differences.isEmpty() ? ExitOk : ExitDiffer);
}
