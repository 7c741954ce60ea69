// The one table of setting values and texts (settingtexts.h) through every
// face that shows them: the fourth tab's cells, the CSV sheet, the report's
// tables, the exchange log and qv27ctl's tables. Each face must show what
// the text layer says, in its notation.

#include "backupfile.h"
#include "backupsheet.h"
#include "exchangemeaning.h"
#include "frames.h"
#include "language.h"
#include "programrun.h"
#include "reporttables.h"
#include "settinggridmodel.h"
#include "settingsheet.h"
#include "settingtexts.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The golden backup with every row of the table written into it.
Backup tableBackup()
{
    // The golden file's values are the base, so settings no table row names keep the golden file's
    // registers.
    Backup backup = loadBackupFile(QStringLiteral(QV27_TEST_DATA "/station-5.json")).backup;
    // Each row's values are written over its setting's registers in order, pairing regs[i] with
    // row.registers[i]; if two rows share a register, the later row's value stays.
    for (const SettingTextRow &row : settingTextRows()) {
        const SettingAt at = settingTextRowAt(row);
        const QList<quint16> regs = settingRegisters(*at.setting, at.index);
        for (qsizetype i = 0; i < regs.size(); ++i)
            backup.values.insert(regs[i], row.registers[i]);
    }
    return backup;
}

// Reads the "row" column of the running data-driven test and returns that row of the table, so it
// works only in a test whose data function is faces_data.
const SettingTextRow &currentRow()
{
    QFETCH(int, row);
    return settingTextRows()[row];
}

// The sheet's cell of a setting: its table's header row names the column,
// the first cell the channel, slot or key.
QString sheetCell(const QByteArray &csv, const SettingAt &at)
{
    // The byte order mark is removed and lines are split on CRLF, so the first header's first cell
    // compares equal to "key", "channel" or "slot".
    const QStringList lines = QString::fromUtf8(csv).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
    // The ID table's column is its entries' key, as in the backup file.
    const QString key = at.setting->scope == SettingScope::IdSlot ? QStringLiteral("id") : QString::fromLatin1(at.setting->key);
    // The latest header line seen names the columns of every line after it, until the next header
    // replaces it.
    QStringList head;
    for (const QString &line : lines) {
        const QStringList cells = line.split(QLatin1Char(','));
        if (cells.first() == QLatin1String("key") || cells.first() == QLatin1String("channel")
            || cells.first() == QLatin1String("slot")) {
            head = cells;
            continue;
        }
        // A device setting is looked up by key only under a header starting with "key", and its
        // value is always the second cell.
        if (at.setting->scope == SettingScope::Device) {
            if (head.value(0) == QLatin1String("key") && cells.first() == key)
                return cells.value(1);
        } else if (head.contains(key) && cells.first() == QString::number(at.index)) {
            return cells.value(head.indexOf(key));
        }
    }
    // A marker no row's file text can equal, so a setting the sheet lacks fails the comparison
    // instead of matching an empty cell.
    return QStringLiteral("(not in the sheet)");
}

// The report's cell of a setting.
QString reportCell(const QList<ReportTable> &tables, const SettingAt &at)
{
    for (const ReportTable &table : tables) {
        for (const ReportRow &row : table.rows) {
            switch (at.setting->scope) {
            case SettingScope::Device:
                // Device rows are taken only from tables with three header cells, so a channel or
                // slot row whose first cell equals a setting name is not mistaken for one.
                if (row.cells.first() == settingName(*at.setting) && table.head.size() == 3)
                    return row.cells.value(1);
                break;
            case SettingScope::Channel: {
                // The first cell holds the channel number, so the setting's position among the
                // channel settings is shifted by one: the third channel setting, at index 2, is
                // read from cell 3.
                const int column = int(settingsOf(SettingScope::Channel).indexOf(at.setting)) + 1;
                if (table.head.first() == QStringLiteral("通道") && row.cells.first() == QString::number(at.index))
                    return row.cells.value(column);
                break;
            }
            case SettingScope::IdSlot:
                if (table.head.first() == QStringLiteral("槽位") && row.cells.first() == QString::number(at.index))
                    return row.cells.value(1);
                break;
            }
        }
    }
    return QStringLiteral("(not in the report)");
}

} // namespace

// Each per-row test's data function calls faces_data, so all four run once per table row under the
// same tags; qv27ctlTable runs once and walks every row itself.
class TestSettingFaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void faces_data();
    void windowCell();
    void windowCell_data() { faces_data(); }
    void sheetCell();
    void sheetCell_data() { faces_data(); }
    void reportCell();
    void reportCell_data() { faces_data(); }
    void exchangeLog();
    void exchangeLog_data() { faces_data(); }
    void qv27ctlTable();

private:
    // Built once in initTestCase and only read by the tests.
    Backup m_backup;
};

void TestSettingFaces::initTestCase()
{
    // Language and locale are fixed before any face formats a value, so every face's text is
    // compared with the table's Chinese notation.
    useLanguage(Language::Chinese);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    m_backup = tableBackup();
    // The golden file and the table's rows together must fill the whole backup, or the sheet,
    // report and diff faces would not have every value.
    QVERIFY(m_backup.isComplete());
}

void TestSettingFaces::faces_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < settingTextRows().size(); ++i)
        QTest::newRow(settingTextRows()[i].tag) << i;
}

void TestSettingFaces::windowCell()
{
    const SettingTextRow &row = currentRow();
    const SettingAt at = settingTextRowAt(row);
    // ID slots have no cell on the fourth tab.
    if (at.setting->scope == SettingScope::IdSlot)
        QSKIP("the fourth tab does not show the ID table");
    SettingSheet sheet;
    sheet.takeFromController(m_backup.values);
    // The model is parented to the sheet, so it is deleted with the sheet at the end of the test.
    SettingGridModel *model = at.setting->scope == SettingScope::Channel ? SettingGridModel::channels(sheet, &sheet)
                                                                         : SettingGridModel::device(sheet, &sheet);
    QModelIndex cell;
    // The outer loop stops at the first row where a cell maps back to this setting.
    for (int r = 0; r < model->rowCount() && !cell.isValid(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->settingAt(model->index(r, c)) == at)
                cell = model->index(r, c);
    QVERIFY(cell.isValid());
    QCOMPARE(cell.data().toString(), QString::fromUtf8(row.chinese));
    // Typed back, the shown text is the same value: nothing becomes an edit.
    QVERIFY(model->setData(cell, QString::fromUtf8(row.chinese), Qt::EditRole));
    QVERIFY(!sheet.isEdited(at));
}

void TestSettingFaces::sheetCell()
{
    const SettingTextRow &row = currentRow();
    QString problem;
    const QByteArray csv = backupCsv(m_backup, &problem);
    QVERIFY2(!csv.isEmpty(), qPrintable(problem));
    QCOMPARE(::sheetCell(csv, settingTextRowAt(row)), QString::fromUtf8(row.file));
}

void TestSettingFaces::reportCell()
{
    const SettingTextRow &row = currentRow();
    const QList<ReportTable> tables = reportTables({m_backup, QStringLiteral("文件 station-5.json"), std::nullopt, {}});
    QCOMPARE(::reportCell(tables, settingTextRowAt(row)), QString::fromUtf8(row.chinese));
}

void TestSettingFaces::exchangeLog()
{
    const SettingTextRow &row = currentRow();
    const SettingAt at = settingTextRowAt(row);
    const quint16 first = settingRegisters(*at.setting, at.index).first();
    const qsizetype count = row.registers.size();
    // A read request for station 1, function 3: the start register big-endian in bytes 2 and 3,
    // the count in byte 5, byte 4 left zero. For register 103 and one register it is 01 03 00 67
    // 00 01.
    QByteArray request = QByteArray::fromHex("0103") + QByteArray(4, '\0');
    request[2] = char(first >> 8);
    request[3] = char(first & 0xFF);
    request[5] = char(count);
    QByteArray data;
    for (quint16 value : row.registers)
        data += char(value >> 8), data += char(value & 0xFF);
    // The reply is built as hex text: "0103", the byte count in two hex digits (one register gives
    // "02"), then the data.
    const QByteArray reply = sealed((QByteArray("0103") + QByteArray::number(int(count * 2), 16).rightJustified(2, '0')
                                     + data.toHex()));
    const QString said = describeExchange(sealed(request.toHex()), reply);
    QVERIFY2(said.endsWith(QStringLiteral(" = ") + QString::fromUtf8(row.file)), qPrintable(said));
}

void TestSettingFaces::qv27ctlTable()
{
    // diff of the golden file and the table's: every row that changed is
    // listed with both values in the file's notation (an ID with a problem
    // has it named after it).
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString changed = folder.filePath(QStringLiteral("table.json"));
    QString problem;
    QVERIFY2(saveBackupFile(changed, backupJson(m_backup, &problem), &problem), qPrintable(problem));
    const ProgramRun run = runProgram(QStringLiteral(QV27CTL_PROGRAM),
                                      {QStringLiteral("diff"), QStringLiteral(QV27_TEST_DATA "/station-5.json"), changed,
                                       QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("--no-log")});
    // The test requires exit code 3 from a diff whose files differ.
    QCOMPARE(run.exitCode, 3);
    const Backup golden = loadBackupFile(QStringLiteral(QV27_TEST_DATA "/station-5.json")).backup;
    for (const SettingTextRow &row : settingTextRows()) {
        const SettingAt at = settingTextRowAt(row);
        // Rows whose values equal the golden file's are not in the diff and are not looked for.
        if (golden.registersOf(at) == row.registers)
            continue;
        // One line per changed setting: its label, an old value, then the new value in file
        // notation, optionally followed by a full-width bracketed note naming an ID's problem;
        // MultilineOption makes $ match at each line end.
        const QRegularExpression line(QStringLiteral("%1\\s+\\S.*\\s%2(（[^）]+）)?\\s*$")
                                          .arg(QRegularExpression::escape(settingLabel(at)),
                                               QRegularExpression::escape(QString::fromUtf8(row.file))),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(line.match(run.out).hasMatch(), qPrintable(settingLabel(at) + QStringLiteral("\n") + run.out));
    }
}

QTEST_MAIN(TestSettingFaces)
#include "tst_settingfaces.moc"
