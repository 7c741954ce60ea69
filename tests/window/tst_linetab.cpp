// The fifth tab, "线路": finding the controller on the port in the port box,
// using it, and the line's statistics, offscreen against the simulator.

#include "requestframes.h"
#include "responsechart.h"
#include "serialport.h"
#include "simulator.h"
#include "transaction.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

class TestLineTab : public QObject
{
    Q_OBJECT

private slots:
    void findUseAndStatistics();
    void nothingFoundSaysWhy();
    void listenShowsAnotherMaster();
};

namespace {

bool findDone(Window &w)
{
    return QTest::qWaitFor([&w] { return w.get("findButton")->isEnabled(); }, 30000);
}

} // namespace

void TestLineTab::findUseAndStatistics()
{
    // A lone controller at 19200 baud, station 37; the window starts at 9600.
    Simulator sim({.stations = {37}, .baudRate = 19200, .paced = true});
    Window w;
    w.form.setPortText(sim.slavePath());
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(4);
    w.click("findButton");
    // While it searches nothing else is sent.
    QVERIFY(!w.get("Command19")->isEnabled());
    QVERIFY(!w.get("readAllButton")->isEnabled());
    QVERIFY(findDone(w));

    auto *list = w.get<QTableWidget>("foundList");
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->item(0, 0)->text(), QStringLiteral("19200"));
    QCOMPARE(list->item(0, 1)->text(), QStringLiteral("37"));
    QCOMPARE(list->item(0, 2)->text(), QStringLiteral("6"));
    QVERIFY(w.get<QLabel>("findStatus")->text().startsWith(QStringLiteral("找到 1 个控制器")));
    QVERIFY(w.get("Command19")->isEnabled());

    // 使用: the port at its rate, its station in the box; a read then reaches it.
    w.click("useButton");
    QCOMPARE(w.get<QLineEdit>("localAddr")->text(), QStringLiteral("37"));
    QCOMPARE(w.get<QComboBox>("ComBPS")->currentText(), QStringLiteral("19200"));
    QCOMPARE(w.portControls(), openState);
    w.click("Command12");
    QCOMPARE(w.get<QLineEdit>("TCnx")->text(), QStringLiteral("6"));

    // The statistics count the line's own traffic, the press of 通道数 读取;
    // the search's probes (station 0 at 9600, garbage to the controller and
    // unanswered, at 19200, the channel count) are counted apart and leave
    // the chart alone.
    const QString statistics = w.get<QLabel>("lineStatistics")->text();
    QVERIFY2(statistics.startsWith(QStringLiteral("请求 1，有应答 1，无应答 0，坏帧 0")), qPrintable(statistics));
    QVERIFY2(statistics.endsWith(QStringLiteral("查找：3 次探询，另计")), qPrintable(statistics));
    QCOMPARE(w.get<ResponseChart>("responseChart")->points().size(), 1);
    w.click("resetStatsButton");
    QVERIFY2(w.get<QLabel>("lineStatistics")->text().startsWith(QStringLiteral("请求 0，有应答 0")),
             qPrintable(w.get<QLabel>("lineStatistics")->text()));
    QVERIFY(w.get<ResponseChart>("responseChart")->points().isEmpty());
    QVERIFY(w.messages.isEmpty());
}

void TestLineTab::nothingFoundSaysWhy()
{
    Simulator sim({.faults = {.silent = true}});
    Window w;
    w.form.setPortText(sim.slavePath());
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(4);
    w.click("findButton");
    QVERIFY(findDone(w));
    QCOMPARE(w.get<QTableWidget>("foundList")->rowCount(), 0);
    QVERIFY(w.get<QLabel>("findStatus")->text().startsWith(QStringLiteral("没有找到控制器：在任何波特率下都没有收到一个字节")));
    QVERIFY(!w.get("useButton")->isEnabled());
}

void TestLineTab::listenShowsAnotherMaster()
{
    // Another master reads and writes station 5; the window listens on the
    // simulator's tap and sends nothing.
    Simulator sim({.stations = {5}, .baudRate = 9600, .paced = true, .tap = true});
    Window w;
    w.form.setPortText(sim.tapPath());
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(4);
    w.click("listenButton");
    QVERIFY(w.messages.isEmpty());
    QVERIFY(w.get("stopListenButton")->isEnabled());
    QVERIFY(!w.get("Command19")->isEnabled());
    QVERIFY(!w.get("cmdOpenPort")->isEnabled());
    QVERIFY(!w.get("findButton")->isEnabled());

    SerialPort port;
    Transaction master(port);
    QVERIFY(port.open(sim.slavePath(), QStringLiteral("9600")));
    for (QByteArray request : {readRequest(5, 107, 1), writeRequest(5, 107, 375)}) {
        Exchange exchange;
        exchange.frame = request;
        master.submit(exchange);
    }
    auto *view = w.get<QTableView>("heardView");
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 2, 5000);
    QCOMPARE(view->model()->index(0, 5).data().toString(), QStringLiteral("通道 7 上限值 = 50"));
    QCOMPARE(view->model()->index(1, 5).data().toString(), QStringLiteral("设置通道 7 上限值 = 37.5"));
    QCOMPARE(view->model()->index(1, 1).data().toInt(), 5);

    // The filters: writes only, another station.
    w.get<QCheckBox>("writesOnlyBox")->setChecked(true);
    QCOMPARE(view->model()->rowCount(), 1);
    w.get<QLineEdit>("listenStation")->setText(QStringLiteral("7"));
    QCOMPARE(view->model()->rowCount(), 0);
    w.get<QLineEdit>("listenStation")->clear();
    w.get<QCheckBox>("writesOnlyBox")->setChecked(false);
    QCOMPARE(view->model()->rowCount(), 2);

    w.click("stopListenButton");
    QVERIFY(w.get("Command19")->isEnabled());
    QVERIFY(w.get("listenButton")->isEnabled());
    QCOMPARE(sim.bytesFromTap(), 0);
    w.click("clearHeardButton");
    QCOMPARE(view->model()->rowCount(), 0);
}

QTEST_MAIN(TestLineTab)
#include "tst_linetab.moc"
