// What the window keeps of the technician's work: the fourth tab's values
// after requests from the other tabs, unwritten edits on closing, writes to
// station 0 on a bus, the listener's frames whole, and what it remembers
// between starts. Offscreen against the simulator.

#include "backupfile.h"
#include "controllervalues.h"
#include "dropdownlist.h"
#include "registers.h"
#include "requestframes.h"
#include "settinggridmodel.h"
#include "simulator.h"
#include "transaction.h"
#include "serialport.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int runTimeoutMs = 30000;
// The order follows the channel table's columns, 0 to 4, so a Column value casts straight to a
// column index.
enum Column { Upper, Lower, UpperDelay, LowerDelay, Correction };

// The simulator with nonFactoryValues(1) at station 1, the window open on it
// at station 1, the whole controller read into the fourth tab.
struct ReadBench
{
    // The non-factory values are put into the simulated registers before the window reads them.
    // The sinks stand in for the dialogs: questions return answer, choices return choice, and
    // every file dialog returns path.
    explicit ReadBench(SimulatorOptions options = {.stations = {1}})
        : sim(options)
    {
        store(sim.model(), nonFactoryValues(1));
        w.form.setQuestionSink([this](const QString &text) {
            questions << text;
            return answer;
        });
        w.form.setChoiceSink([this](const QString &text, const QStringList &) {
            questions << text;
            return choice;
        });
        w.form.setFileChooser([this](FileChoice, const QString &) { return path; });
        w.get<QLineEdit>("localAddr")->setText(QStringLiteral("1"));
    }
    bool open() { return w.open(sim.slavePath()); }
    // The read-all button is disabled while a run is in progress, so its being enabled means the
    // run is over.
    bool idle() { return w.get("readAllButton")->isEnabled(); }
    bool run(const char *button)
    {
        w.click(button);
        // Returns false if the run does not end within runTimeoutMs.
        return QTest::qWaitFor([this] { return idle(); }, runTimeoutMs);
    }
    bool readAll()
    {
        // The fourth tab, index 3, is made current before the read starts.
        w.get<QTabWidget>("SSTab1")->setCurrentIndex(3);
        return run("readAllButton");
    }
    QTableView *channels() { return w.get<QTableView>("channelView"); }
    // Channels are numbered from 1 and rows from 0, so channel 7 is row 6.
    QModelIndex channel(int channel, Column column) { return channels()->model()->index(channel - 1, column); }
    void enter(const QModelIndex &cell, const QString &text)
    {
        // Writing through the model, as a typed entry would, marks the cell as edited.
        channels()->model()->setData(cell, text);
    }
    // Edited cells are drawn bold and stale cells italic; these helpers read only the font role.
    static bool edited(const QModelIndex &cell) { return cell.data(Qt::FontRole).value<QFont>().bold(); }
    static bool stale(const QModelIndex &cell) { return cell.data(Qt::FontRole).value<QFont>().italic(); }

    Simulator sim;
    Window w;
    QStringList questions;
    bool answer = true;
    // −1 stands for a choice box closed without picking any option.
    int choice = -1;
    QString path;
};

} // namespace

class TestForm1Keeps : public QObject
{
    Q_OBJECT

private slots:
    void tableFollowsTheOtherTabs_data();
    void tableFollowsTheOtherTabs();
    void staleCellsAskBeforeSaving();
    void backupKeepsTheReadTime();
    void closingWithEdits_data();
    void closingWithEdits();
    void closingDuringAWrite();
    void stationZeroOnABus_data();
    void stationZeroOnABus();
    void listenerShowsWholeFrames_data();
    void listenerShowsWholeFrames();
    void rememberedBetweenStarts();
    void reportHeading();
    void loadingWhatIsNoBackup_data();
    void loadingWhatIsNoBackup();
    void unansweredReadMarksTheBox_data();
    void unansweredReadMarksTheBox();
    void undoRedoPastedBlocks_data();
    void undoRedoPastedBlocks();
};

void TestForm1Keeps::tableFollowsTheOtherTabs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown"); // empty: what the read showed
    QTest::addColumn<bool>("stale");

    // Channel 7 is picked on 上下限.
    QTest::newRow("上限 设置") << "Command18" << "high" << "33" << false << 7 << int(Upper) << "33" << false;
    // The check is made at channel 50, far from the picked channel 7. The row can pass only if
    // this button's value reaches channel 50 as well.
    QTest::newRow("上限 ALL SET") << "Command1" << "high" << "33" << false << 50 << int(Upper) << "33" << false;
    QTest::newRow("校正 设置") << "Command22" << "wucai" << "1.5" << false << 7 << int(Correction) << "1.5" << false;
    // With no text typed, the read sets the cell to the controller's value.
    QTest::newRow("上限 读取") << "Command19" << "high" << "" << false << 7 << int(Upper) << "30.7" << false;
    // An empty expected text means the cell must still show what the full read showed, but marked
    // stale.
    QTest::newRow("上限 设置, no reply") << "Command18" << "high" << "33" << true << 7 << int(Upper) << "" << true;
    QTest::newRow("下限 ALL SET, no reply") << "Command4" << "low" << "-3" << true << 12 << int(Lower) << "" << true;
}

void TestForm1Keeps::tableFollowsTheOtherTabs()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, silent);
    QFETCH(int, channel);
    QFETCH(int, column);
    QFETCH(QString, shown);
    QFETCH(bool, stale);

    ReadBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.readAll());
    const QModelIndex cell = bench.channel(channel, Column(column));
    const QString before = cell.data().toString();
    // The cell does not already hold what the other tab writes.
    QVERIFY2(before != typed || typed.isEmpty(), qPrintable(before));

    bench.w.get<QTabWidget>("SSTab1")->setCurrentIndex(1);
    // Item 6 of the channel list is channel 7.
    bench.w.get<DropDownList>("T_ch")->selectItem(6);
    if (!typed.isEmpty())
        bench.w.get<QLineEdit>(qPrintable(field))->setText(typed);
    if (silent)
        bench.sim.setFaults({.silent = true});
    bench.w.click(qPrintable(button));
    // The monitor shows the waiting word while a request is pending; once it is gone, the request
    // has been answered or given up.
    QTRY_VERIFY_WITH_TIMEOUT(!bench.w.get<QPlainTextEdit>("txtMonitor")->toPlainText().contains(QStringLiteral("等待")),
                             5000);

    QCOMPARE(cell.data().toString(), shown.isEmpty() ? before : shown);
    QCOMPARE(ReadBench::stale(cell), stale);
    // Either way nothing is an edit to write: the table says what the
    // controller holds, or that it does not know.
    QVERIFY(!ReadBench::edited(cell));
    if (stale)
        QVERIFY(bench.w.get<QLabel>("tableSource")->text().contains(QStringLiteral("须重新读取")));
    // The monitor says in words what became of it, naming the station.
    const QString monitor = bench.w.get<QPlainTextEdit>("txtMonitor")->toPlainText();
    QVERIFY2(monitor.contains(silent ? QStringLiteral("站 1：无应答") : QStringLiteral("站 1：已")), qPrintable(monitor));
}

void TestForm1Keeps::staleCellsAskBeforeSaving()
{
    QTemporaryDir dir;
    ReadBench bench;
    bench.path = dir.filePath(QStringLiteral("backup.json"));
    QVERIFY(bench.open());
    QVERIFY(bench.readAll());
    bench.w.get<QTabWidget>("SSTab1")->setCurrentIndex(1);
    bench.w.get<DropDownList>("T_ch")->selectItem(6);
    bench.sim.setFaults({.silent = true});
    bench.w.click("Command18");
    // The silent write leaves channel 7's upper limit stale.
    QTRY_VERIFY(ReadBench::stale(bench.channel(7, Upper)));
    // Faults are cleared so that the read later in the test is answered.
    bench.sim.setFaults({});

    // Declining the question must stop the save, and no file is written.
    bench.answer = false;
    bench.w.get<QTabWidget>("SSTab1")->setCurrentIndex(3);
    bench.w.click("saveButton");
    QCOMPARE(bench.questions.size(), 1);
    // The question gives the count of stale cells, here one.
    QVERIFY(bench.questions.first().contains(QStringLiteral("1 项")));
    QVERIFY(!QFile::exists(bench.path));

    // Reading again settles it.
    QVERIFY(bench.run("readAllButton"));
    QVERIFY(!ReadBench::stale(bench.channel(7, Upper)));
    bench.questions.clear();
    bench.w.click("saveButton");
    QVERIFY(bench.questions.isEmpty());
    QVERIFY(QFile::exists(bench.path));
    // The whole outcome is in the monitor too, which has room for it.
    const QString monitor = bench.w.get<QPlainTextEdit>("txtMonitor")->toPlainText();
    QVERIFY2(monitor.endsWith(QStringLiteral("已保存 backup.json")), qPrintable(monitor));
}

void TestForm1Keeps::backupKeepsTheReadTime()
{
    QTemporaryDir dir;
    ReadBench bench;
    QVERIFY(bench.open());
    // One second of slack before and after the read allows for a stored time of coarser precision.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QVERIFY(bench.readAll());
    const QDateTime read = QDateTime::currentDateTimeUtc().addSecs(1);
    // Saved well after the read: the file says when the values were read.
    QTest::qWait(2100);
    bench.path = dir.filePath(QStringLiteral("later.json"));
    bench.w.click("saveButton");
    const BackupFileRead file = loadBackupFile(bench.path);
    QVERIFY(file.ok());
    QVERIFY2(file.backup.saved >= before && file.backup.saved <= read,
             qPrintable(file.backup.saved.toString(Qt::ISODate)));
}

void TestForm1Keeps::closingWithEdits_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<quint16>("controller"); // register 107, channel 7's upper limit, after

    // The register's value as stored by ReadBench, which every row except "写入" expects to be
    // unchanged after the close.
    const quint16 held = nonFactoryValues(1).value(107);
    // The 37.5 typed in closingWithEdits is expected in register 107 as 375.
    QTest::newRow("写入") << 0 << true << quint16(375);
    QTest::newRow("放弃") << 1 << true << held;
    QTest::newRow("取消") << 2 << false << held;
    // Closing the choice box without picking keeps the window open, the same as cancelling.
    QTest::newRow("box closed") << -1 << false << held;
}

void TestForm1Keeps::closingWithEdits()
{
    QFETCH(int, choice);
    QFETCH(bool, closed);
    QFETCH(quint16, controller);

    ReadBench bench;
    bench.choice = choice;
    QVERIFY(bench.open());
    QVERIFY(bench.readAll());
    bench.enter(bench.channel(7, Upper), QStringLiteral("37.5"));
    QVERIFY(ReadBench::edited(bench.channel(7, Upper)));

    bench.w.form.close();
    QCOMPARE(bench.questions.size(), 1);
    QVERIFY(bench.questions.first().contains(QStringLiteral("1 项更改")));
    if (closed)
        QTRY_VERIFY_WITH_TIMEOUT(!bench.w.form.isVisible(), runTimeoutMs);
    else
        QVERIFY(bench.w.form.isVisible());
    QCOMPARE(bench.sim.model().value(107), controller);
    // The cell stays bold as an unwritten edit in every case except the one that wrote it.
    QCOMPARE(ReadBench::edited(bench.channel(7, Upper)), controller != 375);
}

void TestForm1Keeps::closingDuringAWrite()
{
    // Slow replies: the close comes while the first blocks are on the line.
    ReadBench bench({.stations = {1}, .baudRate = 1200, .paced = true});
    // Item 2 of the rate list is 1200, which matches the simulator's paced line.
    bench.w.get<DropDownList>("ComBPS")->selectItem(2);
    QCOMPARE(bench.w.get<QComboBox>("ComBPS")->currentText(), QStringLiteral("1200"));
    QVERIFY(bench.open());
    QVERIFY(bench.readAll());
    // 50 channels with two edits each make a long write, so the close arrives while it is still
    // running.
    for (int channel = 1; channel <= 50; ++channel) {
        bench.enter(bench.channel(channel, Upper), QStringLiteral("33"));
        bench.enter(bench.channel(channel, UpperDelay), QStringLiteral("31"));
    }
    bench.w.click("writeChangesButton");
    // The progress bar text changing to the write wording shows that the write has started.
    QTRY_VERIFY_WITH_TIMEOUT(bench.w.get<QProgressBar>("runProgress")->format().startsWith(QStringLiteral("写入")),
                             runTimeoutMs);
    bench.w.form.close();
    // It waits for the request on the line and does not ask.
    QVERIFY(bench.w.form.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!bench.w.form.isVisible(), runTimeoutMs);
    QVERIFY(bench.questions.isEmpty());
    // The single message reports the outcome. On failure its full text is shown, with each message
    // separated by dashes.
    QVERIFY2(bench.w.messages.size() == 1, qPrintable(bench.w.messages.join(QStringLiteral("\n----\n"))));
    const QString account = bench.w.messages.first();
    QVERIFY2(account.contains(QStringLiteral("已写入：")) && account.contains(QStringLiteral("未写入：")),
             qPrintable(account));
    // What it says was written, the controller holds; what it says was not,
    // it does not. The list names a setting by its channel.
    static const QRegularExpression written(QStringLiteral("^通道 (\\d+) 上限延迟 \\S+ → 31（"));
    static const QRegularExpression unwritten(QStringLiteral("^通道 (\\d+) 上限延迟 31$"));
    int told = 0;
    for (const QString &line : account.split(QStringLiteral("\r\n"))) {
        if (const QRegularExpressionMatch match = written.match(line); match.hasMatch()) {
            // The captured channel number is added to upperDelayBase to get that channel's
            // register address.
            QCOMPARE(bench.sim.model().value(quint16(Register::upperDelayBase + match.captured(1).toInt())), quint16(31));
            ++told;
        } else if (const QRegularExpressionMatch match = unwritten.match(line); match.hasMatch()) {
            QVERIFY(bench.sim.model().value(quint16(Register::upperDelayBase + match.captured(1).toInt())) != 31);
            ++told;
        }
    }
    // At least one line must match a pattern, so an account in an unexpected format does not pass
    // without any check.
    QVERIFY(told > 0);
}

void TestForm1Keeps::stationZeroOnABus_data()
{
    QTest::addColumn<QList<quint8>>("stations");
    QTest::addColumn<bool>("collide");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");

    QTest::newRow("one controller heard") << QList<quint8>{1} << false << false << true;
    QTest::newRow("two heard, no") << QList<quint8>{1, 2} << false << true << false;
    QTest::newRow("two heard, yes") << QList<quint8>{1, 2} << false << true << true;
    QTest::newRow("replies to 0 collided") << QList<quint8>{1, 2} << true << true << false;
}

void TestForm1Keeps::stationZeroOnABus()
{
    QFETCH(QList<quint8>, stations);
    QFETCH(bool, collide);
    QFETCH(bool, asked);
    QFETCH(bool, answer);

    ReadBench bench({.stations = stations, .collide = collide});
    bench.answer = answer;
    QVERIFY(bench.open());
    auto *station = bench.w.get<QLineEdit>("localAddr");
    // The technician reads the channel count of each, or at station 0.
    const QList<quint8> asking = collide ? QList<quint8>{0} : stations;
    for (quint8 at : asking) {
        station->setText(QString::number(at));
        bench.w.click("Command12");
        QTRY_VERIFY_WITH_TIMEOUT(
            !bench.w.get<QPlainTextEdit>("txtMonitor")->toPlainText().contains(QStringLiteral("等待")), 5000);
    }
    station->setText(QStringLiteral("0"));
    // Register 6 holds the value that Command11 sets from TCnx.
    bench.w.get<QLineEdit>("TCnx")->setText(QStringLiteral("9"));
    bench.w.click("Command11");
    // The window asks before writing to station 0 only if more than one controller has been heard,
    // or if replies to station 0 collided.
    QCOMPARE(bench.questions.size(), asked ? 1 : 0);
    if (asked && !collide)
        QVERIFY2(bench.questions.first().contains(QStringLiteral("站 1、2")), qPrintable(bench.questions.first()));
    // Nothing is sent if the technician was asked and said no.
    const bool sent = !asked || answer;
    // When nothing should be sent, both sides are already false, so this passes at once.
    QTRY_COMPARE_WITH_TIMEOUT(bench.sim.model().value(6) == 9, sent, 5000);
    if (sent)
        QTRY_VERIFY(bench.w.get<QPlainTextEdit>("txtMonitor")->toPlainText().contains(QStringLiteral("站 0：")));
}

void TestForm1Keeps::listenerShowsWholeFrames_data()
{
    QTest::addColumn<QSize>("grownBy");
    // An invalid size leaves the window at its starting size.
    QTest::newRow("start size") << QSize();
    QTest::newRow("grown") << QSize(400, 250);
}

void TestForm1Keeps::listenerShowsWholeFrames()
{
    QFETCH(QSize, grownBy);
    Simulator sim({.stations = {5}, .baudRate = 9600, .paced = true, .tap = true});
    Window w;
    // The window had its own port open before the technician typed the tap's.
    QVERIFY(w.open(sim.slavePath()));
    // The tap's path is typed while the window's own port stays open. Stopping later must return
    // the port box to the first path.
    w.form.setPortText(sim.tapPath());
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(4);
    if (grownBy.isValid())
        w.form.resize(w.form.size() + grownBy);
    w.click("listenButton");
    // The status must say that the listener only listens and sends nothing.
    QVERIFY(w.get<QLabel>("findStatus")->text().contains(QStringLiteral("（不发送）")));

    SerialPort port;
    // A second master on the same line makes the traffic that the listener hears.
    Transaction master(port);
    QVERIFY(port.open(sim.slavePath(), QStringLiteral("9600")));
    // A one-register read and a write of register 107 at station 5, then a 50-register read
    // starting at register 101.
    for (const QByteArray &request : {readRequest(5, 107, 1), writeRequest(5, 107, 375), readRequest(5, 101, 50)}) {
        Exchange exchange;
        exchange.frame = request;
        master.submit(exchange);
    }
    auto *view = w.get<QTableView>("heardView");
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 3, 5000);
    // Pending layout events are processed so the column widths are final before they are measured.
    QApplication::processEvents();

    // Frames of up to eight bytes are whole; the ms column shows its number.
    const int margin = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 2;
    for (int row = 0; row < 3; ++row) {
        for (int column : {2, 3, 4}) {
            const QString text = view->model()->index(row, column).data().toString();
            // Eight bytes written as "XX " with no trailing space take 8 × 3 − 1 = 23 characters.
            // Only longer texts are allowed to be cut.
            if (text.size() > 23)
                continue; // a block read's reply: its head and CRC
            QVERIFY2(view->fontMetrics().horizontalAdvance(text) + margin <= view->columnWidth(column),
                     qPrintable(QStringLiteral("%1 in %2").arg(text).arg(view->columnWidth(column))));
        }
    }
    // The whole of a long frame is in its tooltip.
    QCOMPARE(view->model()->index(2, 3).data(Qt::ToolTipRole).toString().size(), 105 * 3 - 1);
    // Grown, the meaning shows beside them without scrolling sideways.
    if (grownBy.isValid()) {
        const int meaning = view->horizontalHeader()->sectionViewportPosition(5);
        // The meaning column must start inside the viewport and have at least 100 pixels of it
        // visible.
        QVERIFY(meaning >= 0 && meaning + 100 <= view->viewport()->width());
    }
    QVERIFY(w.get("savePcapButton")->isEnabled()); // while listening too
    // Grown, the found list shows five controllers at least.
    if (grownBy.isValid()) {
        auto *found = w.get<QTableView>("foundList");
        QVERIFY(found->viewport()->height() >= 5 * found->verticalHeader()->defaultSectionSize());
    }
    w.click("stopListenButton");
    // Stopping the listener puts back the port that was open before listening.
    QCOMPARE(w.get<QComboBox>("ComboPort")->currentText(), sim.slavePath());
}

void TestForm1Keeps::rememberedBetweenStarts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("window.ini"));
    const QSize grown(900, 640);
    {
        QSettings settings(path, QSettings::IniFormat);
        Window w;
        w.form.remember(&settings);
        // Without memory, the design's start.
        QCOMPARE(w.get<QLineEdit>("localAddr")->text(), QStringLiteral("0"));
        w.form.setPortText(QStringLiteral("/dev/ttyUSB3"));
        // Item 3 of the rate list is checked below as 2400.
        w.get<DropDownList>("ComBPS")->selectItem(3);
        w.get<QLineEdit>("localAddr")->setText(QStringLiteral("7"));
        w.get<QTabWidget>("SSTab1")->setCurrentIndex(3);
        // The window is resized while the fourth tab is current, then tab 0 is made current before
        // closing.
        w.form.resize(grown);
        w.get<QTabWidget>("SSTab1")->setCurrentIndex(0);
        QVERIFY(w.form.close());
    }
    QSettings settings(path, QSettings::IniFormat);
    Window w;
    w.form.remember(&settings);
    QCOMPARE(w.get<QComboBox>("ComboPort")->currentText(), QStringLiteral("/dev/ttyUSB3"));
    QCOMPARE(w.get<QComboBox>("ComBPS")->currentText(), QStringLiteral("2400"));
    QCOMPARE(w.get<QLineEdit>("localAddr")->text(), QStringLiteral("7"));
    // The remembered size applies only to tabs 3 and 4.
    QCOMPARE(w.form.size(), QSize(655, 470)); // the first tabs keep the design's size
    // Going back and forth between tabs checks that each change of tab applies the right size, not
    // only the first.
    for (int tab : {3, 4, 1, 3}) {
        w.get<QTabWidget>("SSTab1")->setCurrentIndex(tab);
        QCOMPARE(w.form.size(), tab >= 3 ? grown : QSize(655, 470));
    }
}

void TestForm1Keeps::reportHeading()
{
    QTemporaryDir dir;
    ReadBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.readAll());
    bench.w.heading = {QStringLiteral("冷库三号柜调试报告"), QStringLiteral("南港冷库"), QStringLiteral("王工"),
                       QStringLiteral("南港物流"),           QStringLiteral("三号库改造"), QStringLiteral("R-2026-117")};
    bench.path = dir.filePath(QStringLiteral("cabinet.pdf"));
    bench.w.click("saveButton");
    QVERIFY2(bench.w.messages.isEmpty(), qPrintable(bench.w.messages.join(QLatin1Char('\n'))));
    QProcess pdftotext;
    // The external pdftotext tool must be installed. "-" sends its text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), bench.path, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Each of the six heading fields must appear in the text pulled from the report.
    for (const QString &field : {bench.w.heading.title, bench.w.heading.site, bench.w.heading.by,
                                 bench.w.heading.customer, bench.w.heading.project, bench.w.heading.number})
        QVERIFY2(text.contains(field), qPrintable(field + QStringLiteral(" in\n") + text.left(400)));

    // The next report offers what was typed; a cancelled heading writes nothing.
    QFile::remove(bench.path);
    bench.w.click("saveButton");
    // Both saves were offered a heading. The second offer carries the values typed for the first.
    QCOMPARE(bench.w.headingsOffered.size(), 2);
    QCOMPARE(bench.w.headingsOffered.last().site, QStringLiteral("南港冷库"));
    QCOMPARE(bench.w.headingsOffered.last().number, QStringLiteral("R-2026-117"));
    // A sink that returns no heading cancels the report.
    bench.w.form.setReportHeadingSink([](const ReportHeading &) { return std::nullopt; });
    QFile::remove(bench.path);
    bench.w.click("saveButton");
    // A cancelled heading writes no file, even though a path was chosen.
    QVERIFY(!QFile::exists(bench.path));
}

void TestForm1Keeps::loadingWhatIsNoBackup_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said");
    // Each kind of file must be reported as exactly one message that says what it is.
    QTest::newRow("a report") << QByteArray("%PDF-1.4\n%\xe2\xe3") << "这是一份 PDF 报告";
    QTest::newRow("a capture") << QByteArray::fromHex("d4c3b2a102000400") << "这是监听保存的 pcap 文件";
    QTest::newRow("empty") << QByteArray() << "这是一个空文件";
}

void TestForm1Keeps::loadingWhatIsNoBackup()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    QTemporaryDir dir;
    ReadBench bench;
    bench.path = dir.filePath(QStringLiteral("chosen.json"));
    QFile file(bench.path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    bench.w.get<QTabWidget>("SSTab1")->setCurrentIndex(3);
    bench.w.click("loadButton");
    QCOMPARE(bench.w.messages.size(), 1);
    QVERIFY2(bench.w.messages.first().contains(said), qPrintable(bench.w.messages.first()));
}

void TestForm1Keeps::unansweredReadMarksTheBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::newRow("通道数 读取") << "Command12" << "TCnx";
    QTest::newRow("上限 读取, channel 7") << "Command19" << "high";
    QTest::newRow("探头ID 读取") << "Command28" << "ID8";
}

void TestForm1Keeps::unansweredReadMarksTheBox()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    ReadBench bench;
    QVERIFY(bench.open());
    bench.w.get<DropDownList>("T_ch")->selectItem(6);
    auto *field = bench.w.get<QLineEdit>(qPrintable(box));
    // The text colour and tooltip are saved first, so the test can later check that they come back
    // exactly.
    const QColor text = field->palette().color(QPalette::Text);
    const QString tip = field->toolTip();
    const auto press = [&] {
        bench.w.click(qPrintable(button));
        // The retry waits until the monitor no longer shows the waiting word.
        QTRY_VERIFY_WITH_TIMEOUT(
            !bench.w.get<QPlainTextEdit>("txtMonitor")->toPlainText().contains(QStringLiteral("等待")), 5000);
    };

    bench.sim.setFaults({.silent = true});
    press();
    // A read with no reply changes the text colour of the box.
    QVERIFY(field->palette().color(QPalette::Text) != text);
    QVERIFY(field->toolTip().contains(QStringLiteral("无应答")));
    // The next read's reply clears it.
    bench.sim.setFaults({});
    press();
    // An answered read restores both the colour and the tooltip exactly.
    QCOMPARE(field->palette().color(QPalette::Text), text);
    QCOMPARE(field->toolTip(), tip);
}

void TestForm1Keeps::undoRedoPastedBlocks_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("block");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    QTest::newRow("one cell") << 7 << int(Upper) << "37.5" << 1 << 1;
    // Tabs separate columns and "\r\n" separates rows, as a spreadsheet copy does. The block
    // covers channels 3 and 4, Lower and UpperDelay.
    QTest::newRow("2 x 2 from a spreadsheet") << 3 << int(Lower) << "-1\t20\r\n-2\t21\r\n" << 2 << 2;
    // Five rows starting at channel 46 end at channel 50, the last channel of the table.
    QTest::newRow("a column of five") << 46 << int(Correction) << "1\n1.1\n1.2\n1.3\n1.4" << 5 << 1;
}

void TestForm1Keeps::undoRedoPastedBlocks()
{
    QFETCH(int, channel);
    QFETCH(int, column);
    QFETCH(QString, block);
    QFETCH(int, rows);
    QFETCH(int, columns);

    ReadBench bench;
    QVERIFY(bench.open());
    QVERIFY(bench.readAll());
    // The cast treats the table's model as a SettingGridModel, so paste and discard can be called
    // on it directly.
    auto *model = static_cast<SettingGridModel *>(bench.channels()->model());
    const auto texts = [&] {
        QStringList shown;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                shown << bench.channel(channel + r, Column(column + c)).data().toString();
        return shown;
    };
    const auto editedCount = [&] {
        int edited = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                edited += ReadBench::edited(bench.channel(channel + r, Column(column + c))) ? 1 : 0;
        return edited;
    };
    const QStringList read = texts();
    // An edit before the block: undo takes back the block alone.
    bench.enter(bench.channel(1, Upper), QStringLiteral("44"));
    QVERIFY(model->paste(bench.channel(channel, Column(column)), block));
    const QStringList pasted = texts();
    QVERIFY(pasted != read);
    QCOMPARE(editedCount(), rows * columns);

    bench.channels()->setFocus();
    QTest::keySequence(bench.channels(), QKeySequence::Undo);
    QCOMPARE(texts(), read);
    QCOMPARE(editedCount(), 0);
    QVERIFY(ReadBench::edited(bench.channel(1, Upper)));
    // Ctrl+Y is the redo key here, and it brings back exactly the pasted texts.
    QTest::keyClick(bench.channels(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(texts(), pasted);
    QCOMPARE(editedCount(), rows * columns);

    // Discarding the block's first cell, then everything; each one step.
    model->discard({bench.channel(channel, Column(column))});
    QCOMPARE(texts().first(), read.first());
    model->discardAll();
    QCOMPARE(texts(), read);
    QVERIFY(!ReadBench::edited(bench.channel(1, Upper)));
    // One undo brings back everything that discardAll removed: channel 1's edit and all the pasted
    // cells but the first, which was discarded on its own. For the 2 x 2 block that is 3 cells.
    QTest::keySequence(bench.channels(), QKeySequence::Undo);
    QVERIFY(ReadBench::edited(bench.channel(1, Upper)));
    QCOMPARE(editedCount(), rows * columns - 1);
}

QTEST_MAIN(TestForm1Keeps)
#include "tst_form1keeps.moc"
