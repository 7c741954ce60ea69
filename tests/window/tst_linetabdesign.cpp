// 对照设计… and 应用设计… on the 线路 tab, offscreen: three controllers on one
// simulated line, each with its own address and probes, found by the tab
// and then checked against a design and brought to it.

#include "busdesigndialog.h"
#include "controllervalues.h"
#include "requestlog.h"
#include "simulator.h"
#include "windowfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

const QString golden = QStringLiteral(QV27_TEST_DATA "/station-5.json");

// The golden file's settings, but for the station's own address and
// probes (the last ID byte is the station).
RegisterValues stationValues(quint8 station)
{
    RegisterValues values = nonFactoryValues(station);
    for (quint16 slot = 0; slot <= 50; ++slot)
        values[quint16(1000 + 8 * slot + 7)] = station;
    return values;
}

QStringList rowOf(const QTableWidget *table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return cells;
}

} // namespace

class TestLineTabDesign : public QObject
{
    Q_OBJECT

private slots:
    void checkThenApplyAfterOneQuestion();
};

void TestLineTabDesign::checkThenApplyAfterOneQuestion()
{
    // At 38400 baud, where the window does not start, replies at the line's
    // pace, and station 0 answered by all three at once: the tab must find
    // the rate, then ask station by station.
    Simulator sim({.stations = {1, 2, 3}, .baudRate = 38400, .paced = true, .collide = true});
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    for (quint8 station = 1; station <= 3; ++station)
        store(sim.model(station - 1), stationValues(station));
    store(sim.model(1), {{103, 450}});

    Window w;
    QStringList questions;
    bool answer = false;
    w.form.setQuestionSink([&](const QString &text) {
        questions << text;
        return answer;
    });
    w.form.setFileChooser([](FileChoice choice, const QString &) {
        return choice == FileChoice::Design ? golden : QString();
    });
    w.form.setPortText(sim.slavePath());
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(4);

    // Before anything is found there is nothing to check.
    w.click("checkDesignButton");
    QCOMPARE(w.messages, QStringList{"请先按“查找控制器”找出线路上的控制器"});
    w.messages.clear();

    w.click("findButton");
    QVERIFY(QTest::qWaitFor([&w] { return w.get("findButton")->isEnabled(); }, 60000));
    QCOMPARE(w.get<QTableWidget>("foundList")->rowCount(), 3);
    RequestLog requests(sim);

    const auto runDone = [&w] { return QTest::qWaitFor([&w] { return w.get("checkDesignButton")->isEnabled(); }, 30000); };
    w.click("checkDesignButton");
    // While it reads, nothing else is sent.
    QVERIFY(!w.get("findButton")->isEnabled());
    QVERIFY(!w.get("Command19")->isEnabled());
    QVERIFY(runDone());
    auto *dialog = w.form.findChild<BusDesignDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    QTableWidget *stations = dialog->stations();
    QCOMPARE(stations->rowCount(), 3);
    QCOMPARE(rowOf(stations, 0), (QStringList{"1", "一致"}));
    QCOMPARE(rowOf(stations, 1), (QStringList{"2", "1 项不同"}));
    QCOMPARE(rowOf(stations, 2), (QStringList{"3", "一致"}));
    QCOMPARE(dialog->status()->text(), QStringLiteral("3 个控制器中 2 个与设计一致"));
    stations->selectRow(1);
    QCOMPARE(dialog->differences()->rowCount(), 1);
    QCOMPARE(rowOf(dialog->differences(), 0), (QStringList{"通道 3 上限值", "30.3", "45"}));
    QVERIFY(!requests.wroteAny());

    // Apply: one question listing every station and what it will take;
    // "no" writes nothing.
    w.click("applyDesignButton");
    QVERIFY(runDone());
    QCOMPARE(questions.size(), 1);
    const QString question = questions.first();
    QVERIFY2(question.contains(QStringLiteral("站 1：与设计一致，不写入\r\n站 2：写入 1 项参数\r\n站 3：与设计一致，不写入")),
             qPrintable(question));
    QCOMPARE(dialog->status()->text(), QStringLiteral("未写入"));
    QVERIFY(!requests.wroteAny());

    answer = true;
    w.click("applyDesignButton");
    QVERIFY(runDone());
    QCOMPARE(questions.size(), 2);
    QCOMPARE(rowOf(stations, 1), (QStringList{"2", "已写入，一致", "1/1", "1/1"}));
    QCOMPARE(dialog->status()->text(), QStringLiteral("已写入 1 个控制器，1 个写好并校验"));
    QCOMPARE(requests.writes(), QStringList{"write 103 @2"});
    for (quint8 station = 1; station <= 3; ++station)
        QCOMPARE(backupValues(sim.model(station - 1)), stationValues(station));
    QVERIFY(w.messages.isEmpty());
    QVERIFY(w.get("Command19")->isEnabled());

    // 取消 while station 1 is written: station 1 is finished, 2 and 3 are
    // not begun.
    for (int index = 0; index < 3; ++index)
        store(sim.model(index), {{104, 500}});
    requests.clear();
    const QMetaObject::Connection cancelAtFirstWrite =
        connect(&sim, &Simulator::exchanged, this, [&](const QByteArray &request) {
            if (quint8(request[1]) == 6 || quint8(request[1]) == 16)
                QTimer::singleShot(0, dialog->cancelButton(), &QPushButton::click);
        });
    w.click("applyDesignButton");
    QVERIFY(runDone());
    disconnect(cancelAtFirstWrite);
    QVERIFY2(questions.last().contains(QStringLiteral("站 1：写入 1 项参数\r\n站 2：写入 1 项参数\r\n站 3：写入 1 项参数")),
             qPrintable(questions.last()));
    QCOMPARE(requests.writes(), QStringList{"write 104"});
    QCOMPARE(dialog->status()->text(), QStringLiteral("已取消：已写入 1 个控制器，1 个写好并校验"));
    QCOMPARE(rowOf(stations, 0), (QStringList{"1", "已写入，一致", "1/1", "1/1"}));
    QCOMPARE(rowOf(stations, 1), (QStringList{"2", "1 项不同", "", ""}));
    QCOMPARE(backupValues(sim.model(0)), stationValues(1));
    QCOMPARE(sim.model(1).value(104), quint16(500));
}

QTEST_MAIN(TestLineTabDesign)
#include "tst_linetabdesign.moc"
