/*
 * Reads a design from bytes, choosing the JSON or CSV reader by the bytes' start, and rejects a
 * file that fails to parse or holds no values. The other functions split the design's registers
 * into identity registers, which a bus keeps per station, and the rest, which make the target.
 */
#include "design.h"

#include "backupfile.h"
#include "backupsheet.h"
#include "registers.h"
#include "settingtable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Design)
};

// A backup file is a JSON object; a sheet starts with a table's header row.
bool looksLikeJson(const QByteArray &bytes)
{
    // Only the first 64 bytes are looked at. A UTF-8 byte order mark is stripped before the
    // leading whitespace.
    QByteArray start = bytes.left(64);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    return start.trimmed().startsWith('{');
}

} // namespace

DesignRead readDesign(const QByteArray &bytes, const QString &name)
{
    DesignRead read;
    read.design.name = name;
    if (looksLikeJson(bytes)) {
        const BackupFileRead file = readPartialBackupJson(bytes);
        if (!file.ok())
            read.problem = file.problem.message;
        else
            read.design.values = file.backup.values;
    } else {
        const BackupSheetRead sheet = readPartialBackupCsv(bytes);
        if (!sheet.ok())
            read.problem = sheet.problem;
        else
            read.design.values = sheet.backup.values;
    }
    // A file that parses but gives no register counts as a problem too.
    if (read.ok() && read.design.values.isEmpty())
        read.problem = Text::tr("其中没有任何参数");
    // On any problem the values are emptied, so a partial read is never used as a design.
    if (!read.ok())
        read.design.values.clear();
    return read;
}

DesignRead loadDesign(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DesignRead read;
        read.problem = Text::tr("无法读取 %1：%2").arg(path, file.errorString());
        return read;
    }
    return readDesign(file.readAll(), path);
}

bool isIdentityRegister(quint16 reg, const DesignScope &scope)
{
    if (reg == Register::address || reg == Register::baud)
        return true;
    // The probe table runs from idTable for (lastIdSlot + 1) slots of idSlotRegisters each.
    const bool probeTable = reg >= Register::idTable
                            && reg < Register::idTable + (lastIdSlot + 1) * Register::idSlotRegisters;
    // Address and baud are identity registers in every scope. The probe table is one only when
    // includeProbes is false.
    return probeTable && !scope.includeProbes;
}

QMap<quint16, quint16> designTarget(const Design &design, const DesignScope &scope)
{
    QMap<quint16, quint16> target;
    for (auto it = design.values.begin(); it != design.values.end(); ++it)
        if (!isIdentityRegister(it.key(), scope))
            target.insert(it.key(), it.value());
    return target;
}

QList<QString> setAsideSettings(const Design &design, const DesignScope &scope)
{
    QList<QString> keys;
    for (auto it = design.values.begin(); it != design.values.end(); ++it) {
        if (!isIdentityRegister(it.key(), scope))
            continue;
        // Several registers of one setting map to one key. Keys come in register order, each once.
        const QString key = QString::fromLatin1(settingAt(it.key()).setting->key);
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}
