// The fourth tab against the simulated controller on a pseudo-terminal: the
// whole controller read into the table, edited, written and read back,
// saved, loaded and compared, and how a run ends when it is cancelled or the
// cable is pulled.

#include "backupfile.h"
#include "backupsheet.h"
#include "controllervalues.h"
#include "requestframes.h"
#include "requestlog.h"
#include "settinggridmodel.h"
#include "settingtable.h"
#include "simulator.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QTabWidget>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr int runTimeoutMs = 30000;

// Columns of the channel table.
enum Column { Upper, Lower, UpperDelay, LowerDelay, Correction };
// Rows of the device form.
enum Row { Address, UpdateTime, Baud, Channels, RelayMode, Resolution, Conversion, DisplaySwitch };

// The simulator holding nonFactoryValues(1), the window on the other end of
// its pseudo-terminal with the fourth tab shown. Questions are answered with
// `answer`; file dialogs choose `path`. The tab works at station 1.
struct TabBench
{
    explicit TabBench(const Faults &faults = {}) : sim({.stations = {1}, .faults = faults})
    {
        store(sim.model(), nonFactoryValues(1));
        w.form.setQuestionSink([this](const QString &text) {
            questions << text;
            return answer;
        });
        w.form.setFileChooser([this](FileChoice, const QString &offered) {
            suggested = offered;
            return path;
        });
        w.get<QTabWidget>("SSTab1")->setCurrentIndex(3);
        w.get<QLineEdit>("localAddr")->setText(QStringLiteral("1"));
    }

    bool open() { return w.open(sim.slavePath()); }
    bool idle() { return w.get("readAllButton")->isEnabled(); }
    // Presses a button of the tab and waits until its run has ended.
    bool run(const char *button)
    {
        w.click(button);
        return QTest::qWaitFor([this] { return idle(); }, runTimeoutMs);
    }
    bool compare(const char *action)
    {
        w.form.findChild<QAction *>(QString::fromLatin1(action))->trigger();
        return QTest::qWaitFor([this] { return idle(); }, runTimeoutMs);
    }

    QTableView *channels() { return w.get<QTableView>("channelView"); }
    QTableView *device() { return w.get<QTableView>("deviceView"); }
    QModelIndex channel(int channel, Column column) { return channels()->model()->index(channel - 1, column); }
    QModelIndex setting(Row row) { return device()->model()->index(row, 0); }
    static QString text(const QModelIndex &cell) { return cell.data().toString(); }
    static bool edited(const QModelIndex &cell) { return cell.data(Qt::FontRole).value<QFont>().bold(); }
    QString status() { return w.get<QLabel>("runStatus")->text(); }
    QString source() { return w.get<QLabel>("tableSource")->text(); }

    // Types into the cell's editor, or picks from its list, and presses Enter.
    void enter(QTableView *view, const QModelIndex &cell, const QString &typed)
    {
        view->setCurrentIndex(cell);
        view->edit(cell);
        QWidget *editor = view->indexWidget(cell);
        QVERIFY(editor);
        if (auto *list = qobject_cast<QComboBox *>(editor)) {
            list->setCurrentIndex(int(list->findText(typed)));
        } else {
            auto *line = qobject_cast<QLineEdit *>(editor);
            QVERIFY(line);
            line->selectAll();
            QTest::keyClicks(line, typed);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!view->indexWidget(cell));
    }

    Simulator sim;
    Window w;
    RequestLog requests{sim};
    QStringList questions;
    bool answer = true;
    QString path;
    QString suggested; // what the last file dialog offered
};

QString tagged(const QString &place, const QString &value)
{
    return place + QStringLiteral(" = ") + value;
}

} // namespace

class TestWholeControllerTab : public QObject
{
    Q_OBJECT

private slots:
    void readAllFillsTheTable();
    void editWriteAndReadBack();
    void refusedEdit_data();
    void refusedEdit();
    void pasteBlock_data();
    void pasteBlock();
    void copyBlock();
    void saveAndLoadRoundTrip_data();
    void saveAndLoadRoundTrip();
    void reportOfTheTable();
    void designersSheetOverTheTable();
    void addressAndBaudLast_data();
    void addressAndBaudLast();
    void compareMarksDifferences_data();
    void compareMarksDifferences();
    void cancelMidRead();
    void cablePulledMidWrite();
    void errorsSayWhere_data();
    void errorsSayWhere();
    void refusalsNamed();
    void localeDecimalSeparator();
    void tableKnowsItsStation();
    void readAtStationZero();
    void loadAsksOverEdits();
};

void TestWholeControllerTab::readAllFillsTheTable()
{
    TabBench bench;
    QVERIFY(bench.open());
    bench.w.click("readAllButton");
    // While the run goes, nothing else reaches the line.
    QVERIFY(!bench.w.get("Command19")->isEnabled());
    QVERIFY(!bench.w.get("Command38")->isEnabled());
    QVERIFY(!bench.w.get("cmdClosePort")->isEnabled());
    QVERIFY(bench.w.get("cancelRunButton")->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return bench.idle(); }, runTimeoutMs));
    QVERIFY(bench.w.get("Command19")->isEnabled());
    QVERIFY(bench.w.get("cmdClosePort")->isEnabled());
    QVERIFY(!bench.w.get("cmdOpenPort")->isEnabled());
    QVERIFY(!bench.w.get("cancelRunButton")->isEnabled());

    const struct { QModelIndex cell; const char *text; } expected[] = {
        {bench.setting(Address), "1"},        {bench.setting(UpdateTime), "25"},
        {bench.setting(Baud), "38400"},       {bench.setting(Channels), "12"},
        {bench.setting(RelayMode), "手动"},   {bench.setting(Resolution), "0.1"},
        {bench.setting(Conversion), "分时"},  {bench.setting(DisplaySwitch), "关闭"},
        {bench.channel(1, Upper), "30.1"},    {bench.channel(50, Upper), "35"},
        {bench.channel(7, Lower), "-2.1"},    {bench.channel(50, Lower), "-15"},
        {bench.channel(3, UpperDelay), "3"},  {bench.channel(12, LowerDelay), "243"},
        {bench.channel(7, Correction), "-0.7"}, {bench.channel(12, Correction), "1.2"},
    };
    for (const auto &[cell, text] : expected) {
        QCOMPARE(TabBench::text(cell), QString::fromUtf8(text));
        QVERIFY(!TabBench::edited(cell));
    }
    // 12 channels in use: the 13th and later are dimmed.
    QVERIFY(!bench.channel(12, Upper).data(Qt::ForegroundRole).isValid());
    QVERIFY(bench.channel(13, Upper).data(Qt::ForegroundRole).isValid());

    QCOMPARE(bench.requests.heard().size(), 12);
    const QString monitor = bench.w.get<QPlainTextEdit>("txtMonitor")->toPlainText();
    QVERIFY2(monitor.startsWith(QStringLiteral("发送:\t01\t03\t")) && monitor.contains(QStringLiteral("接收: 01 03 ")),
             qPrintable(monitor));
    QVERIFY(bench.status().contains(QStringLiteral("已读取")));
    QVERIFY2(bench.w.messages.isEmpty(), qPrintable(bench.w.messages.join(QLatin1Char('\n'))));
}

void TestWholeControllerTab::editWriteAndReadBack()
{
    TabBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.run("readAllButton"));

    bench.enter(bench.channels(), bench.channel(3, Upper), QStringLiteral("37.5"));
    bench.enter(bench.channels(), bench.channel(50, Correction), QStringLiteral("-1.25"));
    bench.enter(bench.device(), bench.setting(RelayMode), QStringLiteral("自动"));
    bench.enter(bench.device(), bench.setting(UpdateTime), QStringLiteral("30"));
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("37.5"));
    // Tenths, halves to the even neighbour, as the buttons of the other tabs.
    QCOMPARE(TabBench::text(bench.channel(50, Correction)), QStringLiteral("-1.2"));
    QVERIFY(TabBench::edited(bench.channel(3, Upper)));
    QVERIFY(bench.channel(3, Upper).data(Qt::BackgroundRole).isValid());
    QVERIFY(TabBench::edited(bench.setting(RelayMode)));
    QVERIFY(!TabBench::edited(bench.channel(4, Upper)));
    // An edit back to the controller's value is no edit.
    bench.enter(bench.device(), bench.setting(UpdateTime), QStringLiteral("25"));
    QVERIFY(!TabBench::edited(bench.setting(UpdateTime)));
    bench.enter(bench.device(), bench.setting(UpdateTime), QStringLiteral("30"));

    // Reading again would put the controller's values over the edits: asked
    // first, and declined.
    bench.requests.clear();
    bench.answer = false;
    QVERIFY(bench.run("readAllButton"));
    QCOMPARE(bench.questions.size(), 1);
    QVERIFY(bench.questions.first().contains(QStringLiteral("4 项更改")));
    QVERIFY(bench.requests.frames().isEmpty());
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("37.5"));
    bench.questions.clear();

    QVERIFY(bench.run("writeChangesButton"));
    QCOMPARE(bench.sim.model().value(103), quint16(375));
    QCOMPARE(bench.sim.model().value(550), quint16(-12));
    QCOMPARE(bench.sim.model().value(7), quint16(1));
    QCOMPARE(bench.sim.model().value(2), quint16(30));
    // What the table shows is read first, the differing registers written,
    // each written one read back; every other read takes a register beside
    // it too, so that no two neighbours have replies of one shape.
    QCOMPARE(bench.requests.heard(), QStringList({"read 2+1", "read 7+2", "read 103+1", "read 549+2", "write 2",
                                                  "write 7", "write 103", "write 550", "read 2+1", "read 7+2",
                                                  "read 103+1", "read 549+2"}));
    for (const QModelIndex &cell : {bench.channel(3, Upper), bench.channel(50, Correction), bench.setting(RelayMode),
                                    bench.setting(UpdateTime)})
        QVERIFY(!TabBench::edited(cell));
    QVERIFY(bench.questions.isEmpty());
    QVERIFY2(bench.w.messages.isEmpty(), qPrintable(bench.w.messages.join(QLatin1Char('\n'))));
    QVERIFY(bench.status().contains(QStringLiteral("已写入并校验 4 项")));
    // And what was written, as qv27ctl restore lists it.
    const QString list = bench.w.get<QLabel>("runStatus")->toolTip();
    for (const char *line : {"通道 3 上限值 30.3 → 37.5（已校验）", "通道 50 校正值 5 → -1.2（已校验）",
                             "继电器动作模式 手动 → 自动（已校验）", "更新时间 25 → 30（已校验）"})
        QVERIFY2(list.contains(QString::fromUtf8(line)), qPrintable(list));
}

void TestWholeControllerTab::refusedEdit_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("delay 0") << 2 << int(UpperDelay) << "0" << "通道 2 上限延迟：请输入 1 到 255 之间的数";
    QTest::newRow("correction 12.8") << 9 << int(Correction) << "12.8" << "通道 9 校正值：请输入 -12.8 到 12.7 之间的数";
    QTest::newRow("limit past 16 bits") << 50 << int(Lower) << "-3276.9"
                                        << "通道 50 下限值：请输入 -3276.8 到 3276.7 之间的数";
    QTest::newRow("no number") << 1 << int(Upper) << "abc" << "通道 1 上限值：请输入 -3276.8 到 3276.7 之间的数";
    QTest::newRow("2.5e3 read, past the range") << 4 << int(LowerDelay) << "2.5e3" << "通道 4 下限延迟：请输入 1 到 255 之间的数";
    QTest::newRow("decimal comma") << 5 << int(Upper) << "12,5"
                                   << "通道 5 上限值：小数点请用“.”而不是“,”，请输入 -3276.8 到 3276.7 之间的数";
}

void TestWholeControllerTab::refusedEdit()
{
    QFETCH(int, channel);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    TabBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.run("readAllButton"));
    const QModelIndex cell = bench.channel(channel, Column(column));
    const QString before = TabBench::text(cell);

    bench.enter(bench.channels(), cell, typed);
    QTRY_COMPARE(bench.w.messages, QStringList{message});
    QCOMPARE(TabBench::text(cell), before);
    QVERIFY(!TabBench::edited(cell));
}

void TestWholeControllerTab::pasteBlock_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("shown");   // channels 2 to 4, upper and lower limit, after the paste
    QTest::addColumn<QString>("message");

    const QStringList read{"30.2", "-0.6", "30.3", "-0.9", "30.4", "-1.2"};
    QTest::newRow("3x2 block from a spreadsheet")
        << "40\t-5.5\r\n41.5\t-6\r\n42\t-7.25\r\n" << QStringList{"40", "-5.5", "41.5", "-6", "42", "-7.2"} << "";
    QTest::newRow("one bad value takes none") << "40\t-5.5\n41.5\t-6\n42\tx\n" << read
                                              << "通道 4 下限值：请输入 -3276.8 到 3276.7 之间的数\r\n未粘贴任何值";
    QTest::newRow("a delay column past its range") << "40\t-5.5\t1\n41\t-6\t256\n" << read
                                                    << "通道 3 上限延迟：请输入 1 到 255 之间的数\r\n未粘贴任何值";
}

void TestWholeControllerTab::pasteBlock()
{
    QFETCH(QString, clipboard);
    QFETCH(QStringList, shown);
    QFETCH(QString, message);

    TabBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.run("readAllButton"));
    QApplication::clipboard()->setText(clipboard);
    bench.channels()->setCurrentIndex(bench.channel(2, Upper));
    QTest::keyClick(bench.channels(), Qt::Key_V, Qt::ControlModifier);

    QStringList after;
    for (int c = 2; c <= 4; ++c)
        for (Column column : {Upper, Lower})
            after << TabBench::text(bench.channel(c, column));
    QCOMPARE(after, shown);
    QCOMPARE(TabBench::edited(bench.channel(4, Lower)), message.isEmpty());
    QVERIFY(!TabBench::edited(bench.channel(5, Upper)));
    if (message.isEmpty())
        QVERIFY(bench.w.messages.isEmpty());
    else
        QTRY_COMPARE(bench.w.messages, QStringList{message});
}

void TestWholeControllerTab::copyBlock()
{
    // A block copied goes back in elsewhere unchanged; a block that would
    // run past the last channel takes nothing.
    TabBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.run("readAllButton"));
    QTableView *view = bench.channels();
    view->selectionModel()->select(QItemSelection(bench.channel(6, LowerDelay), bench.channel(8, Correction)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("249\t0.6\n248\t-0.7\n247\t0.8\n"));

    view->setCurrentIndex(bench.channel(20, LowerDelay));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TabBench::text(bench.channel(22, LowerDelay)), QStringLiteral("247"));
    QCOMPARE(TabBench::text(bench.channel(22, Correction)), QStringLiteral("0.8"));
    QVERIFY(TabBench::edited(bench.channel(21, LowerDelay)));
    QVERIFY(!TabBench::edited(bench.channel(23, LowerDelay)));

    view->setCurrentIndex(bench.channel(49, Upper));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(bench.w.messages.size(), 1);
    QVERIFY(bench.w.messages.first().contains(QStringLiteral("超出表格")));
    QCOMPARE(TabBench::text(bench.channel(49, Upper)), QStringLiteral("34.9"));
}

void TestWholeControllerTab::saveAndLoadRoundTrip_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("backup file") << "json";
    QTest::newRow("CSV sheet") << "csv";
}

void TestWholeControllerTab::saveAndLoadRoundTrip()
{
    QFETCH(QString, suffix);
    TabBench bench;
    QVERIFY(bench.open());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    bench.path = folder.filePath(QStringLiteral("cabinet 3.") + suffix);

    // Nothing read yet: nothing to save.
    bench.w.click("saveButton");
    QCOMPARE(bench.w.messages.size(), 1);
    QVERIFY(!QFile::exists(bench.path));
    bench.w.messages.clear();

    QVERIFY(bench.run("readAllButton"));
    bench.w.click("saveButton");
    QFile written(bench.path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const Backup saved = suffix == QLatin1String("csv") ? readBackupCsv(bytes).backup : readBackupJson(bytes).backup;
    QCOMPARE(saved.values, nonFactoryValues(1));
    QCOMPARE(saved.station, 1);

    // The controller changes behind the window's back and is read again;
    // loading the file brings the table back, the changed cells as edits,
    // and writing them restores the controller.
    RegisterValues changed = nonFactoryValues(1);
    changed[103] = 999;
    changed[7] = 1;
    store(bench.sim.model(), changed);
    QVERIFY(bench.run("readAllButton"));
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("99.9"));
    bench.w.click("loadButton");
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("30.3"));
    QVERIFY(TabBench::edited(bench.channel(3, Upper)));
    QCOMPARE(TabBench::text(bench.setting(RelayMode)), QStringLiteral("手动"));
    QVERIFY(TabBench::edited(bench.setting(RelayMode)));
    QVERIFY(!TabBench::edited(bench.channel(2, Upper)));

    QVERIFY(bench.run("writeChangesButton"));
    QCOMPARE(backupValues(bench.sim.model()), nonFactoryValues(1));
    QVERIFY(!TabBench::edited(bench.channel(3, Upper)));
    QVERIFY2(bench.w.messages.isEmpty(), qPrintable(bench.w.messages.join(QLatin1Char('\n'))));

    // A file that is no backup is refused whole, and the table stays.
    QFile junk(folder.filePath(QStringLiteral("junk.") + suffix));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(suffix == QLatin1String("csv") ? "channel,upper_limit\r\n3,abc\r\n"
                                              : "{\"format\": \"qv27-backup\", \"version\": 1}");
    junk.close();
    bench.path = junk.fileName();
    bench.w.click("loadButton");
    QCOMPARE(bench.w.messages.size(), 1);
    QVERIFY(bench.w.messages.first().startsWith(QStringLiteral("无法载入")));
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("30.3"));
}

void TestWholeControllerTab::reportOfTheTable()
{
    TabBench bench;
    QVERIFY(bench.open());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    bench.path = folder.filePath(QStringLiteral("cabinet 3.pdf"));
    QVERIFY(bench.run("readAllButton"));

    // An edit not yet written: the report asks first, and nothing is written
    // when the operator says no.
    bench.enter(bench.channels(), bench.channel(3, Upper), QStringLiteral("41.5"));
    bench.answer = false;
    bench.w.click("saveButton");
    QCOMPARE(bench.questions.size(), 1);
    QVERIFY(!QFile::exists(bench.path));

    bench.answer = true;
    bench.w.click("saveButton");
    QVERIFY2(bench.w.messages.isEmpty(), qPrintable(bench.w.messages.join(QLatin1Char('\n'))));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), bench.path, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("站 1 的参数")), qPrintable(text.left(600)));
    // Channel 3 as the table shows it, the edit included.
    QVERIFY2(QRegularExpression(QStringLiteral("\\n\\s*3\\s+41\\.5\\s")).match(text).hasMatch(), qPrintable(text));
}

void TestWholeControllerTab::designersSheetOverTheTable()
{
    TabBench bench;
    QVERIFY(bench.open());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(bench.run("readAllButton"));

    // A sheet of two channels' limits, as a German spreadsheet saves it.
    bench.path = folder.filePath(QStringLiteral("design.csv"));
    QFile sheet(bench.path);
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("channel;upper_limit;lower_limit\r\n3;41,5;-2\r\n7;30,7;-2,1\r\n");
    sheet.close();
    bench.w.click("loadButton");
    QVERIFY2(bench.w.messages.isEmpty(), qPrintable(bench.w.messages.join(QLatin1Char('\n'))));
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("41.5"));
    QVERIFY(TabBench::edited(bench.channel(3, Upper)));
    QVERIFY(TabBench::edited(bench.channel(3, Lower)));
    // What the sheet holds the same as the controller, and what it leaves
    // out, are the controller's.
    QVERIFY(!TabBench::edited(bench.channel(7, Upper)));
    QVERIFY(!TabBench::edited(bench.channel(3, Correction)));
    QVERIFY(!TabBench::edited(bench.setting(RelayMode)));

    // A bad cell: named by row and column, and the table stays.
    QVERIFY(sheet.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sheet.write("channel,upper_limit\r\n3,40\r\n4,abc\r\n");
    sheet.close();
    bench.w.click("loadButton");
    QCOMPARE(bench.w.messages.size(), 1);
    QVERIFY2(bench.w.messages.first().contains(QStringLiteral("第 3 行")), qPrintable(bench.w.messages.first()));
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("41.5"));
}

void TestWholeControllerTab::addressAndBaudLast_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("confirmed: written last, at the new address") << true;
    QTest::newRow("declined: nothing written") << false;
}

void TestWholeControllerTab::addressAndBaudLast()
{
    QFETCH(bool, answer);

    TabBench bench;
    bench.answer = answer;
    QVERIFY(bench.open());
    QVERIFY(bench.run("readAllButton"));
    bench.enter(bench.device(), bench.setting(Baud), QStringLiteral("19200"));
    bench.enter(bench.device(), bench.setting(Address), QStringLiteral("7"));
    bench.enter(bench.channels(), bench.channel(1, Upper), QStringLiteral("50"));
    bench.requests.clear();

    QVERIFY(bench.run("writeChangesButton"));
    QCOMPARE(bench.questions.size(), 1);
    QVERIFY(bench.questions.first().contains(QStringLiteral("通信地址：1 → 7")));
    QVERIFY(bench.questions.first().contains(QStringLiteral("波特率：38400 → 19200")));
    QVERIFY2(bench.w.messages.isEmpty(), qPrintable(bench.w.messages.join(QLatin1Char('\n'))));
    if (!answer) {
        QVERIFY(bench.requests.heard().isEmpty());
        QVERIFY(TabBench::edited(bench.setting(Address)));
        QVERIFY(TabBench::edited(bench.channel(1, Upper)));
        return;
    }
    QCOMPARE(bench.requests.heard(), QStringList({"read 1+1", "read 2+2", "read 101+1", "write 101", "read 101+1",
                                                  "write 1", "write 3 @7", "read 1+1 @7", "read 2+2 @7"}));
    QCOMPARE(bench.sim.model().station(), quint8(7));
    QCOMPARE(bench.sim.model().value(3), quint16(6));
    // The window follows the controller: its new station, the port at the new rate.
    QCOMPARE(bench.w.get<QLineEdit>("localAddr")->text(), QStringLiteral("7"));
    QCOMPARE(bench.w.get<QComboBox>("ComBPS")->currentText(), QStringLiteral("19200"));
    QCOMPARE(bench.w.portControls(), openState);
    for (const QModelIndex &cell : {bench.setting(Address), bench.setting(Baud), bench.channel(1, Upper)})
        QVERIFY(!TabBench::edited(cell));
}

void TestWholeControllerTab::compareMarksDifferences_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("with the controller") << "compareControllerAction" << "控制器：99.9";
    QTest::newRow("with a file") << "compareFileAction" << "文件：99.9";
}

void TestWholeControllerTab::compareMarksDifferences()
{
    QFETCH(QString, action);
    QFETCH(QString, tooltip);

    TabBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.run("readAllButton"));
    // The other side differs in two settings; the table is left as it is.
    RegisterValues other = nonFactoryValues(1);
    other[103] = 999;
    other[12] = 1;
    store(bench.sim.model(), other);
    QTemporaryDir folder;
    bench.path = folder.filePath(QStringLiteral("other.json"));
    QString error;
    QVERIFY2(saveBackupFile(bench.path, backupJson({1, QDateTime::currentDateTimeUtc(), other}), &error),
             qPrintable(error));

    QVERIFY(bench.compare(qPrintable(action)));
    QVERIFY(bench.channel(3, Upper).data(Qt::ForegroundRole).isValid());
    QVERIFY(bench.setting(DisplaySwitch).data(Qt::ForegroundRole).isValid());
    QVERIFY(!bench.channel(4, Upper).data(Qt::ForegroundRole).isValid());
    QVERIFY2(bench.channel(3, Upper).data(Qt::ToolTipRole).toString().contains(tooltip),
             qPrintable(bench.channel(3, Upper).data(Qt::ToolTipRole).toString()));
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("30.3"));
    QVERIFY(bench.status().contains(QStringLiteral("2 项不同")));

    // The row shows its mark in its header, and F3 steps to the marked cell
    // from the top; selected, it keeps saying that it differs.
    QCOMPARE(bench.channels()->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("3 •"));
    QCOMPARE(bench.channels()->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("4"));
    bench.channels()->setCurrentIndex(bench.channel(1, Upper));
    QTest::keyClick(bench.channels(), Qt::Key_F3);
    QCOMPARE(bench.channels()->currentIndex(), bench.channel(3, Upper));
    QVERIFY(bench.channel(3, Upper).data(SettingGridModel::DiffersRole).toBool());
    QTest::keyClick(bench.channels(), Qt::Key_F3); // the only one: it stays
    QCOMPARE(bench.channels()->currentIndex(), bench.channel(3, Upper));

    // An edit of a marked cell takes its mark off.
    bench.enter(bench.channels(), bench.channel(3, Upper), QStringLiteral("99.9"));
    QVERIFY(!bench.channel(3, Upper).data(Qt::ForegroundRole).isValid());
    QVERIFY(bench.w.messages.isEmpty());
}

void TestWholeControllerTab::cancelMidRead()
{
    // Replies come 40 ms late, and Cancel is pressed once the controller
    // has answered its second request: a read is in flight then.
    TabBench bench({.delayMs = 40});
    QVERIFY(bench.open());
    bench.enter(bench.channels(), bench.channel(50, Upper), QStringLiteral("12.5"));
    bench.enter(bench.device(), bench.setting(DisplaySwitch), QStringLiteral("打开"));
    bool editable = true;
    QObject::connect(&bench.sim, &Simulator::exchanged, &bench.sim, [&] {
        if (bench.requests.size() != 2)
            return;
        // The table takes no keys while the run goes.
        editable = bench.channel(1, Upper).flags() & Qt::ItemIsEditable;
        QTimer::singleShot(0, &bench.sim, [&] { bench.w.click("cancelRunButton"); });
    });
    QVERIFY(bench.run("readAllButton"));
    QVERIFY(!editable);
    QCOMPARE(bench.questions.size(), 1);

    // The request in flight was finished, and nothing asked after it.
    const QStringList heard = bench.requests.heard();
    QVERIFY2(heard.size() >= 2 && heard.size() < 12, qPrintable(heard.join(QLatin1Char(','))));
    QSet<quint16> asked;
    for (const QByteArray &request : bench.requests.frames()) {
        const quint16 first = wordAt(request, 2);
        const quint16 count = wordAt(request, 4);
        for (quint16 i = 0; i < count; ++i)
            asked.insert(quint16(first + i));
    }
    // Every cell read shows the controller's value; the rest are empty: the
    // edits were given up when the read was confirmed, and nothing shown
    // may pass for this controller's without having been read from it.
    const QList<const Setting *> deviceSettings = settingsOf(SettingScope::Device);
    const QList<const Setting *> channelSettings = settingsOf(SettingScope::Channel);
    for (QTableView *view : {bench.device(), bench.channels()}) {
        QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                const quint16 reg = view == bench.device()
                                        ? settingRegisters(*deviceSettings.at(row), 0).first()
                                        : settingRegisters(*channelSettings.at(column), row + 1).first();
                const QString place = QStringLiteral("register %1").arg(reg);
                if (asked.contains(reg))
                    QVERIFY2(!TabBench::text(cell).isEmpty() && !TabBench::edited(cell), qPrintable(place));
                else
                    QVERIFY2(TabBench::text(cell).isEmpty(), qPrintable(place));
            }
        }
    }
    QCOMPARE(TabBench::text(bench.setting(Baud)), QStringLiteral("38400"));
    QVERIFY(bench.status().startsWith(QStringLiteral("已取消")));
    QVERIFY(bench.w.messages.isEmpty());
    QVERIFY(bench.w.get("Command19")->isEnabled());
    QVERIFY(bench.channel(1, Upper).flags() & Qt::ItemIsEditable);

    // The table says it is incomplete, and a backup of it is refused.
    QVERIFY2(bench.source().contains(QStringLiteral("站 1 的参数")) && bench.source().contains(QStringLiteral("未读完")),
             qPrintable(bench.source()));
    bench.path = QDir::temp().filePath(QStringLiteral("qv27-never-written.json"));
    bench.w.click("saveButton");
    QCOMPARE(bench.w.messages.size(), 1);
    QVERIFY(bench.w.messages.first().startsWith(QStringLiteral("无法保存：表中有未读到的参数")));
    QVERIFY(!QFile::exists(bench.path));
}

void TestWholeControllerTab::cablePulledMidWrite()
{
    // Replies come 40 ms late; the cable is pulled as soon as the second
    // write has reached the controller, before its reply.
    TabBench bench({.delayMs = 40});
    QVERIFY(bench.open());
    QVERIFY(bench.run("readAllButton"));
    bench.enter(bench.channels(), bench.channel(1, Upper), QStringLiteral("40"));
    bench.enter(bench.channels(), bench.channel(1, Lower), QStringLiteral("-4"));
    QObject::connect(&bench.sim, &Simulator::logLine, &bench.sim, [&](const QString &line) {
        if (line.contains(QLatin1String("request 01 06 00 C9")))
            QTimer::singleShot(0, &bench.sim, [&] { bench.sim.findChild<PseudoTerminal *>()->close(); });
    });
    QVERIFY(bench.run("writeChangesButton"));

    QTRY_COMPARE(bench.w.messages.size(), 1);
    const QString message = bench.w.messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("写入 通道 1 下限值 时串口连接中断")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("串口已断开")), qPrintable(message));
    QCOMPARE(bench.w.portControls(), closedState);
    QVERIFY(bench.w.get("Command19")->isEnabled());
    // Written but not read back; sent, and taken by the controller, but
    // never answered: both still edits.
    QCOMPARE(bench.sim.model().value(101), quint16(400));
    QCOMPARE(bench.sim.model().value(201), quint16(-40));
    QVERIFY(TabBench::edited(bench.channel(1, Upper)));
    QVERIFY(TabBench::edited(bench.channel(1, Lower)));
    QCOMPARE(TabBench::text(bench.channel(1, Lower)), QStringLiteral("-4"));
    QTest::qWait(50);
    QCOMPARE(bench.w.messages.size(), 1);
}

void TestWholeControllerTab::errorsSayWhere_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("message");

    QTest::newRow("no port open") << false << "1" << "请先打开串口";
    QTest::newRow("no such station") << true << "9" << "站 9 没有应答（读取 通道 1 上限值 时，已试 3 次）；表中只有已读到的值，其余单元格空着";
    QTest::newRow("no station number") << true << "x" << "站地址：请输入 0 到 255 之间的数";
}

void TestWholeControllerTab::errorsSayWhere()
{
    QFETCH(bool, open);
    QFETCH(QString, station);
    QFETCH(QString, message);

    TabBench bench;
    if (open)
        QVERIFY(bench.open());
    bench.w.get<QLineEdit>("localAddr")->setText(station);
    QVERIFY(bench.run("readAllButton"));
    QTRY_COMPARE(bench.w.messages, QStringList{message});
    QVERIFY(TabBench::text(bench.channel(1, Upper)).isEmpty());
}

void TestWholeControllerTab::refusalsNamed()
{
    // A controller that refuses every read: each block is asked again one
    // register at a time, and the message names the first few.
    Controller controller;
    controller.answer(QByteArray::fromHex("018302"));
    Window w;
    w.get<QLineEdit>("localAddr")->setText(QStringLiteral("1"));
    QVERIFY(w.open(controller.line.slavePath()));
    w.form.findChild<QAction *>(QStringLiteral("compareControllerAction"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.get("readAllButton")->isEnabled(), runTimeoutMs);
    QCOMPARE(w.messages, QStringList{QStringLiteral("站 1 拒绝读取 通信地址（异常码 02）\r\n"
                                                    "站 1 拒绝读取 更新时间（异常码 02）\r\n"
                                                    "站 1 拒绝读取 波特率（异常码 02）\r\n"
                                                    "共有 258 个寄存器被拒绝读取")});
    QVERIFY(!w.get<QTableView>("channelView")->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
}

void TestWholeControllerTab::localeDecimalSeparator()
{
    // Typed and shown with the locale's decimal separator, as the other
    // tabs' fields; the other mark is refused.
    struct German
    {
        German() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
        ~German() { QLocale::setDefault(before); }
        const QLocale before;
    } german;
    TabBench bench;
    bench.enter(bench.channels(), bench.channel(1, Correction), QStringLiteral("-12,5"));
    bench.enter(bench.channels(), bench.channel(2, Correction), QStringLiteral("1.5"));

    QCOMPARE(TabBench::text(bench.channel(1, Correction)), QStringLiteral("-12,5"));
    QVERIFY(TabBench::text(bench.channel(2, Correction)).isEmpty());
    QTRY_COMPARE(bench.w.messages, QStringList{QStringLiteral("通道 2 校正值：请输入 -12,8 到 12,7 之间的数")});
}

void TestWholeControllerTab::tableKnowsItsStation()
{
    // Read at station 1, then the box says 2: the table says whose it is,
    // and a write asks before it goes to another station than the one read.
    TabBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.run("readAllButton"));
    QVERIFY2(QRegularExpression(QStringLiteral("^站 1 的参数，读取于 \\d\\d:\\d\\d:\\d\\d$")).match(bench.source()).hasMatch(),
             qPrintable(bench.source()));

    bench.w.get<QLineEdit>("localAddr")->setText(QStringLiteral("2"));
    QVERIFY2(bench.source().endsWith(QStringLiteral("；站地址现为 2")), qPrintable(bench.source()));
    bench.enter(bench.channels(), bench.channel(3, Upper), QStringLiteral("40"));
    bench.answer = false;
    bench.requests.clear();
    QVERIFY(bench.run("writeChangesButton"));
    QCOMPARE(bench.questions.size(), 1);
    QVERIFY2(bench.questions.first().startsWith(QStringLiteral("表中的参数读自站 1，而站地址现为 2")),
             qPrintable(bench.questions.first()));
    QCOMPARE(bench.status(), QStringLiteral("未写入任何值"));
    QVERIFY(bench.requests.heard().isEmpty());

    // Back at 1, the write goes without a question.
    bench.w.get<QLineEdit>("localAddr")->setText(QStringLiteral("1"));
    QVERIFY(!bench.source().contains(QStringLiteral("站地址现为")));
    bench.questions.clear();
    QVERIFY(bench.run("writeChangesButton"));
    QVERIFY(bench.questions.isEmpty());
    QCOMPARE(bench.sim.model().value(103), quint16(400));
}

void TestWholeControllerTab::readAtStationZero()
{
    // Station 0 reaches whichever controller is there: the table is known
    // by the controller's own address, and a write there asks first.
    TabBench bench;
    QVERIFY(bench.open());
    bench.w.get<QLineEdit>("localAddr")->setText(QStringLiteral("0"));
    QVERIFY(bench.run("readAllButton"));
    QCOMPARE(bench.status(), QStringLiteral("已经由站 0 读取站 1 的全部参数"));
    QVERIFY2(bench.source().startsWith(QStringLiteral("站 1 的参数")), qPrintable(bench.source()));

    bench.w.click("saveButton");
    // The controller's own address and the day it was read.
    QCOMPARE(QFileInfo(bench.suggested).fileName(),
             QStringLiteral("station-1-%1.json").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

    bench.enter(bench.channels(), bench.channel(3, Upper), QStringLiteral("40"));
    bench.answer = false;
    QVERIFY(bench.run("writeChangesButton"));
    QCOMPARE(bench.questions.size(), 1);
    QVERIFY2(bench.questions.first().startsWith(QStringLiteral("站地址为 0：线路上的每个控制器都会执行这些写入")),
             qPrintable(bench.questions.first()));
    QVERIFY(!bench.requests.wroteAny());
}

void TestWholeControllerTab::loadAsksOverEdits()
{
    TabBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.run("readAllButton"));
    QTemporaryDir dir;
    bench.path = dir.filePath(QStringLiteral("station-1.json"));
    bench.w.click("saveButton");
    QVERIFY(QFile::exists(bench.path));

    // An edit not written: loading would replace it, so it asks; no keeps it.
    bench.enter(bench.channels(), bench.channel(3, Upper), QStringLiteral("40"));
    bench.answer = false;
    bench.w.click("loadButton");
    QCOMPARE(bench.questions.size(), 1);
    QVERIFY(bench.questions.first().contains(QStringLiteral("载入文件会以文件的值替换它们")));
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("40"));

    bench.answer = true;
    bench.w.click("loadButton");
    QCOMPARE(TabBench::text(bench.channel(3, Upper)), QStringLiteral("30.3"));
    QCOMPARE(bench.source(), QStringLiteral("载入自 station-1.json（站 1）"));
}

QTEST_MAIN(TestWholeControllerTab)
#include "tst_wholecontrollertab.moc"
