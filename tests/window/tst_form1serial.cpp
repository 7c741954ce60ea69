/*
 * Drives the main form over a serial line end to end, with a `Controller` on a pseudo-terminal, or
 * a TCP `Simulator` acting as a serial device server. The `Window` fixture opens the form, presses
 * buttons by object name, and collects every message the form shows in `w.messages`. Each slot
 * checks several things: which bytes reached the controller, what the form then shows in its
 * fields and in `txtMonitor`, and how the port controls compare with `closedState` or `openState`.
 * Most slots finish by requiring `w.messages` to be empty, so any stray dialog fails the test.
 */
#include "dropdownlist.h"
#include "exchangelog.h"
#include "lamp.h"
#include "monitortext.h"
#include "simulator.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>


// Each slot builds its own `Window` and line, so no state passes from one scenario to the next.
class TestForm1Serial : public QObject
{
    Q_OBJECT

private slots:
    void openAndClose();
    void missingPort();
    void vanishedPort();
    void clicksEndToEnd_data();
    void clicksEndToEnd();
    void selectionMessage_data();
    void selectionMessage();
    void monitorKeepsTheNewestLineInView();
    void closingDuringAWait();
    void pressIsOnRecord();
    void buttonsThroughGateway();
    void unwritableLogToldOnce();
};

// The second open on the same path proves that `cmdClosePort` left the port free to be opened
// again.
void TestForm1Serial::openAndClose()
{
    Controller controller;
    Window w;
    QCOMPARE(w.portControls(), closedState);

    QVERIFY(w.open(controller.line.slavePath()));
    QCOMPARE(w.portControls(), openState);

    w.click("cmdClosePort");
    QCOMPARE(w.portControls(), closedState);

    QVERIFY(w.open(controller.line.slavePath()));
    QCOMPARE(w.portControls(), openState);
    QVERIFY(w.messages.isEmpty());
}

void TestForm1Serial::missingPort()
{
    Window w;
    // The path names no device, so opening fails. Only the message's heading and port line are
    // compared; whatever follows the blank line is not checked.
    QVERIFY(!w.open(QStringLiteral("/dev/qv27-no-such-port")));
    QCOMPARE(w.portControls(), closedState);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.first().startsWith(QStringLiteral("打开串口出错\r\n串口号：/dev/qv27-no-such-port\r\n\r\n")));
}

void TestForm1Serial::vanishedPort()
{
    Controller controller;
    Window w;
    QVERIFY(w.open(controller.line.slavePath()));

    // The terminal side is closed under the open form. `QTRY_COMPARE` waits because the form
    // learns of the loss from the event loop, not during this call.
    controller.line.close();
    QTRY_COMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.first().contains(QStringLiteral("串口已断开")));
    QCOMPARE(w.portControls(), closedState);
    // Settle: the loss is reported once.
    QTest::qWait(50);
    QCOMPARE(w.messages.size(), 1);
}

void TestForm1Serial::clicksEndToEnd_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("channel"); // picked in T_ch first, 0 for none
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");

    // Requests are written unsealed and passed through `sealed()` before comparing. As
    // `pressIsOnRecord` shows, the sealed form is two bytes longer.
    auto hex = [](const char *text) { return QByteArray::fromHex(text); };
    // The `shown` column is read according to the field's widget type. For a `Lamp` it is the fill
    // colour in lowercase hex, for a combo box its current text, otherwise the line edit's text.
    QTest::newRow("Command38 00 03 00 0C 00 01 -> LEDOO red")
        << "Command38" << 0 << hex("0003000C0001") << hex("0003020001") << "LEDOO" << "ff";
    QTest::newRow("Command14 00 03 00 07 00 01 -> rymode black")
        << "Command14" << 0 << hex("000300070001") << hex("0003020000") << "rymode" << "0";
    QTest::newRow("Command19 channel 7 00 03 00 6B 00 01 -> high -12.8")
        << "Command19" << 7 << hex("0003006B0001") << hex("000302FF80") << "high" << "-12.8";
    QTest::newRow("Command12 00 03 00 06 00 01 -> TCnx 0 gives 50")
        << "Command12" << 0 << hex("000300060001") << hex("0003020000") << "TCnx" << "50";
    QTest::newRow("Command15 00 03 00 03 00 01 -> bt 19200")
        << "Command15" << 0 << hex("000300030001") << hex("0003020006") << "bt" << "19200";
    QTest::newRow("Command28 00 03 00 1E 00 08 -> ID2 FF")
        << "Command28" << 0 << hex("0003001E0008") << hex("000310002800FF0000000100020003000400 05")
        << "ID2" << "FF";
}

void TestForm1Serial::clicksEndToEnd()
{
    QFETCH(QString, button);
    QFETCH(int, channel);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QString, field);
    QFETCH(QString, shown);

    Controller controller;
    controller.answer(reply);
    Window w;
    QVERIFY(w.open(controller.line.slavePath()));
    // The data uses 1-based channels, while `selectItem` takes an index, so row channel 7 picks
    // item 6.
    if (channel > 0)
        w.get<DropDownList>("T_ch")->selectItem(channel - 1);

    w.click(qPrintable(button));

    // Comparing the spaced hex text instead of raw bytes makes a failing run print readable bytes.
    QCOMPARE(controller.received.toHex(' '), sealed(request.toHex()).toHex(' '));
    QWidget *widget = w.get(qPrintable(field));
    if (auto *lamp = qobject_cast<Lamp *>(widget))
        QCOMPARE(QString::number(lamp->fillColour(), 16), shown);
    else if (auto *list = qobject_cast<QComboBox *>(widget))
        QCOMPARE(list->currentText(), shown);
    else
        QCOMPARE(qobject_cast<QLineEdit *>(widget)->text(), shown);

    // The monitor shows the request and its reply, one line each.
    const QStringList lines = w.get<QPlainTextEdit>("txtMonitor")->toPlainText().split(QLatin1Char('\n'));
    // `toPlainText` drops the line ends, so `"\r\n"` is added back to match `sendLine` and
    // `receiveLine`. The reply line is built from `controller.reply`, the bytes actually sent
    // back.
    QCOMPARE(lines.value(0) + QStringLiteral("\r\n"), sendLine(sealed(request.toHex()), sealed(request.toHex()).size()));
    QCOMPARE(lines.value(1) + QStringLiteral("\r\n"), receiveLine(controller.reply));
    QVERIFY(w.messages.isEmpty());
}

void TestForm1Serial::selectionMessage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed"); // typed into the list instead of picking

    // An empty `typed` leaves the list on its prompt, so nothing is picked.
    QTest::newRow("Command19 with 请选择通道") << "Command19" << "";
    QTest::newRow("Command19 with 7 typed") << "Command19" << "7";
    QTest::newRow("Command16 with 请选择") << "Command16" << "";
}

void TestForm1Serial::selectionMessage()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);

    Controller controller;
    controller.answer(QByteArray::fromHex("0003020001"));
    Window w;
    QVERIFY(w.open(controller.line.slavePath()));
    // Selecting all, typing and pressing Return leaves typed text in the list rather than a picked
    // item, and the form must still refuse the press.
    if (!typed.isEmpty()) {
        auto *list = w.get<DropDownList>("T_ch");
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), typed);
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    }

    w.click(qPrintable(button));
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.first().startsWith(QStringLiteral("请先选择\r\n")));
    // The short wait gives any queued write time to reach the controller before checking that none
    // arrived.
    QTest::qWait(20);
    QVERIFY(controller.received.isEmpty());
}

void TestForm1Serial::monitorKeepsTheNewestLineInView()
{
    // An ALL SET request alone is 109 bytes, more lines than the box shows;
    // its reply comes below.
    Controller controller;
    // The reply is queued before the click, so the write can be answered as soon as it arrives.
    controller.answer(QByteArray::fromHex("001000650032"));
    Window w;
    QVERIFY(w.open(controller.line.slavePath()));
    w.get<QLineEdit>("high")->setText(QStringLiteral("-3.5"));

    w.click("Command1");
    auto *monitor = w.get<QPlainTextEdit>("txtMonitor");
    QTRY_VERIFY(monitor->toPlainText().contains(QStringLiteral("接收:")));
    QScrollBar *bar = monitor->verticalScrollBar();
    // Waiting for a nonzero maximum first keeps the next check from passing trivially on a box
    // with nothing to scroll.
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
}

void TestForm1Serial::closingDuringAWait()
{
    // The controller stays silent, so the click waits; the window is closed
    // from inside that wait, and the program's event loop must end.
    Controller controller;
    Window w;
    QVERIFY(w.open(controller.line.slavePath()));
    bool clickReturned = false;
    // The form is closed the moment any byte reaches the controller, which is while the click is
    // still waiting for a reply.
    QObject::connect(&controller.line, &PseudoTerminal::received, &w.form, [&] { w.form.close(); });
    // A zero-delay timer starts the click inside `QApplication::exec`, so the close happens under
    // the click's own wait.
    QTimer::singleShot(0, &w.form, [&] {
        w.click("Command38");
        clickReturned = true;
    });
    // With quit-on-last-window-closed, closing the form ends `exec`. A zero return plus
    // `clickReturned` shows the waiting click unwound instead of hanging.
    QApplication::setQuitOnLastWindowClosed(true);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(clickReturned);
    QVERIFY(!w.form.isVisible());
    QVERIFY(!controller.received.isEmpty());
}

void TestForm1Serial::buttonsThroughGateway()
{
    // A controller behind a serial device server, reached over TCP.
    SimulatorOptions options;
    options.tcp = true;
    Simulator gateway(options);
    QVERIFY2(gateway.isValid(), qPrintable(gateway.errorString()));
    const QString portText = gateway.slavePath();

    Window w;
    w.form.setPortText(portText);
    QVERIFY(w.get("ComBPS")->toolTip().contains(QStringLiteral("tcp://")));
    QVERIFY(w.open(portText));
    QCOMPARE(w.portControls(), openState);

    w.click("Command12");
    QCOMPARE(w.get<QLineEdit>("TCnx")->text(), QStringLiteral("6"));
    w.get<DropDownList>("T_ch")->selectItem(6);
    w.click("Command19");
    QCOMPARE(w.get<QLineEdit>("high")->text(), QStringLiteral("50"));
    const QStringList lines = w.get<QPlainTextEdit>("txtMonitor")->toPlainText().split(QLatin1Char('\n'));
    // The 8 passed to `sendLine` is the length of the sealed six-byte request.
    QCOMPARE(lines.value(0) + QStringLiteral("\r\n"), sendLine(sealed("0003006B0001"), 8));
    QCOMPARE(lines.value(1) + QStringLiteral("\r\n"), receiveLine(sealed("00030201F4")));

    w.click("cmdClosePort");
    QCOMPARE(w.portControls(), closedState);
    QVERIFY(w.open(portText));
    QVERIFY(w.messages.isEmpty());

    // A serial text takes the tooltip away again.
    w.click("cmdClosePort");
    // A serial-style port text, set while the port is closed, must clear that tooltip.
    w.form.setPortText(QStringLiteral("COM1"));
    QVERIFY(w.get("ComBPS")->toolTip().isEmpty());
}

void TestForm1Serial::pressIsOnRecord()
{
    // The temporary folder and the log file in it are removed when the test returns.
    QTemporaryDir dir;
    Controller controller;
    controller.answer(QByteArray::fromHex("0003020001"));
    Window w;
    ExchangeLog log(QStringLiteral("qv27"));
    log.setFolder(dir.path());
    w.form.setExchangeLog(&log);
    QVERIFY(w.open(controller.line.slavePath()));

    w.click("Command38");

    // The log is one file per date. The press must add exactly one line of seven tab-separated
    // fields, of which only fields 1 to 4 are checked here.
    QFile file(log.fileFor(QDate::currentDate()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    const QStringList fields = lines.first().split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 7);
    QCOMPARE(fields[1], QStringLiteral("qv27"));
    QCOMPARE(fields[2], controller.line.slavePath());
    // The request on record is the sealed one, two bytes longer than the unsealed request
    // `"0003000C0001"`.
    QCOMPARE(fields[3], QStringLiteral("00 03 00 0C 00 01 45 D8"));
    QCOMPARE(fields[4], hex(controller.reply));
}

void TestForm1Serial::unwritableLogToldOnce()
{
    // The log's folder cannot be made (a file stands in its place): the
    // window says so once, and every request still goes out.
    QTemporaryDir dir;
    // An empty file named `blocked` makes the folder `blocked/log` impossible to create.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Controller controller;
    controller.answer(QByteArray::fromHex("0003020001"));
    Window w;
    ExchangeLog log(QStringLiteral("qv27"));
    log.setFolder(dir.filePath(QStringLiteral("blocked/log")));
    w.form.setExchangeLog(&log);
    QVERIFY(w.open(controller.line.slavePath()));

    w.click("Command38");
    w.click("Command38");

    // Two presses fail to write the log twice, yet only one message is shown.
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.first().contains(QStringLiteral("无法写入通信记录")));
    // Both presses still sent their request, one after the other.
    QCOMPARE(controller.received, sealed("0003000C0001").repeated(2));
}

QTEST_MAIN(TestForm1Serial)
#include "tst_form1serial.moc"
