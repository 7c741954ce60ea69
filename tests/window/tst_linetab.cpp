// The fifth tab, "线路": finding the controller on the port in the port box,
// using it, and the line's statistics, offscreen against the simulator.

#include "responsechart.h"
#include "simulator.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

class TestLineTab : public QObject
{
    Q_OBJECT

private slots:
    void findUseAndStatistics();
    void nothingFoundSaysWhy();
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

    // The statistics count what went: station 0 at 9600 (garbage to the
    // controller, no reply), at 19200 (answered), the channel count, and
    // the press of 通道数 读取.
    const QString statistics = w.get<QLabel>("lineStatistics")->text();
    QVERIFY2(statistics.startsWith(QStringLiteral("请求 4，有应答 3，无应答 1，坏帧 0")), qPrintable(statistics));
    QCOMPARE(w.get<ResponseChart>("responseChart")->points().size(), 4);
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

QTEST_MAIN(TestLineTab)
#include "tst_linetab.moc"
