#include "frames.h"
#include "simulator.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

// Two buttons pressed in quick succession against a controller whose reply
// takes longer than the time between the presses: one request on the line
// at a time, and each reply in its own field.
class TestForm1OneLine : public QObject
{
    Q_OBJECT

private slots:
    void twoPressesEachFieldItsOwnValue_data();
    void twoPressesEachFieldItsOwnValue();
    void pressDuringWaitThenClose();
    void lostThenAnswered_data();
    void lostThenAnswered();
    void writeReachesOnlyTheTypedStation();
};

namespace {

// A controller at station 17 with 12 channels, so that both values differ
// from the fields' start texts.
std::unique_ptr<Simulator> controller(int delayMs, const Faults &faults = {})
{
    SimulatorOptions options;
    options.faults = faults;
    options.faults.delayMs = qMax(delayMs, faults.delayMs);
    auto simulator = std::make_unique<Simulator>(options);
    simulator->model().handle(sealed("00060006000C"));
    simulator->model().handle(sealed("000600010011"));
    return simulator;
}

} // namespace

void TestForm1OneLine::twoPressesEachFieldItsOwnValue_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<int>("replyDelayMs");

    // At 1200 baud a read and its reply take 125 ms on the wire: the reply
    // comes while the second press is held, inside the 225 ms wait.
    QTest::newRow("1200 baud, replies after the wire time") << "1200" << 125;
    // A controller slower than the wait: the first reply comes after the
    // first wait, while the second press is held.
    QTest::newRow("1200 baud, a 300 ms controller") << "1200" << 300;
    QTest::newRow("9600 baud, a 300 ms controller, presses 50 ms apart") << "9600" << 300;
}

void TestForm1OneLine::twoPressesEachFieldItsOwnValue()
{
    QFETCH(QString, baud);
    QFETCH(int, replyDelayMs);

    auto simulator = controller(replyDelayMs);
    QElapsedTimer clock;
    QList<qint64> requestTimes;
    connect(simulator.get(), &Simulator::logLine, this, [&](const QString &line) {
        if (line.contains(QLatin1String(" request ")))
            requestTimes << clock.elapsed();
    });

    Window w;
    w.get<QComboBox>("ComBPS")->setEditText(baud);
    QVERIFY(w.open(simulator->slavePath()));
    w.get<QLineEdit>("addrbok")->setText(QStringLiteral("?"));

    const int gapMs = baud == QLatin1String("9600") ? 50 : 150;
    bool secondReturned = false;
    QTimer::singleShot(gapMs, this, [&] {
        w.click("Command12");
        secondReturned = true;
    });
    clock.start();
    w.click("Command9");
    QTRY_VERIFY_WITH_TIMEOUT(secondReturned, 5000);

    QTRY_COMPARE_WITH_TIMEOUT(w.get<QLineEdit>("TCnx")->text(), QStringLiteral("12"), 5000);
    QCOMPARE(w.get<QLineEdit>("addrbok")->text(), QStringLiteral("17"));
    QCOMPARE(requestTimes.size(), 2);
    // The second request left only once the first reply had come: never
    // while it could still be on the way, even after the first wait ended.
    QVERIFY2(requestTimes[1] >= replyDelayMs,
             qPrintable(QStringLiteral("second request at %1 ms").arg(requestTimes[1])));
    QVERIFY(w.messages.isEmpty());
}

void TestForm1OneLine::pressDuringWaitThenClose()
{
    // The controller never answers; a press during the wait is held, and
    // closing the port drops it: nothing more goes out.
    SimulatorOptions options;
    options.faults.silent = true;
    Simulator simulator(options);
    int requests = 0;
    connect(&simulator, &Simulator::logLine, this, [&](const QString &line) {
        if (line.contains(QLatin1String(" request ")))
            ++requests;
    });

    Window w;
    QVERIFY(w.open(simulator.slavePath()));
    bool heldReturned = false;
    QTimer::singleShot(20, this, [&] {
        w.click("Command12");
        heldReturned = true;
    });
    QTimer::singleShot(50, this, [&] { w.click("cmdClosePort"); });
    w.click("Command9");

    QVERIFY(heldReturned);
    QCOMPARE(w.portControls(), closedState);
    QTest::qWait(300);
    QCOMPARE(requests, 1);
}

Q_DECLARE_METATYPE(Faults)

void TestForm1OneLine::lostThenAnswered_data()
{
    QTest::addColumn<Faults>("faults"); // for the first request, 读取设备通信地址
    QTest::addColumn<QString>("address");

    QTest::newRow("lost to noise") << Faults{.silent = true, .only = {1}} << QStringLiteral("?");
    QTest::newRow("answered 500 ms late") << Faults{.delayMs = 500, .only = {1}} << QStringLiteral("17");
}

void TestForm1OneLine::lostThenAnswered()
{
    QFETCH(Faults, faults);
    QFETCH(QString, address);

    // 读取设备通信地址 goes unanswered ("无应答"); 0.3 s later 通道数 读取
    // is pressed and answered at once. The channel count must never land in
    // the address field: the address request keeps the line for its late
    // window, and the press waits, saying why.
    auto simulator = controller(0, faults);
    Window w;
    QVERIFY(w.open(simulator->slavePath()));
    auto *monitor = w.get<QPlainTextEdit>("txtMonitor");
    w.get<QLineEdit>("addrbok")->setText(QStringLiteral("?"));

    QString monitorWhileHeld;
    bool secondReturned = false;
    QTimer::singleShot(300, this, [&] {
        QTimer::singleShot(50, this, [&] { monitorWhileHeld = monitor->toPlainText(); });
        w.click("Command12");
        secondReturned = true;
    });
    w.click("Command9");
    QVERIFY(monitor->toPlainText().contains(QStringLiteral("无应答")));
    QTRY_VERIFY_WITH_TIMEOUT(secondReturned, 5000);

    QCOMPARE(w.get<QLineEdit>("TCnx")->text(), QStringLiteral("12"));
    QCOMPARE(w.get<QLineEdit>("addrbok")->text(), address);
    if (faults.silent) {
        QVERIFY2(monitorWhileHeld.contains(QStringLiteral("等待上一请求的迟到应答（最多 ")), qPrintable(monitorWhileHeld));
        QTest::qWait(200);
        QCOMPARE(w.get<QLineEdit>("addrbok")->text(), address);
    }
    QVERIFY(w.messages.isEmpty());
}

void TestForm1OneLine::writeReachesOnlyTheTypedStation()
{
    // Two controllers on one line. With 2 in 站地址, channel 1 picked and
    // 33 typed, 设置 of the upper limit changes station 2 alone.
    Simulator simulator({.stations = {1, 2}});
    Window w;
    QVERIFY(w.open(simulator.slavePath()));
    w.get<QLineEdit>("localAddr")->setText(QStringLiteral("2"));
    auto *channel = w.get<QComboBox>("T_ch");
    channel->setCurrentIndex(0);
    w.get<QLineEdit>("high")->setText(QStringLiteral("33"));
    const quint16 before = simulator.model(0).value(101);

    w.click("Command18");
    QTRY_COMPARE(simulator.model(1).value(101), quint16(330));
    QCOMPARE(simulator.model(0).value(101), before);
    QVERIFY(before != 330);

    // And 读取 asks station 2 alone: its value comes back.
    w.get<QLineEdit>("high")->setText(QStringLiteral("?"));
    w.click("Command19");
    QCOMPARE(w.get<QLineEdit>("high")->text(), QStringLiteral("33"));
    QVERIFY(w.messages.isEmpty());
}

QTEST_MAIN(TestForm1OneLine)
#include "tst_form1oneline.moc"
