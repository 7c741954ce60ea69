#include "backupfile.h"

#include "backupkeys.h"

#include "settingvalue.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

#include <cmath>
#include <optional>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(BackupFile)
};

const QString formatName = QStringLiteral("qv27-backup");

namespace Key = BackupKey;

QString keyOf(const Setting &setting)
{
    return QString::fromLatin1(setting.key);
}


class Reader
{
public:
    // A partial file holds what it holds: only format and version must be there.
    explicit Reader(bool partial = false) : m_partial(partial) {}
    BackupFileRead read(const QByteArray &bytes);

private:
    bool fail(BackupFileProblem::Kind kind, const QString &key, const QString &message);
    bool knownKeys(const QJsonObject &object, const QStringList &keys, const QString &where);
    std::optional<QJsonValue> take(const QJsonObject &object, const QString &key, const QString &where);
    std::optional<int> wholeNumber(const QJsonObject &object, const QString &key, const QString &where, int min,
                                   int max, BackupFileProblem::Kind outside);
    bool readHeader(const QJsonObject &root);
    bool readStation(const QJsonObject &root);
    bool readSetting(const Setting &setting, int index, const QJsonObject &object, const QString &where);
    bool readDevice(const QJsonObject &root);
    bool readEntries(const QJsonObject &root, const QString &arrayKey, const QString &numberKey, SettingScope scope);

    const bool m_partial;
    BackupFileRead m_read;
};

bool Reader::fail(BackupFileProblem::Kind kind, const QString &key, const QString &message)
{
    m_read.problem = {kind, key, message};
    return false;
}

bool Reader::knownKeys(const QJsonObject &object, const QStringList &keys, const QString &where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!keys.contains(it.key()))
            return fail(BackupFileProblem::UnknownKey, it.key(),
                        where.isEmpty() ? Text::tr("%1 不是备份文件的键").arg(it.key())
                                        : Text::tr("%1：%2 不是备份文件的键").arg(where, it.key()));
    }
    return true;
}

std::optional<QJsonValue> Reader::take(const QJsonObject &object, const QString &key, const QString &where)
{
    if (!object.contains(key)) {
        fail(BackupFileProblem::MissingKey, key,
             where.isEmpty() ? Text::tr("缺少键 %1").arg(key) : Text::tr("%1：缺少键 %2").arg(where, key));
        return std::nullopt;
    }
    return object.value(key);
}

std::optional<int> Reader::wholeNumber(const QJsonObject &object, const QString &key, const QString &where, int min,
                                       int max, BackupFileProblem::Kind outside)
{
    const std::optional<QJsonValue> value = take(object, key, where);
    if (!value)
        return std::nullopt;
    const QString named = where.isEmpty() ? key : QStringLiteral("%1 %2").arg(where, key);
    if (!value->isDouble()) {
        fail(BackupFileProblem::WrongType, key, Text::tr("%1 须为 %2 到 %3 的整数").arg(named).arg(min).arg(max));
        return std::nullopt;
    }
    const double number = value->toDouble();
    if (number != std::floor(number) || number < min || number > max) {
        fail(outside, key, Text::tr("%1 为 %2，须为 %3 到 %4 的整数")
                               .arg(named, settingNumberText(value->toDouble()))
                               .arg(min)
                               .arg(max));
        return std::nullopt;
    }
    return int(number);
}

BackupFileRead Reader::read(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        fail(BackupFileProblem::NotJson, {},
             Text::tr("不是 JSON：%1（第 %2 字节）").arg(error.errorString()).arg(error.offset));
        return m_read;
    }
    if (!document.isObject()) {
        fail(BackupFileProblem::NotABackup, {}, Text::tr("不是 QV-27 参数备份：文件中没有 JSON 对象"));
        return m_read;
    }
    const QJsonObject root = document.object();
    if (readHeader(root) && readDevice(root)
        && readEntries(root, Key::channels, Key::channel, SettingScope::Channel)
        && readEntries(root, Key::idTable, Key::slot, SettingScope::IdSlot))
        return m_read;
    m_read.backup = {};
    return m_read;
}

bool Reader::readHeader(const QJsonObject &root)
{
    // Format and version first: another program's JSON is told as such, not
    // as a backup with keys missing.
    const std::optional<QJsonValue> format = take(root, Key::format, {});
    if (!format)
        return false;
    if (!format->isString())
        return fail(BackupFileProblem::NotABackup, Key::format, Text::tr("不是 QV-27 参数备份：format 不是文字"));
    if (format->toString() != formatName)
        return fail(BackupFileProblem::NotABackup, Key::format,
                    Text::tr("不是 QV-27 参数备份：format 为“%1”，不是“%2”").arg(format->toString(), formatName));
    const std::optional<QJsonValue> version = take(root, Key::version, {});
    if (!version)
        return false;
    if (!version->isDouble() || version->toDouble() != backupFileVersion)
        return fail(BackupFileProblem::Version, Key::version,
                    Text::tr("version %1 不是本程序能读的版本：本程序读 version %2")
                        .arg(version->isDouble() ? settingNumberText(version->toDouble()) : Text::tr("（不是数）"))
                        .arg(backupFileVersion));
    if (!knownKeys(root, {Key::format, Key::version, Key::saved, Key::station, Key::device, Key::channels, Key::idTable},
                   {}))
        return false;

    if (m_partial && !root.contains(Key::saved) && !root.contains(Key::station))
        return true;
    if (m_partial && !root.contains(Key::saved))
        return readStation(root);
    const std::optional<QJsonValue> saved = take(root, Key::saved, {});
    if (!saved)
        return false;
    const QDateTime when = readBackupSaved(saved->toString());
    if (!saved->isString() || !when.isValid())
        return fail(BackupFileProblem::WrongType, Key::saved,
                    Text::tr("saved 须为 ISO 8601 格式的日期时间，如 2026-12-13T10:46:00Z"));
    m_read.backup.saved = when;
    if (m_partial && !root.contains(Key::station))
        return true;
    return readStation(root);
}

bool Reader::readStation(const QJsonObject &root)
{
    const std::optional<int> station = wholeNumber(root, Key::station, {}, 0, 255, BackupFileProblem::OutOfRange);
    if (!station)
        return false;
    m_read.backup.station = *station;
    return true;
}

bool Reader::readSetting(const Setting &setting, int index, const QJsonObject &object, const QString &where)
{
    const QString key = backupEntryKey(setting);
    if (m_partial && !object.contains(key))
        return true;
    const std::optional<QJsonValue> value = take(object, key, where);
    if (!value)
        return false;
    const SettingEncoding encoded = encodeSetting(setting, *value);
    if (!encoded.ok())
        return fail(encoded.problem == SettingEncoding::WrongType ? BackupFileProblem::WrongType
                                                                  : BackupFileProblem::OutOfRange,
                    key,
                    Text::tr("%1：%2").arg(where.isEmpty() ? key : QStringLiteral("%1 %2").arg(where, key),
                                          encoded.message));
    const QList<quint16> regs = settingRegisters(setting, index);
    for (qsizetype i = 0; i < regs.size(); ++i)
        m_read.backup.values.insert(regs[i], encoded.registers[i]);
    return true;
}

bool Reader::readDevice(const QJsonObject &root)
{
    if (m_partial && !root.contains(Key::device))
        return true;
    const std::optional<QJsonValue> device = take(root, Key::device, {});
    if (!device)
        return false;
    if (!device->isObject())
        return fail(BackupFileProblem::WrongType, Key::device, Text::tr("device 须为由参数组成的对象"));
    const QJsonObject object = device->toObject();
    QStringList keys;
    for (const Setting *setting : settingsOf(SettingScope::Device))
        keys.append(keyOf(*setting));
    if (!knownKeys(object, keys, Key::device))
        return false;
    for (const Setting *setting : settingsOf(SettingScope::Device)) {
        if (!readSetting(*setting, 0, object, QString()))
            return false;
    }
    return true;
}

bool Reader::readEntries(const QJsonObject &root, const QString &arrayKey, const QString &numberKey,
                         SettingScope scope)
{
    const QList<const Setting *> settings = settingsOf(scope);
    const int first = firstIndex(*settings.first());
    const int last = lastIndex(*settings.first());
    const int count = last - first + 1;

    if (m_partial && !root.contains(arrayKey))
        return true;
    const std::optional<QJsonValue> value = take(root, arrayKey, {});
    if (!value)
        return false;
    if (!value->isArray())
        return fail(BackupFileProblem::WrongType, arrayKey, Text::tr("%1 须为 %2 项的列表").arg(arrayKey).arg(count));
    const QJsonArray entries = value->toArray();
    if (entries.size() != count && !(m_partial && entries.size() < count))
        return fail(BackupFileProblem::Count, arrayKey,
                    Text::tr("%1 有 %2 项：备份应有 %3 项，%4 为 %5 到 %6")
                        .arg(arrayKey)
                        .arg(entries.size())
                        .arg(count)
                        .arg(numberKey)
                        .arg(first)
                        .arg(last));

    QStringList keys{numberKey};
    for (const Setting *setting : settings)
        keys.append(backupEntryKey(*setting));
    QSet<int> seen;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString entry = Text::tr("%1 第 %2 项").arg(arrayKey).arg(i + 1);
        if (!entries[i].isObject())
            return fail(BackupFileProblem::WrongType, arrayKey, Text::tr("%1 须为对象").arg(entry));
        const QJsonObject object = entries[i].toObject();
        const std::optional<int> number = wholeNumber(object, numberKey, entry, first, last, BackupFileProblem::Numbering);
        if (!number)
            return false;
        if (seen.contains(*number))
            return fail(BackupFileProblem::Numbering, numberKey,
                        Text::tr("%1：%2 %3 出现了两次").arg(entry, numberKey).arg(*number));
        seen.insert(*number);
        const QString where = scope == SettingScope::Channel ? Text::tr("通道 %1").arg(*number)
                                                             : Text::tr("%1 槽位 %2").arg(arrayKey).arg(*number);
        if (!knownKeys(object, keys, where))
            return false;
        for (const Setting *setting : settings) {
            if (!readSetting(*setting, *number, object, where))
                return false;
        }
    }
    return true;
}

} // namespace

QString backupRefusal(const Backup &backup)
{
    for (const SettingAt &at : allSettings()) {
        if (backup.registersOf(at).size() != settingRegisters(*at.setting, at.index).size())
            return Text::tr("备份不完整：没有 %1").arg(settingLabel(at));
        if (!backup.valueOf(at))
            return Text::tr("%1 为 %2，超出范围 %3")
                .arg(settingLabel(at), settingText(at, backup.values, ValueNotation::File),
                     settingRangeText(*at.setting, ValueNotation::File));
    }
    return {};
}

QByteArray backupJson(const Backup &backup, QString *problem)
{
    if (const QString refusal = backupRefusal(backup); !refusal.isEmpty()) {
        if (problem)
            *problem = refusal;
        return {};
    }
    // Every value is there and in range: refused above otherwise.
    const auto valueOf = [&](const Setting &setting, int index) { return *backup.valueOf({&setting, index}); };
    QJsonObject device;
    for (const Setting *setting : settingsOf(SettingScope::Device))
        device.insert(keyOf(*setting), valueOf(*setting, 0));
    const auto entries = [&](SettingScope scope, const QString &numberKey) {
        const QList<const Setting *> settings = settingsOf(scope);
        QJsonArray array;
        for (int index = firstIndex(*settings.first()); index <= lastIndex(*settings.first()); ++index) {
            QJsonObject entry{{numberKey, index}};
            for (const Setting *setting : settings)
                entry.insert(backupEntryKey(*setting), valueOf(*setting, index));
            array.append(entry);
        }
        return array;
    };

    const QJsonObject root{
        {Key::format, formatName},
        {Key::version, backupFileVersion},
        {Key::saved, backupSavedText(backup.saved)},
        {Key::station, backup.station},
        {Key::device, device},
        {Key::channels, entries(SettingScope::Channel, Key::channel)},
        {Key::idTable, entries(SettingScope::IdSlot, Key::slot)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

BackupFileRead readBackupJson(const QByteArray &bytes)
{
    return Reader().read(bytes);
}

BackupFileRead readPartialBackupJson(const QByteArray &bytes)
{
    return Reader(true).read(bytes);
}

QString backupSavedText(const QDateTime &saved)
{
    return saved.toUTC().toString(saved.time().msec() ? Qt::ISODateWithMs : Qt::ISODate);
}

QDateTime readBackupSaved(const QString &text)
{
    const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    return when.isValid() ? when.toUTC() : QDateTime();
}

BackupFileRead loadBackupFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        BackupFileRead read;
        read.problem = {BackupFileProblem::Unreadable, {}, Text::tr("无法读取 %1：%2").arg(path, file.errorString())};
        return read;
    }
    return readBackupJson(file.readAll());
}

bool saveBackupFile(const QString &path, const QByteArray &json, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit())
        return true;
    if (error)
        *error = Text::tr("无法写入 %1：%2").arg(path, file.errorString());
    return false;
}
