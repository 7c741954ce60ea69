// The commissioning report: where its pages break, which cells it marks,
// and the PDF qv27ctl writes, read back with poppler's pdftotext, pdffonts
// and pdfinfo.

#include "backupfile.h"
#include "controllervalues.h"
#include "programrun.h"
#include "reportlayout.h"
#include "reporttables.h"
#include "simulator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QV27_TEST_DATA is a compile definition giving the test data folder. The golden file is a backup
// of station 5 with 50 channels.
const QString golden = QStringLiteral(QV27_TEST_DATA "/station-5.json");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields empty bytes, which later fail to parse or compare rather
    // than stopping the test here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The golden controller's design: the same but for channel 3's upper limit,
// the relay mode and the ID in slot 2.
QByteArray designOfGolden()
{
    // The replacements must match the golden file's exact text. If its formatting changed, a
    // replace would silently miss, the design would equal the controller, and the difference
    // checks would fail.
    return readFile(golden)
        .replace("\"upper_limit\": 30.3", "\"upper_limit\": 31")
        .replace("\"relay_mode\": \"manual\"", "\"relay_mode\": \"auto\"")
        .replace("\"id\": \"28 FF 4C 60 91 16 02 9A\"", "\"id\": \"28 FF 4C 60 91 16 22 9A\"");
}

ProgramRun ctl(const QStringList &arguments, int timeoutMs = 60000)
{
    // Starts from the caller's environment but drops LANGUAGE and sets LC_ALL to C.UTF-8, so the
    // machine's locale does not shape the run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return runProgram(QStringLiteral(QV27CTL_PROGRAM), arguments, environment, timeoutMs);
}

// A poppler tool's output; the tools are among the project's dependencies,
// so a missing one fails the test.
QString poppler(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // A missing tool returns a message in place of output. Text checks then fail with the message
    // in view, and pageCount reads it as 0 pages.
    if (program.isEmpty())
        return QStringLiteral("(%1 is not installed: scripts/install-deps installs poppler-utils)").arg(tool);
    return runProgram(program, arguments).out;
}

QString pdfText(const QString &path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    // A page above 0 limits the text to that one page, while 0 takes the whole document. -layout
    // keeps a table row on one text line, which hasLine needs, and "-" sends the text to standard
    // output.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return poppler(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

int pageCount(const QString &path)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    // Reads the Pages line of pdfinfo. When that line is absent, the empty capture converts to 0.
    return pages.match(poppler(QStringLiteral("pdfinfo"), {path})).captured(1).toInt();
}

// A line holding these texts in this order, apart only by spaces.
bool hasLine(const QString &text, const QStringList &cells)
{
    QStringList escaped;
    for (const QString &cell : cells)
        escaped.append(QRegularExpression::escape(cell));
    // Cells are escaped so text such as "(°C)" or "30.3" matches literally, then joined by runs of
    // white space and anchored to a whole line. For example, {"3", "31"} becomes ^\s*3\s+31\s*$,
    // so a line with an extra cell does not match.
    const QRegularExpression line(QStringLiteral("^\\s*") + escaped.join(QStringLiteral("\\s+")) + QStringLiteral("\\s*$"),
                                  QRegularExpression::MultilineOption);
    return text.contains(line);
}

// The height a page of the layout takes, as the layout is meant to count it.
qreal usedHeight(const ReportPage &page, const SectionShape &section, const PageRoom &room)
{
    // The section header counts only on the page that carries it, and a gap comes before every
    // slice except the first on a page without the header. An empty table still takes one row.
    // With heading 20, head 15, row 10, gap 8 and header 0, a first page of 20 rows uses 8 + 20 +
    // 15 + 200 = 243. A later page of 20 rows uses 235, while 21 rows would need 245, so 50 rows
    // at height 243 split 20, 20, 10.
    qreal used = page.header ? section.header : 0;
    for (qsizetype i = 0; i < page.slices.size(); ++i)
        used += (i > 0 || page.header ? room.gap : 0) + room.heading + room.head
                + std::max(page.slices[i].rows, 1) * room.row;
    return used;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutKeepsEveryRowOnce_data();
    void layoutKeepsEveryRowOnce();
    void tablesMarkTheDifferences();
    void idSlotsInUse_data();
    void idSlotsInUse();
    void everyChannelInTheText_data();
    void everyChannelInTheText();
    void differencesListed_data();
    void differencesListed();
    void wordsInTheLanguage_data();
    void wordsInTheLanguage();
    void fontsEmbedded_data();
    void fontsEmbedded();
    void twoFilesTwoSections();
    void badInputLeavesNoReport_data();
    void badInputLeavesNoReport();
    void reportOfAControllerOnTheLine();
    void reportOfABusOpensWithItsSummary();

private:
    QTemporaryDir m_dir;
    // Path of the design JSON written by initTestCase, against which the reports are made.
    QString m_design;
    QMap<QString, QString> m_pdf;  // language -> the golden file's report against its design
    // Maps each language to pdftotext's layout text of the matching m_pdf file, read once in
    // initTestCase.
    QMap<QString, QString> m_text;
};

void TestReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_design = m_dir.filePath(QStringLiteral("design.json"));
    QVERIFY(writeFile(m_design, designOfGolden()));
    // Both reports are made once here and shared by the data-driven tests. initTestCase runs
    // before any test's data function, which wordsInTheLanguage_data relies on to count pages.
    for (const QString language : {QStringLiteral("zh"), QStringLiteral("en")}) {
        const QString pdf = m_dir.filePath(language + QStringLiteral(".pdf"));
        const ProgramRun run = ctl({"report", golden, "--against", m_design, "-o", pdf, "--title", "QV-27",
                                    "--site", "Hall 3", "--by", "Li Lei", "--lang", language});
        QVERIFY2(run.exitCode == 0, said(run));
        m_pdf[language] = pdf;
        m_text[language] = pdfText(pdf);
    }
}

void TestReport::layoutKeepsEveryRowOnce_data()
{
    QTest::addColumn<QList<QList<int>>>("sections"); // the rows of each table of each section
    QTest::addColumn<qreal>("header");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<int>("pages");

    // Heading 20, head 15, row 10, gap 8.
    QTest::newRow("50 channels, 20 rows a page") << QList<QList<int>>{{50}} << 0.0 << 243.0 << 3;
    QTest::newRow("a page ends inside the first and the second table")
        << QList<QList<int>>{{8, 50, 3}} << 100.0 << 400.0 << 3;
    QTest::newRow("no room under a heading: the table starts on the next page")
        << QList<QList<int>>{{5, 50}} << 0.0 << 140.0 << 6;
    QTest::newRow("a table exactly filling the page") << QList<QList<int>>{{50}} << 0.0 << 543.0 << 1;
    QTest::newRow("each section on its own page") << QList<QList<int>>{{3}, {3}, {50}} << 50.0 << 1000.0 << 3;
    QTest::newRow("a table without rows") << QList<QList<int>>{{0, 2}} << 50.0 << 1000.0 << 1;
    QTest::newRow("a page too short for one row: the header alone, then a row a page")
        << QList<QList<int>>{{3}} << 0.0 << 30.0 << 4;
}

void TestReport::layoutKeepsEveryRowOnce()
{
    QFETCH(QList<QList<int>>, sections);
    QFETCH(qreal, header);
    QFETCH(qreal, height);
    QFETCH(int, pages);

    const PageRoom room{height, 20, 15, 10, 8};
    QList<SectionShape> shapes;
    for (const QList<int> &rows : sections)
        shapes.append({header, rows});
    const QList<ReportPage> laid = layOutReport(shapes, room);
    QCOMPARE(laid.size(), pages);

    // Rows taken, per section and table, in page order.
    QList<QList<int>> next;
    for (const QList<int> &rows : sections)
        next.append(QList<int>(rows.size(), 0));
    int section = -1;
    for (const ReportPage &page : laid) {
        // Only a section's first page carries its header, and sections follow one another with no
        // number skipped.
        QCOMPARE(page.header, page.section != section);
        QVERIFY(page.section == section || page.section == section + 1);
        section = page.section;
        const SectionShape &shape = shapes[section];
        // The height bound applies only when a page can hold the header, a gap, a heading, a head
        // and one row. In the 30-high case that needs 0 + 8 + 20 + 15 + 10 = 53, so those pages
        // may overflow.
        if (room.height >= header + room.gap + room.heading + room.head + room.row)
            QVERIFY2(usedHeight(page, shape, room) <= room.height, qPrintable(QString::number(usedHeight(page, shape, room))));
        for (const TableSlice &slice : page.slices) {
            int &taken = next[section][slice.table];
            // Each slice resumes exactly where the table's previous slice stopped, and it is
            // marked continued only if rows were already taken.
            QCOMPARE(slice.firstRow, taken);
            QCOMPARE(slice.continued, taken > 0);
            // A slice with no rows is allowed only for a table that has none.
            QVERIFY(slice.rows > 0 || shape.tableRows[slice.table] == 0);
            taken += slice.rows;
        }
    }
    // Every section was reached, and every row of every table was taken exactly once.
    QCOMPARE(section, int(sections.size()) - 1);
    QCOMPARE(next, sections);
}

void TestReport::tablesMarkTheDifferences()
{
    const BackupFileRead controller = readBackupJson(readFile(golden));
    const BackupFileRead design = readBackupJson(designOfGolden());
    QVERIFY(controller.ok() && design.ok());
    const QList<ReportTable> tables = reportTables({controller.backup, QStringLiteral("station-5.json"), design.backup,
                                                    QStringLiteral("design.json")});
    QCOMPARE(tables.size(), 4); // differences, device, channels, ID slots

    QStringList marked;
    QList<int> greyed;
    for (qsizetype t = 0; t < tables.size(); ++t)
        for (qsizetype r = 0; r < tables[t].rows.size(); ++r) {
            const ReportRow &row = tables[t].rows[r];
            // Every row carries one cell and one mark flag per column of its table's head.
            QCOMPARE(row.marked.size(), tables[t].head.size());
            QCOMPARE(row.cells.size(), tables[t].head.size());
            // Each marked cell is recorded as its row's first cell, a slash, then its column's
            // head. For channel 3 that gives "3/" followed by the channel table's column 1 head.
            for (qsizetype c = 0; c < row.marked.size(); ++c)
                if (row.marked[c])
                    marked.append(row.cells[0] + QLatin1Char('/') + tables[t].head[c]);
            if (row.greyed)
                greyed.append(row.cells[0].toInt());
        }
    // There is one difference row for each of the three edits designOfGolden makes.
    QCOMPARE(tables[0].rows.size(), 3);
    // The relay mode's value, channel 3's upper limit, slot 2's ID.
    QCOMPARE(marked, (QStringList{settingName(*findSetting("relay_mode")) + "/" + tables[1].head[1],
                                  "3/" + tables[2].head[1], "2/" + tables[3].head[1]}));
    // The controller uses 12 channels.
    QCOMPARE(greyed.size(), 38);
    // Greyed rows are counted by their first cell read as a number. There must be 38 of them
    // starting at 13, as channels 13 to 50 would give (50 − 12 = 38).
    QCOMPARE(greyed.first(), 13);
}

void TestReport::idSlotsInUse_data()
{
    QTest::addColumn<QList<quint16>>("bytes");
    QTest::addColumn<bool>("inUse");

    QTest::newRow("all 00") << QList<quint16>(8, 0x00) << false;
    QTest::newRow("all FF") << QList<quint16>(8, 0xFF) << false;
    QTest::newRow("a probe's ID") << QList<quint16>{0x28, 0xFF, 0x4C, 0x60, 0x91, 0x16, 0x02, 0x9A} << true;
    QTest::newRow("00 but the last byte") << QList<quint16>{0, 0, 0, 0, 0, 0, 0, 1} << true;
}

void TestReport::idSlotsInUse()
{
    QFETCH(QList<quint16>, bytes);
    QFETCH(bool, inUse);

    Backup backup;
    // Writes the bytes into the registers of ID slot 7 and nothing else, so idSlotInUse is judged
    // from those bytes alone. Only all 00 and all FF count as empty.
    const QList<quint16> registers = settingRegisters(*findSetting("id_table"), 7);
    for (qsizetype i = 0; i < registers.size(); ++i)
        backup.values[registers[i]] = bytes[i];
    QCOMPARE(idSlotInUse(backup, 7), inUse);
}

void TestReport::everyChannelInTheText_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("zh") << "zh";
    QTest::newRow("en") << "en";
}

void TestReport::everyChannelInTheText()
{
    QFETCH(QString, language);
    const QString &text = m_text[language];
    // Expected rows are built from the golden JSON itself. QString::number prints the shortest
    // form, so 31.0 is looked for as "31", and the report must print numbers the same way to
    // match.
    const QJsonArray channels = QJsonDocument::fromJson(readFile(golden)).object()[QStringLiteral("channels")].toArray();
    QCOMPARE(channels.size(), 50);
    for (const QJsonValue &channel : channels) {
        const QJsonObject values = channel.toObject();
        QStringList row{QString::number(values[QStringLiteral("channel")].toInt())};
        for (const char *key : {"upper_limit", "lower_limit", "upper_delay", "lower_delay", "correction"})
            row.append(QString::number(values[QLatin1String(key)].toDouble()));
        QVERIFY2(hasLine(text, row), qPrintable(row.join(QLatin1Char(' '))));
    }
}

void TestReport::differencesListed_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("line"); // the setting, the design's value, the controller's

    // Each line reads setting, design's value, controller's value, then the unit where there is
    // one. The zh and en rows check the same three differences in both languages.
    QTest::newRow("zh: a channel's limit") << "zh" << QStringList{"通道 3 上限值", "31", "30.3", "°C"};
    QTest::newRow("zh: a word") << "zh" << QStringList{"继电器模式", "自动", "手动"};
    QTest::newRow("zh: an ID")
        << "zh" << QStringList{"表内ID号 槽位 2", "28 FF 4C 60 91 16 22 9A", "28 FF 4C 60 91 16 02 9A"};
    QTest::newRow("en: a channel's limit") << "en" << QStringList{"Upper limit, channel 3", "31", "30.3", "°C"};
    QTest::newRow("en: a word") << "en" << QStringList{"Relay mode", "Auto", "Manual"};
    QTest::newRow("en: an ID")
        << "en" << QStringList{"ID table, slot 2", "28 FF 4C 60 91 16 22 9A", "28 FF 4C 60 91 16 02 9A"};
}

void TestReport::differencesListed()
{
    QFETCH(QString, language);
    QFETCH(QStringList, line);
    QVERIFY2(hasLine(m_text[language], line), qPrintable(m_text[language].left(3000)));
}

void TestReport::wordsInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("words");

    // The page total is read from the built PDF, so the expected footer text carries the real
    // count.
    const int pages = pageCount(m_pdf[QStringLiteral("zh")]);
    QTest::newRow("zh") << "zh"
                        << QStringList{"现场：Hall 3", "站地址：5", "上限值（°C）", "上限延迟（s）", "调试人：",
                                       "Li Lei", "客户签字：", QStringLiteral("第 1 页，共 %1 页").arg(pages)};
    QTest::newRow("en") << "en"
                        << QStringList{"Site: Hall 3", "Station: 5", "Upper limit (°C)", "Upper delay (s)",
                                       "Technician:", "Li Lei", "Customer signature:",
                                       QStringLiteral("Page 1 of %1").arg(pages)};
}

void TestReport::wordsInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, words);
    const QString &text = m_text[language];
    for (const QString &word : words)
        QVERIFY2(text.contains(word), qPrintable(word));
    if (language == QLatin1String("en"))
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), qPrintable(text.left(3000)));
}

void TestReport::fontsEmbedded_data()
{
    // Reuses the zh and en rows.
    everyChannelInTheText_data();
}

void TestReport::fontsEmbedded()
{
    QFETCH(QString, language);
    const QStringList lines = poppler(QStringLiteral("pdffonts"), {m_pdf[language]}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header, a rule, then a font a line; "emb" and "uni" are columns of
    // the header, the type ("CID TrueType") may hold spaces.
    QVERIFY2(lines.size() > 2, qPrintable(lines.join(QLatin1Char('\n'))));
    // Each font line is read at the header's column offsets. A header lacking emb or uni fails the
    // check below.
    const qsizetype emb = lines[0].indexOf(QStringLiteral("emb"));
    const qsizetype uni = lines[0].indexOf(QStringLiteral("uni"));
    QVERIFY(emb > 0 && uni > 0);
    for (const QString &font : lines.mid(2)) {
        QVERIFY2(font.mid(emb, 3) == QLatin1String("yes"), qPrintable(font));
        QVERIFY2(font.mid(uni, 3) == QLatin1String("yes"), qPrintable(font));
    }
}

void TestReport::twoFilesTwoSections()
{
    const QString second = m_dir.filePath(QStringLiteral("station-7.json"));
    // The second file differs only in its station number, so both sections must come out the same
    // length.
    QVERIFY(writeFile(second, readFile(golden).replace("\"station\": 5", "\"station\": 7")));
    const QString pdf = m_dir.filePath(QStringLiteral("two.pdf"));
    const ProgramRun run = ctl({"report", golden, second, "-o", pdf, "--lang", "en"});
    QVERIFY2(run.exitCode == 0, said(run));

    const QString one = m_dir.filePath(QStringLiteral("one.pdf"));
    QVERIFY2(ctl({"report", golden, "-o", one, "--lang", "en"}).exitCode == 0, "one file");
    const int pages = pageCount(one);
    QVERIFY(pages > 0);
    // Two files must give exactly twice the pages of one, with no extra page before or between
    // sections. The second section therefore starts on page pages + 1.
    QCOMPARE(pageCount(pdf), 2 * pages);
    // The second controller starts a page of its own.
    QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("Station: 5")));
    QVERIFY(pdfText(pdf, pages + 1).contains(QStringLiteral("Station: 7")));
    // The second section names its source file.
    QVERIFY(pdfText(pdf, pages + 1).contains(QStringLiteral("file station-7.json")));
}

void TestReport::badInputLeavesNoReport_data()
{
    QTest::addColumn<QStringList>("arguments"); // "OUT" stands for the report's path
    QTest::addColumn<QString>("output");        // in the test's folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("a missing file")
        << QStringList{"report", "missing.json", "-o", "OUT"} << "out.pdf" << 1 << "missing.json: ";
    QTest::newRow("a file that is no backup")
        << QStringList{"report", "notes.json", "-o", "OUT"} << "out.pdf" << 1 << "notes.json: ";
    QTest::newRow("a good file and a missing one")
        << QStringList{"report", golden, "missing.json", "-o", "OUT"} << "out.pdf" << 1 << "missing.json: ";
    QTest::newRow("a missing design")
        << QStringList{"report", golden, "--against", "missing.json", "-o", "OUT"} << "out.pdf" << 1
        << "--against missing.json: ";
    QTest::newRow("an output in no folder")
        << QStringList{"report", golden, "-o", "OUT"} << "no-such-folder/out.pdf" << 1 << "no-such-folder/out.pdf";
    QTest::newRow("no -o") << QStringList{"report", golden} << "out.pdf" << 2 << "-o";
    QTest::newRow("neither files nor --port") << QStringList{"report", "-o", "OUT"} << "out.pdf" << 2 << "--port";
    QTest::newRow("files and --port")
        << QStringList{"report", golden, "--port", "/dev/null", "-o", "OUT"} << "out.pdf" << 2 << "--port";
}

void TestReport::badInputLeavesNoReport()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    // Each row runs in a fresh folder made current, so relative names such as missing.json,
    // notes.json and out.pdf resolve inside it.
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    // notes.json is valid JSON but not a backup.
    QVERIFY(writeFile(QStringLiteral("notes.json"), "{\"notes\": true}\n"));
    // A report from before stays as it was.
    const bool folderExists = !output.contains(QLatin1Char('/'));
    if (folderExists)
        QVERIFY(writeFile(output, "an older report"));
    // Hidden entries are listed too, so any leftover file, temporary or not, would change the
    // listing compared at the end.
    const QStringList before = QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);

    // Puts this row's output path in place of the OUT placeholder.
    arguments.replaceInStrings(QStringLiteral("OUT"), output);
    const ProgramRun run = ctl(arguments << QStringLiteral("--lang") << QStringLiteral("en"));
    // The row's said variable shadows the free function, hence ::said.
    QVERIFY2(run.exitCode == exitCode, ::said(run));
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // Rows expecting exit code 1 have unreadable input or output and must also state that no
    // report was written. Rows expecting 2 are argument errors.
    if (exitCode == 1)
        QVERIFY2(run.err.contains(QStringLiteral("no report written")), qPrintable(run.err));
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), before);
    if (folderExists)
        QCOMPARE(readFile(output), QByteArray("an older report"));
    // Leaves the folder before QTemporaryDir removes it at the end of this scope.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
}

void TestReport::reportOfAControllerOnTheLine()
{
    Simulator sim({.stations = {5}});
    // One controller at station 5, holding nonFactoryValues(5).
    store(sim.model(), nonFactoryValues(5));
    const QString pdf = m_dir.filePath(QStringLiteral("line.pdf"));
    const ProgramRun run = ctl({"report", "--port", sim.slavePath(), "--station", "5", "--against", m_design, "-o",
                                pdf, "--lang", "en", "--no-log"});
    QVERIFY2(run.exitCode == 0, said(run));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Source: station 5 on %1").arg(sim.slavePath())), qPrintable(text.left(2000)));
    // Channel 12's row, in the column order of everyChannelInTheText: channel, upper and lower
    // limit, upper and lower delay, correction.
    QVERIFY(hasLine(text, {"12", "31.2", "-3.6", "12", "243", "1.2"}));
    // The design's 31 against the controller's 30.3 for channel 3's upper limit, as with the
    // golden file.
    QVERIFY(hasLine(text, {"Upper limit, channel 3", "31", "30.3", "°C"}));
}

void TestReport::reportOfABusOpensWithItsSummary()
{
    // Three controllers, each with its own address and probes; station 2 off
    // the design in one more setting than the others.
    Simulator sim({.stations = {1, 2, 3}});
    for (quint8 station = 1; station <= 3; ++station) {
        RegisterValues values = nonFactoryValues(station);
        // Register 1000 + 8·slot + 7 is the last ID byte of each slot 0 to 50. Setting it to the
        // station number makes each controller's IDs its own.
        for (quint16 slot = 0; slot <= 50; ++slot)
            values[quint16(1000 + 8 * slot + 7)] = station;
        // One more value is changed, for station 2 only, which gives it the third difference the
        // summary expects.
        if (station == 2)
            values[112] = 450;
        store(sim.model(station - 1), values);
    }
    const QString pdf = m_dir.filePath(QStringLiteral("bus.pdf"));
    // --stations 1-3 reads all three addresses into one report.
    const ProgramRun run = ctl({"report", "--port", sim.slavePath(), "--stations", "1-3", "--against", m_design, "-o",
                                pdf, "--lang", "en", "--no-log"});
    QVERIFY2(run.exitCode == 0, said(run));

    // The design differs from each in channel 3's upper limit and the relay
    // mode; its ID in slot 2 is no station's and is not held against them.
    const QString summary = pdfText(pdf, 1);
    QVERIFY2(summary.contains(QLatin1String("Controllers: 3, in step with the design: 0")), qPrintable(summary));
    QVERIFY2(hasLine(summary, {"1", QStringLiteral("station 1 on %1").arg(sim.slavePath()), "2 differ"}),
             qPrintable(summary));
    QVERIFY2(hasLine(summary, {"2", QStringLiteral("station 2 on %1").arg(sim.slavePath()), "3 differ"}),
             qPrintable(summary));
    QVERIFY2(hasLine(summary, {"3", QStringLiteral("station 3 on %1").arg(sim.slavePath()), "2 differ"}),
             qPrintable(summary));
    QVERIFY2(summary.contains(QLatin1String("Summary")), qPrintable(summary));
    // Then a section per controller, as for one.
    const QString second = pdfText(pdf, 2);
    QVERIFY2(second.contains(QStringLiteral("Source: station 1 on %1").arg(sim.slavePath())), qPrintable(second));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
