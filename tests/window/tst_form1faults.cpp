#include "lamp.h"
#include "transaction.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

// A hostile line and hostile texts in the port group: the window reports,
// stays usable and never sends on a bad choice.
class TestForm1Faults : public QObject
{
    Q_OBJECT

private slots:
    void garbageInPortAndBaudBoxes_data();
    void garbageInPortAndBaudBoxes();
    void floodThenNextRequest();
    void peerVanishesDuringHalfReply();
};

void TestForm1Faults::garbageInPortAndBaudBoxes_data()
{
    QTest::addColumn<QString>("portText"); // "PTY" stands for a working pseudo-terminal
    QTest::addColumn<QString>("baudText");

    QTest::newRow("empty port") << "" << "9600";
    QTest::newRow("COM alone") << "COM" << "9600";
    QTest::newRow("COM-5") << "COM-5" << "9600";
    QTest::newRow("COM1e400") << "COM1e400" << "9600";
    QTest::newRow("huge port number") << "COM" + QString(40, QLatin1Char('9')) << "9600";
    QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('x')) << "9600";
    QTest::newRow("regular file path") << "/etc/hostname" << "9600";
    QTest::newRow("directory path") << "/dev/" << "9600";
    QTest::newRow("empty baud") << "PTY" << "";
    QTest::newRow("letters") << "PTY" << "fast";
    QTest::newRow("negative baud") << "PTY" << "-9600";
    QTest::newRow("zero baud") << "PTY" << "0";
    QTest::newRow("1e400") << "PTY" << "1e400";
    QTest::newRow("beyond 32 bits") << "PTY" << "99999999999";
    QTest::newRow("full-width digits") << "PTY" << QString::fromUtf8("９６００");
    QTest::newRow("extra settings") << "PTY" << "9600,e,7,2";
    QTest::newRow("10,000 digits") << "PTY" << QString(10000, QLatin1Char('9'));
}

void TestForm1Faults::garbageInPortAndBaudBoxes()
{
    QFETCH(QString, portText);
    QFETCH(QString, baudText);

    Controller controller;
    Window w;
    if (portText == QLatin1String("PTY"))
        portText = controller.line.slavePath();
    w.get<QComboBox>("ComBPS")->setEditText(baudText);

    QVERIFY(!w.open(portText));
    QCOMPARE(w.portControls(), closedState);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.first().startsWith(QStringLiteral("打开串口出错\r\n串口号：")));

    // Nothing goes out on a port that did not open, and the monitor says so
    // in one line, without a message box.
    w.click("Command38");
    QTest::qWait(20);
    QVERIFY(controller.received.isEmpty());
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.get<QPlainTextEdit>("txtMonitor")->toPlainText().trimmed(), QStringLiteral("串口未打开，请求未发送"));
}

void TestForm1Faults::floodThenNextRequest()
{
    Controller controller;
    Window w;
    QVERIFY(w.open(controller.line.slavePath()));

    // A megabyte of noise; past the buffer's bound it is dropped unread.
    QByteArray noise(1 << 20, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 131 + 17) & 0xFF);
    controller.line.write(noise);
    QTRY_VERIFY_WITH_TIMEOUT(controller.line.unreadBytes() == 0, 20000);

    auto *monitor = w.get<QPlainTextEdit>("txtMonitor");
    QVERIFY(monitor->toPlainText().size() <= Transaction::maxMonitorChars);

    controller.answer(QByteArray::fromHex("0003020001"));
    w.click("Command38");
    QCOMPARE(w.get<Lamp>("LEDOO")->fillColour(), quint32(0x0000FF));
    QVERIFY(monitor->toPlainText().startsWith(QStringLiteral("发送:")));
    QVERIFY(w.messages.isEmpty());
}

void TestForm1Faults::peerVanishesDuringHalfReply()
{
    Controller controller;
    Window w;
    QVERIFY(w.open(controller.line.slavePath()));
    auto *high = w.get<QLineEdit>("high");
    const QString before = high->text();

    // Half a reply, then the cable is pulled while the window waits.
    QObject::connect(&controller.line, &PseudoTerminal::received, &controller.line, [&] {
        controller.line.write(QByteArray::fromHex("000302"));
        QTimer::singleShot(20, &controller.line, [&] { controller.line.close(); });
    });
    w.click("Command38");
    QTRY_COMPARE(w.messages.size(), 1);
    QCOMPARE(w.portControls(), closedState);
    QCOMPARE(high->text(), before);

    // Further clicks are dropped without repeating the message.
    w.click("Command38");
    w.click("Command14");
    QTest::qWait(30);
    QCOMPARE(w.messages.size(), 1);
}

QTEST_MAIN(TestForm1Faults)
#include "tst_form1faults.moc"
