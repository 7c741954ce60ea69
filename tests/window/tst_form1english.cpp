// The window in English: the words every technician meets first, the
// monitor's labels, and no Han character left on any control, tooltip, list,
// tab, menu or table header, nor in what a run against the simulated
// controller puts on the screen.

#include "dropdownlist.h"
#include "fonts.h"
#include "language.h"
#include "simulator.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace {

// Upper bound in milliseconds on the whole-controller read in noHanCharacterAnywhere; the test
// fails if the read button is not enabled again within it.
constexpr int runTimeoutMs = 30000;

// Every text the window shows or can show, each with where it is.
QStringList textsOf(QWidget &form)
{
    // The window title comes first, and then one entry per text per child widget, each as "where:
    // text", so a failure names the widget that holds the Han text.
    QStringList texts{QStringLiteral("title: ") + form.windowTitle()};
    const auto widgets = form.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // A widget without an object name is labelled by its class name, such as QLabel, so
        // unnamed widgets still show up in the failure report.
        const QString at = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                           : widget->objectName();
        // Every widget adds its tooltip. The type checks below are not exclusive, so a widget that
        // passes several casts adds the texts from each of them.
        QStringList shown{widget->toolTip()};
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown << button->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            shown << label->text();
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            shown << group->title();
        if (auto *box = qobject_cast<QLineEdit *>(widget))
            shown << box->text() << box->placeholderText();
        if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
            shown << box->toPlainText();
        if (auto *bar = qobject_cast<QProgressBar *>(widget))
            shown << bar->format();
        // The current text is taken on its own as well as the items, because an editable combo box
        // can show text that is not in its list.
        if (auto *list = qobject_cast<QComboBox *>(widget)) {
            shown << list->currentText();
            for (int i = 0; i < list->count(); ++i)
                shown << list->itemText(i);
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                shown << tabs->tabText(i) << tabs->tabToolTip(i);
        }
        // For item views, the headers in both directions and every cell's display text and tooltip
        // are all read from the model. This covers table headers and cells that only appear after
        // a read.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            const QAbstractItemModel *model = view->model();
            for (int column = 0; column < model->columnCount(); ++column)
                shown << model->headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < model->rowCount(); ++row) {
                shown << model->headerData(row, Qt::Vertical).toString();
                for (int column = 0; column < model->columnCount(); ++column)
                    shown << model->index(row, column).data().toString()
                          << model->index(row, column).data(Qt::ToolTipRole).toString();
            }
        }
        // Actions attached to a widget, such as menu and context entries, add their text and
        // tooltip.
        for (const QAction *action : widget->actions())
            shown << action->text() << action->toolTip();
        // Empty strings are dropped, so the report lists only texts that are really on the screen.
        for (const QString &text : std::as_const(shown))
            if (!text.isEmpty())
                texts << at + QStringLiteral(": ") + text;
    }
    return texts;
}

QStringList withHan(const QStringList &texts)
{
    // The expression is built once and reused. \p{Han} matches any character of the Han script,
    // wherever it falls in the text.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return texts.filter(han);
}

// Bytes as the send line writes them: each followed by a TAB.
QString sentBytes(const QByteArray &frame)
{
    // Example: the bytes 00 03 become "00\t03" from toHex, and a trailing TAB is then added,
    // giving "00\t03\t".
    return QString::fromLatin1(frame.toHex('\t').toUpper()) + QLatin1Char('\t');
}

} // namespace

class TestForm1English : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fixedWords_data();
    void fixedWords();
    void monitorLines_data();
    void monitorLines();
    void noHanCharacterAnywhere();
};

void TestForm1English::initTestCase()
{
    // Fallback fonts are installed before any window is built, so Chinese and English glyphs can
    // render offscreen.
    installFontFallbacks();
    // If English cannot be selected, every later test would check Chinese texts, so the whole case
    // stops here.
    QVERIFY(useLanguage(Language::English));
}

void TestForm1English::cleanupTestCase()
{
    // Chinese is selected again once the last test has run.
    useLanguage(Language::Chinese);
}

void TestForm1English::fixedWords_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    QTest::newRow("打开 cmdOpenPort") << "cmdOpenPort" << "Open";
    QTest::newRow("关闭 cmdClosePort") << "cmdClosePort" << "Close";
    // The same words switch the display and the relay test on and off.
    QTest::newRow("打开 Command40, display") << "Command40" << "On";
    QTest::newRow("关闭 Command39, display") << "Command39" << "Off";
    QTest::newRow("打开 Command66, relay test") << "Command66" << "On";
    QTest::newRow("关闭 Command67, relay test") << "Command67" << "Off";
    QTest::newRow("读取 Command12") << "Command12" << "Read";
    QTest::newRow("设置 Command11") << "Command11" << "Set";
    QTest::newRow("读取 Command19") << "Command19" << "Read";
    QTest::newRow("设置 Command18") << "Command18" << "Set";
    QTest::newRow("站地址 Label10") << "Label10" << "Station";
    // A purely numeric control names a tab index of SSTab1 instead of an object name.
    QTest::newRow("tab 0") << "0" << "Basic";
    QTest::newRow("tab 1") << "1" << "Limits";
    QTest::newRow("tab 2") << "2" << "1-Wire";
    QTest::newRow("tab 3") << "3" << "All settings";
    QTest::newRow("tab 4") << "4" << "Line";
}

void TestForm1English::fixedWords()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    Window w;
    bool isTab = false;
    // toInt fails on names like "Command40", so only the tab rows set isTab.
    const int tab = control.toInt(&isTab);
    // Tabs are compared by tab text, labels by label text, and anything else is treated as a
    // button.
    if (isTab)
        QCOMPARE(w.get<QTabWidget>("SSTab1")->tabText(tab), text);
    else if (auto *label = qobject_cast<QLabel *>(w.get(qPrintable(control))))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(w.get<QAbstractButton>(qPrintable(control))->text(), text);
}

void TestForm1English::monitorLines_data()
{
    // When silent is true, the simulator takes the request but never answers it.
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("secondLine");

    // Command12 reads register 6 at station 0 (localAddr "0").
    QTest::newRow("00 03 00 06 00 01 answered") << false << "Received: 00 03 02 00 06 ";
    // 100 ms, and 15 bytes on the wire at 9600 baud.
    QTest::newRow("00 03 00 06 00 01 unanswered") << true << "No reply (116 ms)";
}

void TestForm1English::monitorLines()
{
    QFETCH(bool, silent);
    QFETCH(QString, secondLine);
    // One simulated controller at station 1, with the silence fault taken from the row.
    Simulator sim({.stations = {1}, .faults = {.silent = silent}});
    Window w;
    QVERIFY(w.open(sim.slavePath()));
    w.click("Command12");

    // The labels change; the TABs, the spaces and the bytes do not.
    const QByteArray request = sealed("000300060001");
    const QByteArray reply = sealed("0003020006");
    if (!silent)
        secondLine += QString::fromLatin1(reply.right(2).toHex(' ').toUpper()) + QLatin1Char(' ');
    auto *monitor = w.get<QPlainTextEdit>("txtMonitor");
    // value(1) gives an empty string until a second monitor line exists, so the retry loop keeps
    // waiting instead of failing early.
    QTRY_COMPARE_WITH_TIMEOUT(monitor->toPlainText().split(QLatin1Char('\n')).value(1), secondLine, 5000);
    // The first line is checked only after the second has appeared, so by then the send line is
    // complete.
    QCOMPARE(monitor->toPlainText().split(QLatin1Char('\n')).value(0), QStringLiteral("Sent:\t") + sentBytes(request));
}

void TestForm1English::noHanCharacterAnywhere()
{
    Simulator sim({.stations = {1}});
    Window w;
    // Checked once on the fresh window, before any traffic. The failure message lists every
    // offending text, one per line.
    QVERIFY2(withHan(textsOf(w.form)).isEmpty(), qPrintable(withHan(textsOf(w.form)).join(QLatin1Char('\n'))));

    // What the window says once it has worked: a refusal, the fourth tab
    // read whole (its cells' words and tooltips, its status), the monitor.
    QVERIFY(w.open(sim.slavePath()));
    w.click("Command19");
    // The station is set to 1 to match the simulator before the full read.
    w.get<QLineEdit>("localAddr")->setText(QStringLiteral("1"));
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(3);
    w.click("readAllButton");
    // The read button is enabled again only when the run has ended, so this wait marks the end of
    // the read.
    QVERIFY(QTest::qWaitFor([&w] { return w.get("readAllButton")->isEnabled(); }, runTimeoutMs));
    // The status label must hold text, so its wording is part of what is checked.
    QVERIFY(!w.get<QLabel>("runStatus")->text().isEmpty());
    w.click("writeChangesButton");

    QStringList texts = textsOf(w.form);
    // Texts of message boxes are added to the widget texts, so their wording is checked for Han
    // characters too.
    for (const QString &message : std::as_const(w.messages))
        texts << QStringLiteral("message: ") + message;
    // Exactly one message box appears during this sequence.
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(withHan(texts).isEmpty(), qPrintable(withHan(texts).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestForm1English)
#include "tst_form1english.moc"
