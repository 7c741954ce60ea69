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
};

namespace {

// A controller at station 17 with 12 channels, so that both values differ
// from the fields' start texts.
std::unique_ptr<Simulator> controller(int delayMs)
{
    SimulatorOptions options;
    options.faults.delayMs = delayMs;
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
    QTest::addColumn<int>("firstWaitMs");

    // At 1200 baud a read and its reply take 125 ms on the wire: the reply
    // comes while the second press is held, inside the 225 ms wait.
    QTest::newRow("1200 baud, replies after the wire time") << "1200" << 125 << 225;
    // A controller slower than the wait: the first reply comes while the
    // second request waits, the second after its own wait.
    QTest::newRow("1200 baud, a 300 ms controller") << "1200" << 300 << 225;
    QTest::newRow("9600 baud, a 300 ms controller, presses 50 ms apart") << "9600" << 300 << 116;
}

void TestForm1OneLine::twoPressesEachFieldItsOwnValue()
{
    QFETCH(QString, baud);
    QFETCH(int, replyDelayMs);
    QFETCH(int, firstWaitMs);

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
    // The second request left only once the first wait had ended (or its
    // reply had come): never while the first reply could still be on the way.
    QVERIFY2(requestTimes[1] >= qMin(firstWaitMs, replyDelayMs),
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

QTEST_MAIN(TestForm1OneLine)
#include "tst_form1oneline.moc"
