#include "backupfile.h"
#include "controllervalues.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const QString golden = QStringLiteral(QV27_TEST_DATA "/station-5.json");

Backup station5()
{
    return {5, QDateTime(QDate(2026, 12, 13), QTime(10, 46), Qt::UTC), nonFactoryValues(5)};
}

QByteArray goldenBytes()
{
    QFile file(golden);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(golden));
    return file.readAll();
}

// The golden file with one change made to its JSON.
QByteArray edited(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject root = QJsonDocument::fromJson(goldenBytes()).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// Changes entry i of the array under key.
std::function<void(QJsonObject &)> entry(const char *key, int i, const std::function<void(QJsonObject &)> &edit)
{
    return [=](QJsonObject &root) {
        QJsonArray array = root[QLatin1String(key)].toArray();
        QJsonObject object = array[i].toObject();
        edit(object);
        array[i] = object;
        root[QLatin1String(key)] = array;
    };
}

std::function<void(QJsonObject &)> set(const char *key, const QJsonValue &value)
{
    return [=](QJsonObject &object) { object[QLatin1String(key)] = value; };
}

std::function<void(QJsonObject &)> drop(const char *key)
{
    return [=](QJsonObject &object) { object.remove(QLatin1String(key)); };
}

std::function<void(QJsonObject &)> device(const std::function<void(QJsonObject &)> &edit)
{
    return [=](QJsonObject &root) {
        QJsonObject object = root[QStringLiteral("device")].toObject();
        edit(object);
        root[QStringLiteral("device")] = object;
    };
}

} // namespace

class TestBackupFile : public QObject
{
    Q_OBJECT

private slots:
    void writesTheFileByteForByte();
    void readsWhatItWrites_data();
    void readsWhatItWrites();
    void keepsNoValueOutsideItsRange();
    void refusesHostileFiles_data();
    void refusesHostileFiles();
    void savesWholeFiles();
};

void TestBackupFile::writesTheFileByteForByte()
{
    // The golden file was checked by hand against the register values of
    // controllervalues.h: channel 3's upper limit 303 is 30.3, its lower
    // limit -9 is -0.9, its correction -3 is -0.3; baud index 7 is 38400.
    QString problem;
    const QByteArray json = backupJson(station5(), &problem);
    QVERIFY2(!json.isEmpty(), qPrintable(problem));
    QCOMPARE(QString::fromUtf8(json), QString::fromUtf8(goldenBytes()));
}

void TestBackupFile::readsWhatItWrites_data()
{
    QTest::addColumn<Backup>("backup");

    Backup factory{1, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC), {}};
    ControllerModel model;
    factory.values = backupValues(model);
    QTest::newRow("factory controller, station 1") << factory;
    QTest::newRow("station 5, every value changed") << station5();
    Backup edges = station5();
    edges.station = 0;
    for (quint16 c = 1; c <= 50; ++c) {
        edges.values[100 + c] = 0x7FFF;
        edges.values[200 + c] = 0x8000;
        edges.values[500 + c] = c % 2 ? 0xFF80 : 0x007F;
    }
    edges.values[3] = 10;
    QTest::newRow("station 0, limits and corrections at their edges, 115200") << edges;
}

void TestBackupFile::readsWhatItWrites()
{
    QFETCH(Backup, backup);

    const BackupFileRead read = readBackupJson(backupJson(backup));
    QVERIFY2(read.ok(), qPrintable(read.problem.message));
    QCOMPARE(read.backup.station, backup.station);
    QCOMPARE(read.backup.saved, backup.saved);
    QCOMPARE(read.backup.values, backup.values);
    QVERIFY(read.backup.isComplete());
}

void TestBackupFile::keepsNoValueOutsideItsRange()
{
    Backup backup = station5();
    backup.values[503] = 200; // correction 20.0, past 12.7
    QString problem;
    QVERIFY(backupJson(backup, &problem).isEmpty());
    QVERIFY2(problem.contains(QStringLiteral("通道 3 correction")), qPrintable(problem));

    backup = station5();
    backup.values.remove(1407);
    QVERIFY(!backup.isComplete());
    QVERIFY(backupJson(backup, &problem).isEmpty());
    QVERIFY2(problem.contains(QStringLiteral("id_table 槽位 50")), qPrintable(problem));
}

void TestBackupFile::refusesHostileFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<BackupFileProblem::Kind>("kind");
    QTest::addColumn<QString>("key");   // the key the problem names
    QTest::addColumn<QString>("where"); // what the message must say

    using K = BackupFileProblem;
    const auto row = [](const char *tag, const QByteArray &file, K::Kind kind, const char *key, const char *where) {
        QTest::newRow(tag) << file << kind << QString::fromLatin1(key) << QString::fromUtf8(where);
    };
    const QByteArray good = goldenBytes();

    row("empty file", "", K::NotJson, "", "不是 JSON");
    row("cut off half way", good.left(good.size() / 2), K::NotJson, "", "不是 JSON");
    row("a comma too many", QByteArray(good).replace("\"format\"", ",\"format\""), K::NotJson, "", "不是 JSON");
    row("a list, not an object", "[1, 2, 3]", K::NotABackup, "", "不是 QV-27 参数备份");
    row("format missing", edited(drop("format")), K::MissingKey, "format", "format");
    row("format of another program", edited(set("format", QStringLiteral("qv28-backup"))), K::NotABackup, "format",
        "qv28-backup");
    row("format a number", edited(set("format", 1)), K::NotABackup, "format", "format");
    row("version 2", edited(set("version", 2)), K::Version, "version", "version 2");
    row("version \"1\"", edited(set("version", QStringLiteral("1"))), K::Version, "version", "version");
    row("a key of its own", edited(set("comment", QStringLiteral("spare unit"))), K::UnknownKey, "comment", "comment");
    row("saved missing", edited(drop("saved")), K::MissingKey, "saved", "saved");
    row("saved not a date", edited(set("saved", QStringLiteral("yesterday"))), K::WrongType, "saved", "saved");
    row("station 256", edited(set("station", 256)), K::OutOfRange, "station", "station");
    row("station 4.5", edited(set("station", 4.5)), K::OutOfRange, "station", "station");
    row("station \"5\"", edited(set("station", QStringLiteral("5"))), K::WrongType, "station", "station");
    row("device missing", edited(drop("device")), K::MissingKey, "device", "device");
    row("device a list", edited(set("device", QJsonArray())), K::WrongType, "device", "device");
    row("baud missing", edited(device(drop("baud"))), K::MissingKey, "baud", "baud");
    row("baud 14400, not one of the controller's", edited(device(set("baud", 14400))), K::OutOfRange, "baud", "baud");
    row("baud \"9600\"", edited(device(set("baud", QStringLiteral("9600")))), K::WrongType, "baud", "baud");
    row("channels 0", edited(device(set("channels", 0))), K::OutOfRange, "channels", "channels");
    row("relay_mode 1", edited(device(set("relay_mode", 1))), K::WrongType, "relay_mode", "relay_mode");
    row("relay_mode \"automatic\"", edited(device(set("relay_mode", QStringLiteral("automatic")))), K::OutOfRange,
        "relay_mode", "relay_mode");
    row("resolution 0.5", edited(device(set("resolution", 0.5))), K::OutOfRange, "resolution", "resolution");
    row("the probe's EEPROM, not a backup's", edited(device(set("eeprom", 10))), K::UnknownKey, "eeprom", "eeprom");
    row("channels not a list", edited(set("channels", QJsonObject())), K::WrongType, "channels", "channels");
    row("49 channels", edited([](QJsonObject &root) {
            QJsonArray channels = root[QStringLiteral("channels")].toArray();
            channels.removeLast();
            root[QStringLiteral("channels")] = channels;
        }),
        K::Count, "channels", "49");
    row("channel entry a number", edited([](QJsonObject &root) {
            QJsonArray channels = root[QStringLiteral("channels")].toArray();
            channels[4] = 5;
            root[QStringLiteral("channels")] = channels;
        }),
        K::WrongType, "channels", "channels 第 5 项");
    row("channel 7 twice", edited(entry("channels", 7, set("channel", 7))), K::Numbering, "channel", "channel 7");
    row("channel 0", edited(entry("channels", 0, set("channel", 0))), K::Numbering, "channel", "channels 第 1 项");
    row("channel 51", edited(entry("channels", 49, set("channel", 51))), K::Numbering, "channel", "channels 第 50 项");
    row("channel 2.5", edited(entry("channels", 1, set("channel", 2.5))), K::Numbering, "channel", "channels 第 2 项");
    row("channel number missing", edited(entry("channels", 1, drop("channel"))), K::MissingKey, "channel",
        "channels 第 2 项");
    row("channel 3 upper_limit 30.35, finer than tenths", edited(entry("channels", 2, set("upper_limit", 30.35))),
        K::OutOfRange, "upper_limit", "通道 3 upper_limit");
    row("channel 3 lower_limit -3276.9", edited(entry("channels", 2, set("lower_limit", -3276.9))), K::OutOfRange,
        "lower_limit", "通道 3 lower_limit");
    row("channel 3 correction 12.8", edited(entry("channels", 2, set("correction", 12.8))), K::OutOfRange,
        "correction", "通道 3 correction");
    row("channel 3 upper_delay 0", edited(entry("channels", 2, set("upper_delay", 0))), K::OutOfRange, "upper_delay",
        "通道 3 upper_delay");
    row("channel 3 upper_delay \"10\"", edited(entry("channels", 2, set("upper_delay", QStringLiteral("10")))),
        K::WrongType, "upper_delay", "通道 3 upper_delay");
    row("channel 3 lower_delay null", edited(entry("channels", 2, set("lower_delay", QJsonValue()))), K::WrongType,
        "lower_delay", "通道 3 lower_delay");
    row("channel 3 lower_delay missing", edited(entry("channels", 2, drop("lower_delay"))), K::MissingKey,
        "lower_delay", "通道 3");
    row("channel 3 with an alarm key", edited(entry("channels", 2, set("alarm", true))), K::UnknownKey, "alarm",
        "通道 3");
    row("id_table missing", edited(drop("id_table")), K::MissingKey, "id_table", "id_table");
    row("52 slots", edited([](QJsonObject &root) {
            QJsonArray idSlots = root[QStringLiteral("id_table")].toArray();
            idSlots.append(idSlots.last());
            root[QStringLiteral("id_table")] = idSlots;
        }),
        K::Count, "id_table", "52");
    row("slot 51", edited(entry("id_table", 50, set("slot", 51))), K::Numbering, "slot", "id_table 第 51 项");
    row("slot 3 id of 7 bytes", edited(entry("id_table", 3, set("id", QStringLiteral("28 FF 4C 60 91 16 03")))),
        K::OutOfRange, "id", "id_table 槽位 3 id");
    row("slot 3 id without spaces", edited(entry("id_table", 3, set("id", QStringLiteral("28FF4C609116039A")))),
        K::OutOfRange, "id", "id_table 槽位 3 id");
    row("slot 3 id a number", edited(entry("id_table", 3, set("id", 40))), K::WrongType, "id", "id_table 槽位 3 id");
    // The last value of the file is bad: nothing of the file may be taken.
    row("the very last id bad", edited(entry("id_table", 50, set("id", QStringLiteral("ZZ FF 4C 60 91 16 32 9A")))),
        K::OutOfRange, "id", "id_table 槽位 50 id");
}

void TestBackupFile::refusesHostileFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(BackupFileProblem::Kind, kind);
    QFETCH(QString, key);
    QFETCH(QString, where);

    const BackupFileRead read = readBackupJson(file);
    QVERIFY(!read.ok());
    QCOMPARE(read.problem.kind, kind);
    QCOMPARE(read.problem.key, key);
    QVERIFY2(read.problem.message.contains(where), qPrintable(read.problem.message));
    QVERIFY(read.backup.values.isEmpty());
}

void TestBackupFile::savesWholeFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("station-5.json"));
    const QByteArray json = backupJson(station5());
    QString error;
    QVERIFY2(saveBackupFile(path, json, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), json);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("station-5.json")});

    const QString nowhere = dir.filePath(QStringLiteral("no such folder/station-5.json"));
    QVERIFY(!saveBackupFile(nowhere, json, &error));
    QVERIFY2(error.contains(nowhere), qPrintable(error));

    const BackupFileRead missing = loadBackupFile(nowhere);
    QCOMPARE(missing.problem.kind, BackupFileProblem::Unreadable);
    QVERIFY2(missing.problem.message.contains(nowhere), qPrintable(missing.problem.message));
}

QTEST_GUILESS_MAIN(TestBackupFile)
#include "tst_backupfile.moc"
