#include "backupfile.h"
#include "backupsheet.h"
#include "controllervalues.h"
#include "csvrecords.h"
#include "sheettime.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <ctime>

namespace {

const QString golden = QStringLiteral(QV27_TEST_DATA "/station-5.json");

QByteArray goldenBytes()
{
    QFile file(golden);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(golden));
    return file.readAll();
}

Backup station5()
{
    return {5, QDateTime(QDate(2026, 12, 13), QTime(10, 46), Qt::UTC), nonFactoryValues(5)};
}

QByteArray goldenSheet()
{
    return backupCsv(station5());
}

// The golden sheet with one line replaced, or taken out, as a designer
// would edit it.
QByteArray goldenSheetWith(const QByteArray &line, const QByteArray &replacement)
{
    const QByteArray sheet = goldenSheet();
    const QByteArray whole = "\n" + line + "\r\n";
    if (!sheet.contains(whole))
        qFatal("the golden sheet has no line %s", line.constData());
    return QByteArray(sheet).replace(whole, replacement.isEmpty() ? "\n" : "\n" + replacement + "\r\n");
}

// Every row of the sheet's tables cut to its first `columns` cells.
QByteArray goldenSheetCut(int columns)
{
    QByteArray cut;
    for (const QByteArray &line : goldenSheet().split('\n'))
        cut += line.trimmed().split(',').mid(0, columns).join(',') + "\r\n";
    return cut;
}

} // namespace

class TestBackupSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void goldenFileThroughTheSheetIsTheSameFile();
    void writesTheLayoutASpreadsheetOpens();
    void readsWhatItWrites_data();
    void readsWhatItWrites();
    void readsSheetsAsSpreadsheetsSaveThem_data();
    void readsSheetsAsSpreadsheetsSaveThem();
    void readsAWholeSemicolonSheet();
    void refusesBadCells_data();
    void refusesBadCells();
    void refusesToWriteWhatNoBackupHolds();
    void recordsKeepTheirFields_data();
    void recordsKeepTheirFields();
    void savedSurvivesASpreadsheet_data();
    void savedSurvivesASpreadsheet();
    void readsWhatWasMeant_data();
    void readsWhatWasMeant();
    void warnsOfLimitsOutOfOrder();
};

void TestBackupSheet::initTestCase()
{
    // Eight hours from UTC, as the sheet's first user was: a time read as
    // local would move.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
}

void TestBackupSheet::goldenFileThroughTheSheetIsTheSameFile()
{
    const BackupFileRead file = readBackupJson(goldenBytes());
    QVERIFY2(file.ok(), qPrintable(file.problem.message));
    QString problem;
    const QByteArray csv = backupCsv(file.backup, &problem);
    QVERIFY2(!csv.isEmpty(), qPrintable(problem));
    const BackupSheetRead sheet = readBackupCsv(csv);
    QVERIFY2(sheet.ok(), qPrintable(sheet.problem));
    QCOMPARE(QString::fromUtf8(backupJson(sheet.backup)), QString::fromUtf8(goldenBytes()));
}

void TestBackupSheet::writesTheLayoutASpreadsheetOpens()
{
    const QByteArray csv = goldenSheet();
    QVERIFY(csv.startsWith("\xEF\xBB\xBF" "key,value\r\nstation,5\r\nsaved,2026-12-13 10:46:00 UTC\r\naddress,5\r\n"
                           "update_time,25\r\nbaud,38400\r\nchannels,12\r\nrelay_mode,manual\r\nresolution,0.1\r\n"
                           "conversion,time-shared\r\ndisplay,off\r\n\r\n"
                           "channel,upper_limit,lower_limit,upper_delay,lower_delay,correction\r\n"
                           "1,30.1,-0.3,1,254,-0.1\r\n"));
    QVERIFY(csv.contains("\r\n50,35,-15,50,205,5\r\n\r\nslot,id\r\n0,28 FF 4C 60 91 16 00 9A\r\n"));
    QVERIFY(csv.endsWith("\r\n50,28 FF 4C 60 91 16 32 9A\r\n"));
    // Every line ends in CRLF: 11 device rows, 51 of channels, 52 of slots, 2 empty.
    QCOMPARE(csv.count("\r\n"), 116);
    QCOMPARE(csv.count('\n'), 116);
}

void TestBackupSheet::readsWhatItWrites_data()
{
    QTest::addColumn<Backup>("backup");

    Backup factory{1, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC), {}};
    ControllerModel model;
    factory.values = backupValues(model);
    QTest::newRow("factory controller, saved with milliseconds") << factory;
    Backup edges = station5();
    edges.station = 0;
    for (quint16 c = 1; c <= 50; ++c) {
        edges.values[100 + c] = 0x7FFF;
        edges.values[200 + c] = 0x8000;
        edges.values[500 + c] = c % 2 ? 0xFF80 : 0x007F;
    }
    edges.values[3] = 10;
    edges.values[8] = 1;
    QTest::newRow("station 0, limits and corrections at their edges, 115200, 0.0625") << edges;
}

void TestBackupSheet::readsWhatItWrites()
{
    QFETCH(Backup, backup);

    const BackupSheetRead read = readBackupCsv(backupCsv(backup));
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.backup.station, backup.station);
    QCOMPARE(read.backup.saved, backup.saved);
    QCOMPARE(read.backup.values, backup.values);
}

void TestBackupSheet::readsSheetsAsSpreadsheetsSaveThem_data()
{
    // Each sheet makes the same edits over station 5: station 7, 9600 baud,
    // channel 3 at 37.5 / -10 / 5 s / 6 s / -1.5, slot 2 another probe.
    QTest::addColumn<QByteArray>("sheet");

    QTest::newRow("LibreOffice: comma, BOM, CRLF, rows padded to the widest")
        << QByteArray("\xEF\xBB\xBF" "key,value,,,,\r\nstation,7,,,,\r\nbaud,9600,,,,\r\n,,,,,\r\n"
                      "channel,upper_limit,lower_limit,upper_delay,lower_delay,correction\r\n"
                      "3,37.5,-10,5,6,-1.5\r\n,,,,,\r\nslot,id,,,,\r\n2,28 FF 4C 60 91 16 AB 9A,,,,\r\n");
    QTest::newRow("German LibreOffice: semicolon, no BOM, CRLF, decimal commas")
        << QByteArray("key;value\r\nstation;7\r\nbaud;9600\r\n\r\n"
                      "channel;upper_limit;lower_limit;upper_delay;lower_delay;correction\r\n"
                      "3;37,5;-10;5;6;-1,5\r\n\r\nslot;id\r\n2;28 FF 4C 60 91 16 AB 9A\r\n");
    QTest::newRow("text cells quoted, a quoted decimal comma")
        << QByteArray("\"key\";\"value\"\r\n\"station\";7\r\n\"baud\";9600\r\n;\r\n"
                      "\"channel\";\"upper_limit\";\"lower_limit\";\"upper_delay\";\"lower_delay\";\"correction\"\r\n"
                      "3;\"37,5\";-10;5;6;\"-1,5\"\r\n;\r\n\"slot\";\"id\"\r\n2;\"28 FF 4C 60 91 16 AB 9A\"\r\n");
    QTest::newRow("LF, tables in another order, columns in another order, spaces around values")
        << QByteArray("slot,id\n2, 28 FF 4C 60 91 16 ab 9a \n\n"
                      "channel,correction,lower_delay,upper_delay,lower_limit,upper_limit\n3,-1.5,6,5,-10,37.5\n\n"
                      "key,value\nbaud,9600\nstation,7");
}

void TestBackupSheet::readsSheetsAsSpreadsheetsSaveThem()
{
    QFETCH(QByteArray, sheet);

    const Backup base = station5();
    Backup expected = base;
    expected.station = 7;
    expected.values[3] = 5; // 9600
    expected.values[103] = 375;
    expected.values[203] = quint16(-100);
    expected.values[303] = 5;
    expected.values[403] = 6;
    expected.values[503] = quint16(-15);
    expected.values[1000 + 8 * 2 + 6] = 0xAB;

    const BackupSheetRead read = readBackupCsv(sheet, &base);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.backup.station, expected.station);
    QCOMPARE(read.backup.saved, base.saved);
    QCOMPARE(read.backup.values, expected.values);

    // Without the base, what the sheet leaves out is named.
    const BackupSheetRead alone = readBackupCsv(sheet);
    QVERIFY(!alone.ok());
    QVERIFY2(alone.problem.contains(QStringLiteral("saved")), qPrintable(alone.problem));
    QVERIFY(alone.backup.values.isEmpty());
}

void TestBackupSheet::readsAWholeSemicolonSheet()
{
    // The golden sheet as a German spreadsheet saves it: no base needed.
    const QByteArray german = goldenSheet().mid(3).replace(',', ';').replace('.', ',');
    QVERIFY(german.contains("\r\n3;30,3;-0,9;3;252;-0,3\r\n"));
    const BackupSheetRead read = readBackupCsv(german);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(QString::fromUtf8(backupJson(read.backup)), QString::fromUtf8(goldenBytes()));
}

void TestBackupSheet::refusesBadCells_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("problem"); // the start of the problem: row and column, then what is wrong
    QTest::addColumn<bool>("absent");     // something left out, which a base fills in

    // Rows of the golden sheet: 6 baud, 11 display, 13 the channel header,
    // 13 + c channel c, 65 the slot header, 66 + n slot n.
    const auto row = [](const char *tag, const QByteArray &sheet, const char *problem, bool absent = false) {
        QTest::newRow(tag) << sheet << QString::fromUtf8(problem) << absent;
    };
    row("baud 14400", goldenSheetWith("baud,38400", "baud,14400"), "第 6 行 baud 列（B）：不能为 14400，可取 300、");
    row("relay_mode automatic", goldenSheetWith("relay_mode,manual", "relay_mode,automatic"),
        "第 8 行 relay_mode 列（B）：不能为 \"automatic\"，可取 auto 或 manual");
    row("station 256", goldenSheetWith("station,5", "station,256"), "第 2 行 station 列（B）：“256”不是站地址");
    row("saved yesterday", goldenSheetWith("saved,2026-12-13 10:46:00 UTC", "saved,yesterday"),
        "第 3 行 saved 列（B）：“yesterday”不是 ISO 8601");
    row("channel 3 correction 20", goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,30.3,-0.9,3,252,20"),
        "第 16 行 correction 列（F）：不能为 20，可取 -12.8 到 12.7");
    row("channel 3 upper_delay 0", goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,30.3,-0.9,0,252,-0.3"),
        "第 16 行 upper_delay 列（D）：不能为 0，可取 1 到 255");
    row("channel 3 upper_limit 30.35, finer than tenths",
        goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,30.35,-0.9,3,252,-0.3"), "第 16 行 upper_limit 列（B）：不能为 30.35");
    row("channel 3 lower_limit a word", goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,30.3,cold,3,252,-0.3"),
        "第 16 行 lower_limit 列（C）：“cold”不是数");
    row("channel 3 lower_limit 1,250 in a comma sheet, quoted",
        goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,30.3,\"1,250\",3,252,-0.3"), "第 16 行 lower_limit 列（C）：“1,250”不是数");
    row("channel 3 row cut short", goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,30.3,-0.9"),
        "第 16 行 upper_delay 列（D）：没有值，可取 1 到 255");
    row("slot 5 id of 3 bytes", goldenSheetWith("5,28 FF 4C 60 91 16 05 9A", "5,28 FF 4C"),
        "第 71 行 id 列（B）：不能为 \"28 FF 4C\"");
    row("a key no backup has", goldenSheetWith("display,off", "displya,off"),
        "第 11 行 key 列（A）：displya 不是 key,value 表的键");
    row("a key quoted with quotes in it", goldenSheetWith("display,off", "\"say \"\"off\"\"\",off"),
        "第 11 行 key 列（A）：say \"off\" 不是 key,value 表的键");
    row("the probe's EEPROM, no setting of a backup", goldenSheetWith("display,off", "eeprom,10"),
        "第 11 行 key 列（A）：eeprom 不是");
    row("baud twice", goldenSheetWith("display,off", "display,off\r\nbaud,9600"), "第 12 行 key 列（A）：baud 已在第 6 行");
    row("channel 3 twice", goldenSheetWith("7,30.7,-2.1,7,248,-0.7", "3,30.7,-2.1,7,248,-0.7"),
        "第 20 行 channel 列（A）：通道 3 已在第 16 行");
    row("channel 51", goldenSheetWith("7,30.7,-2.1,7,248,-0.7", "51,30.7,-2.1,7,248,-0.7"),
        "第 20 行 channel 列（A）：“51”不是通道号，可取 1 到 50");
    row("channel 0", goldenSheetWith("1,30.1,-0.3,1,254,-0.1", "0,30.1,-0.3,1,254,-0.1"),
        "第 14 行 channel 列（A）：“0”不是通道号");
    row("channel 2.5", goldenSheetWith("2,30.2,-0.6,2,253,0.2", "2.5,30.2,-0.6,2,253,0.2"),
        "第 15 行 channel 列（A）：“2.5”不是通道号");
    row("channel 17 missing", goldenSheetWith("17,31.7,-5.1,17,238,-1.7", ""), "通道表缺少通道 17", true);
    row("slot 51", goldenSheetWith("50,28 FF 4C 60 91 16 32 9A", "51,28 FF 4C 60 91 16 32 9A"),
        "第 116 行 slot 列（A）：“51”不是槽位，可取 0 到 50");
    row("slot 0 twice", goldenSheetWith("1,28 FF 4C 60 91 16 01 9A", "0,28 FF 4C 60 91 16 01 9A"),
        "第 67 行 slot 列（A）：槽位 0 已在第 66 行");
    row("a header with a typo",
        goldenSheetWith("channel,upper_limit,lower_limit,upper_delay,lower_delay,correction",
                        "channel,upper_limt,lower_limit,upper_delay,lower_delay,correction"),
        "第 13 行 B 列：表头“upper_limt”不是 channel 表的列");
    row("a header column twice",
        goldenSheetWith("channel,upper_limit,lower_limit,upper_delay,lower_delay,correction",
                        "channel,upper_limit,lower_limit,upper_delay,lower_delay,upper_limit"),
        "第 13 行 F 列：表头 upper_limit 已在 B 列");
    row("a note beside the table", goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,30.3,-0.9,3,252,-0.3,,spare probe"),
        "第 16 行 H 列：“spare probe”在表头之外");
    row("a title above the tables", "Station 5\r\n" + goldenSheet().mid(3), "第 1 行 A 列：“Station 5”不在任何表中");
    row("the correction column left out", goldenSheetCut(5), "第 14 行（通道 1）缺少 correction 列", true);
    row("a quote never closed", goldenSheetWith("display,off", "display,\"off"), "第 11 行：引号没有配对");
    row("not UTF-8", goldenSheetWith("display,off", "display,\xB9\xD8"), "不是 UTF-8 文本");
    row("empty", "\xEF\xBB\xBF\r\n,,\r\n", "表格是空的");
}

void TestBackupSheet::refusesBadCells()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, problem);
    QFETCH(bool, absent);

    const BackupSheetRead read = readBackupCsv(sheet);
    QVERIFY(!read.ok());
    QVERIFY2(read.problem.startsWith(problem), qPrintable(read.problem));
    QVERIFY(read.backup.values.isEmpty());

    // A bad cell is refused over a base too; what is left out comes from it.
    const Backup base = station5();
    const BackupSheetRead over = readBackupCsv(sheet, &base);
    if (absent) {
        QVERIFY2(over.ok(), qPrintable(over.problem));
        QCOMPARE(over.backup.values, base.values);
    } else {
        QCOMPARE(over.problem, read.problem);
        QVERIFY(over.backup.values.isEmpty());
    }
}

void TestBackupSheet::refusesToWriteWhatNoBackupHolds()
{
    Backup backup = station5();
    backup.values[503] = 200; // correction 20.0, past 12.7
    QString problem;
    QVERIFY(backupCsv(backup, &problem).isEmpty());
    QVERIFY2(problem.contains(QStringLiteral("通道 3 correction")), qPrintable(problem));

    backup = station5();
    backup.values.remove(1407);
    QVERIFY(backupCsv(backup, &problem).isEmpty());
    QVERIFY2(problem.contains(QStringLiteral("id_table 槽位 50")), qPrintable(problem));
}

void TestBackupSheet::recordsKeepTheirFields_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("plain") << QStringList{"slot", "28 FF"} << QChar(u',') << QByteArray("slot,28 FF\r\n");
    QTest::newRow("empty fields") << QStringList{"", "a", ""} << QChar(u',') << QByteArray(",a,\r\n");
    QTest::newRow("a comma") << QStringList{"1,5", "x"} << QChar(u',') << QByteArray("\"1,5\",x\r\n");
    QTest::newRow("a comma in a semicolon record") << QStringList{"1,5", "x"} << QChar(u';') << QByteArray("1,5;x\r\n");
    QTest::newRow("a quote") << QStringList{"say \"hi\""} << QChar(u',') << QByteArray("\"say \"\"hi\"\"\"\r\n");
    QTest::newRow("a line break") << QStringList{"two\r\nlines", "b"} << QChar(u',') << QByteArray("\"two\r\nlines\",b\r\n");
}

void TestBackupSheet::recordsKeepTheirFields()
{
    QFETCH(QStringList, fields);
    QFETCH(QChar, separator);
    QFETCH(QByteArray, written);

    QCOMPARE(csvRecord(fields, separator), written);
    // Read back followed by a second record: a quoted line break stays in its row.
    const CsvRecords read = readCsvRecords(QString::fromUtf8(written + "next"), separator);
    QVERIFY(read.ok());
    QCOMPARE(read.records, (QList<QStringList>{fields, {"next"}}));
}

QTEST_GUILESS_MAIN(TestBackupSheet)
#include "tst_backupsheet.moc"

// The golden sheet exported as the tool does today and as it did with an
// ISO 8601 time ending in Z, each saved by Gnumeric to xlsx and back to CSV
// under TZ=Asia/Shanghai (ssconvert): Gnumeric keeps the text ending in
// " UTC" and rewrites the ISO time as "2026/12/13 10:46:00", without a zone.
void TestBackupSheet::savedSurvivesASpreadsheet_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("zone"); // --saved-zone, if any
    QTest::addColumn<QDateTime>("saved");
    QTest::addColumn<bool>("noted");   // a note says the time had no zone

    const QDateTime golden(QDate(2026, 12, 13), QTime(10, 46), QTimeZone::utc());
    const auto fixture = [](const char *name) {
        QFile file(QStringLiteral(QV27_TEST_DATA "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", name);
        return file.readAll();
    };
    const QByteArray kept = fixture("station-5-through-gnumeric.csv");
    const QByteArray rewritten = fixture("station-5-iso-through-gnumeric.csv");
    QVERIFY(kept.contains("saved,\"2026-12-13 10:46:00 UTC\""));
    QVERIFY(rewritten.contains("saved,\"2026/12/13 10:46:00\""));
    const auto savedAs = [](const QByteArray &text) { return goldenSheetWith("saved,2026-12-13 10:46:00 UTC", "saved," + text); };

    QTest::newRow("export's text, kept by Gnumeric") << kept << QString() << golden << false;
    QTest::newRow("an ISO time Gnumeric rewrote: UTC, said") << rewritten << QString() << golden << true;
    QTest::newRow("the same with --saved-zone UTC: not said") << rewritten << "UTC" << golden << false;
    QTest::newRow("the same with --saved-zone Asia/Shanghai: as asked")
        << rewritten << "Asia/Shanghai" << golden.addSecs(-8 * 3600) << false;
    QTest::newRow("ISO with Z, as the file writes it") << savedAs("2026-12-13T10:46:00Z") << QString() << golden << false;
    QTest::newRow("an offset") << savedAs("2026-12-13T18:46:00+08:00") << "Europe/Berlin" << golden << false;
    QTest::newRow("no seconds, a space") << savedAs("2026-12-13 10:46") << QString() << golden << true;
    QTest::newRow("milliseconds, a zone in lower case") << savedAs("2026-12-13 10:46:00.250 utc") << QString()
                                                        << golden.addMSecs(250) << false;
}

void TestBackupSheet::savedSurvivesASpreadsheet()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, zone);
    QFETCH(QDateTime, saved);
    QFETCH(bool, noted);

    const std::optional<QTimeZone> savedZone = zone.isEmpty() ? std::nullopt : std::optional<QTimeZone>(QTimeZone(zone.toUtf8()));
    const BackupSheetRead read = readBackupCsv(sheet, nullptr, savedZone);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.backup.saved, saved);
    QCOMPARE(read.backup.values, station5().values);
    const QStringList zoneNotes = read.notes.filter(QStringLiteral("--saved-zone"));
    QCOMPARE(zoneNotes.size(), noted ? 1 : 0);
    if (noted)
        QVERIFY2(zoneNotes.first().startsWith(QStringLiteral("第 3 行 saved 列（B）")), qPrintable(zoneNotes.first()));

    // What export writes is what was read, to the millisecond.
    QVERIFY(backupCsv(read.backup).contains("\r\nsaved," + sheetSavedText(saved).toUtf8() + "\r\n"));
}

void TestBackupSheet::readsWhatWasMeant_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("problem"); // empty: read, as the golden sheet with relay_mode auto

    const QByteArray autoSheet = goldenSheetWith("relay_mode,manual", "relay_mode,auto");
    QTest::newRow("Auto, as the English report prints it") << goldenSheetWith("relay_mode,manual", "relay_mode,Auto") << QString();
    QTest::newRow("AUTO") << goldenSheetWith("relay_mode,manual", "relay_mode,AUTO") << QString();
    QTest::newRow("a mark read as Latin-1 and saved as UTF-8")
        << QByteArray("\xC3\xAF\xC2\xBB\xC2\xBF") + autoSheet.mid(3) << QString();
    QTest::newRow("two marks") << QByteArray("\xEF\xBB\xBF") + autoSheet << QString();
    QTest::newRow("37.55: in range, finer than tenths")
        << goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,37.55,-0.9,3,252,-0.3")
        << QStringLiteral("第 16 行 upper_limit 列（B）：不能为 37.55：只取到十分位，如 37.5 或 37.6");
    QTest::newRow("-0.25 correction") << goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,30.3,-0.9,3,252,-0.25")
                                      << QStringLiteral("第 16 行 correction 列（F）：不能为 -0.25：只取到十分位，如 -0.3 或 -0.2");
    QTest::newRow("a delay of 2.5 s") << goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,30.3,-0.9,2.5,252,-0.3")
                                      << QStringLiteral("第 16 行 upper_delay 列（D）：不能为 2.5：只取整数，如 2 或 3");
    QTest::newRow("a day-first time") << goldenSheetWith("saved,2026-12-13 10:46:00 UTC", "saved,13/12/2026 10:46")
                                      << QStringLiteral("第 3 行 saved 列（B）：“13/12/2026 10:46”不是 ISO 8601");
}

void TestBackupSheet::readsWhatWasMeant()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, problem);

    const BackupSheetRead read = readBackupCsv(sheet);
    if (!problem.isEmpty()) {
        QVERIFY2(read.problem.startsWith(problem), qPrintable(read.problem));
        return;
    }
    QVERIFY2(read.ok(), qPrintable(read.problem));
    Backup expected = station5();
    expected.values[7] = 1; // auto
    QCOMPARE(read.backup.values, expected.values);
    QCOMPARE(read.backup.saved, expected.saved);
}

void TestBackupSheet::warnsOfLimitsOutOfOrder()
{
    // Channel 3 upper 10 below lower 20; channel 4 equal, which is no fault.
    const QByteArray sheet = QByteArray(goldenSheetWith("3,30.3,-0.9,3,252,-0.3", "3,10,20,3,252,-0.3"))
                                 .replace("\r\n4,30.4,-1.2,", "\r\n4,5,5,");
    QVERIFY(sheet.contains("\r\n4,5,5,"));
    const BackupSheetRead read = readBackupCsv(sheet);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.notes.size(), 1);
    QVERIFY2(read.notes.first().startsWith(QStringLiteral("通道 3：upper_limit 10 低于 lower_limit 20")), qPrintable(read.notes.first()));
    QVERIFY2(read.notes.first().contains(QStringLiteral("手册没有规定")), qPrintable(read.notes.first()));
    QCOMPARE(read.backup.values.value(103), quint16(100)); // written as it says
    QCOMPARE(readBackupCsv(goldenSheet()).notes, QStringList());
}
