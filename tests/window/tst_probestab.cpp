// The sixth tab, "探头": the ID table checked slot by slot, and binding
// probes to channels as a guided step, offscreen against the simulator's
// sensor bus.

#include "controllervalues.h"
#include "probeid.h"
#include "requestlog.h"
#include "simulator.h"
#include "windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

const QString ds18b20 = QStringLiteral("28 6D 1D 2D 00 00 00 EA");
const QString ds1822 = QStringLiteral("22 B9 B2 05 00 00 00 49");
const QString ds18s20 = QStringLiteral("10 4C 4D 55 00 08 00 D9");
const QString other18b20 = QStringLiteral("28 FF 7C 5A 61 16 04 EE");
const QString key = QStringLiteral("02 1C B8 01 00 00 00 A2");

constexpr int probesTab = 5;
enum Column { SlotColumn, IdColumn, FamilyColumn, ProblemColumn };

RegisterValues slotValues(const QMap<int, QString> &table)
{
    RegisterValues values;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QList<quint16> bytes = probeIdRegisters(*parseProbeId(it.value()));
        for (int k = 0; k < idByteCount; ++k)
            values[quint16(1000 + 8 * it.key() + k)] = bytes[k];
    }
    return values;
}

QString slotText(ControllerModel &model, int slot)
{
    QList<quint16> registers;
    for (int k = 0; k < idByteCount; ++k)
        registers.append(model.value(quint16(1000 + 8 * slot + k)));
    return probeIdText(probeIdFromRegisters(registers));
}

SensorBus::Step on(const QString &id, int reads = 0)
{
    return {parseProbeId(id), reads};
}

SensorBus::Step empty(int reads)
{
    return {std::nullopt, reads};
}

QString cell(Window &w, int slot, int column)
{
    return w.get<QTableWidget>("probeTable")->item(slot, column)->text();
}

QColor colour(Window &w, int slot)
{
    return w.get<QTableWidget>("probeTable")->item(slot, IdColumn)->background().color();
}

bool idle(Window &w)
{
    return QTest::qWaitFor([&w] { return w.get("bindButton")->isEnabled(); }, 60000);
}

} // namespace

class TestProbesTab : public QObject
{
    Q_OBJECT

private slots:
    void tableShowsEverySlotsProblem();
    void bindingStep();
    void stopEndsTheBinding();
    void badChannelListSendsNothing();
};

void TestProbesTab::tableShowsEverySlotsProblem()
{
    Simulator sim({.probes = {on(ds18s20)}});
    store(sim.model(), slotValues({{1, ds18b20}, {2, "28 6D 1D 2D 00 00 01 EA"}, {3, "EE 04 16 61 5A 7C FF 28"},
                                   {4, ds18b20}, {6, key}, {7, ds1822}}));
    Window w;
    w.get<QLineEdit>("localAddr")->setText(QStringLiteral("1"));
    QVERIFY(w.open(sim.slavePath()));
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(probesTab);
    // The probe on the bus is read while the tab is shown.
    QTRY_COMPARE_WITH_TIMEOUT(w.get<QLabel>("onBusId")->text(), ds18s20 + QStringLiteral("\nDS18S20"), 10000);

    w.click("readProbesButton");
    QVERIFY(idle(w));
    QCOMPARE(cell(w, 1, IdColumn), ds18b20);
    QCOMPARE(cell(w, 1, FamilyColumn), QStringLiteral("DS18B20"));
    QCOMPARE(cell(w, 1, ProblemColumn), QStringLiteral("同槽位 4"));
    QCOMPARE(cell(w, 2, ProblemColumn), QStringLiteral("CRC 不符"));
    QCOMPARE(cell(w, 3, FamilyColumn), QStringLiteral("DS18B20"));
    QCOMPARE(cell(w, 3, ProblemColumn), QStringLiteral("字节顺序颠倒"));
    // The whole sentence on the cell's tooltip.
    QCOMPARE(w.get<QTableWidget>("probeTable")->item(3, ProblemColumn)->toolTip(),
             QStringLiteral("看似字节顺序颠倒：总线顺序为 28 FF 7C 5A 61 16 04 EE"));
    QCOMPARE(cell(w, 6, ProblemColumn), QStringLiteral("不是温度探头"));
    QCOMPARE(cell(w, 7, ProblemColumn), QString());
    QCOMPARE(cell(w, 5, IdColumn), QStringLiteral("—"));
    // Slips in one colour, a probe of another family in another, a good
    // slot in none.
    QCOMPARE(colour(w, 1), colour(w, 2));
    QCOMPARE(colour(w, 2), colour(w, 3));
    QVERIFY(colour(w, 6) != colour(w, 1) && colour(w, 6).isValid());
    QCOMPARE(w.get<QTableWidget>("probeTable")->item(7, IdColumn)->background().style(), Qt::NoBrush);
    QCOMPARE(w.get<QLabel>("bindStatus")->text(), QStringLiteral("6 个已用槽位中有 5 个有问题（红色、黄色）"));
    QVERIFY(w.messages.isEmpty());
}

void TestProbesTab::bindingStep()
{
    // Channels 1 to 4: before the right probes, a misread and a probe that
    // slot 9 holds; channel 3 holds a probe already and is replaced; channel
    // 4's probe never comes, and it is skipped. The first step is long: the
    // tab may read the bus once before the binding begins.
    Simulator sim({.probes = {empty(3), on("28 6D 1D 2D 00 00 00 EB", 1), on(other18b20, 2), on(ds18b20, 3),
                              on(ds18b20, 1), empty(1), on(ds1822, 3), on(key, 2), on(ds18s20)}});
    store(sim.model(), slotValues({{3, key}, {9, other18b20}}));
    RequestLog requests(sim);
    Window w;
    w.get<QLineEdit>("localAddr")->setText(QStringLiteral("1"));
    QVERIFY(w.open(sim.slavePath()));
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(probesTab);
    w.get<QLineEdit>("bindChannels")->setText(QStringLiteral("1-4"));
    w.click("bindButton");
    // While it binds nothing else is sent.
    QVERIFY(!w.get("Command19")->isEnabled());
    QVERIFY(!w.get("readAllButton")->isEnabled());
    QVERIFY(!w.get("cmdClosePort")->isEnabled());

    auto *prompt = w.get<QLabel>("bindPrompt");
    QTRY_COMPARE_WITH_TIMEOUT(prompt->text(), QStringLiteral("请只连接通道 1 的探头"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(prompt->text(), QStringLiteral("请只连接通道 2 的探头"), 20000);
    QCOMPARE(cell(w, 1, IdColumn), ds18b20);
    QCOMPARE(cell(w, 1, ProblemColumn), QStringLiteral("本次绑定"));

    // Channel 3 holds a probe: nothing is read until 替换 or 跳过.
    QTRY_COMPARE_WITH_TIMEOUT(prompt->text(), QStringLiteral("通道 3 已绑定 %1").arg(key), 20000);
    QVERIFY(w.get("replaceButton")->isEnabled());
    w.click("replaceButton");
    QTRY_COMPARE_WITH_TIMEOUT(prompt->text(), QStringLiteral("请只连接通道 4 的探头"), 20000);
    // The probe just bound stays on the bus; channel 4's never comes.
    QTRY_VERIFY_WITH_TIMEOUT(w.get<QLabel>("bindStatus")->text().startsWith(QStringLiteral("总线上仍是刚绑定的探头")), 10000);
    QCOMPARE(w.get<QLabel>("bindHeard")->text(), ds18s20);
    QCOMPARE(w.get<QLabel>("onBusId")->text(), ds18s20 + QStringLiteral("\nDS18S20"));
    w.click("skipButton");
    QVERIFY(idle(w));

    QCOMPARE(w.get<QLabel>("bindStatus")->text(), QStringLiteral("完成；已绑定 3 个通道（共 4 个）：1,2,3；未绑定：4"));
    QCOMPARE(slotText(sim.model(), 1), ds18b20);
    QCOMPARE(slotText(sim.model(), 2), ds1822);
    QCOMPARE(slotText(sim.model(), 3), ds18s20);
    QCOMPARE(slotText(sim.model(), 4), QStringLiteral("00 00 00 00 00 00 00 00"));
    QCOMPARE(slotText(sim.model(), 9), other18b20);
    // Only the good, new IDs were written, each read back at once.
    QCOMPARE(requests.writes(), (QStringList{"write 1008+8", "write 1016+8", "write 1024+8"}));
    const QStringList heard = requests.heard();
    for (const QString &write : requests.writes())
        QCOMPARE(heard.value(heard.indexOf(write) + 1), QString(write).replace(QStringLiteral("write"), QStringLiteral("read")));
    for (int slot = 1; slot <= 3; ++slot) {
        QCOMPARE(cell(w, slot, ProblemColumn), QStringLiteral("本次绑定"));
        QCOMPARE(colour(w, slot), colour(w, 1));
    }
    QCOMPARE(cell(w, 3, IdColumn), ds18s20);
    QVERIFY(w.get("Command19")->isEnabled());
    QVERIFY(w.messages.isEmpty());
}

void TestProbesTab::stopEndsTheBinding()
{
    // No probe ever comes: 停止 ends the wait, and the line is free again.
    Simulator sim({.probes = {empty(0)}});
    RequestLog requests(sim);
    Window w;
    w.get<QLineEdit>("localAddr")->setText(QStringLiteral("1"));
    QVERIFY(w.open(sim.slavePath()));
    w.get<QTabWidget>("SSTab1")->setCurrentIndex(probesTab);
    w.get<QLineEdit>("bindChannels")->setText(QStringLiteral("5,3"));
    w.click("bindButton");
    QTRY_COMPARE_WITH_TIMEOUT(w.get<QLabel>("bindPrompt")->text(), QStringLiteral("请只连接通道 5 的探头"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(w.get<QLabel>("bindHeard")->text(), QStringLiteral("总线上没有探头"), 10000);
    w.click("stopBindButton");
    QVERIFY(idle(w));
    QCOMPARE(w.get<QLabel>("bindStatus")->text(), QStringLiteral("已停止；已绑定 0 个通道（共 2 个）：无；未绑定：5,3"));
    QCOMPARE(requests.writes(), QStringList());
    QVERIFY(w.get("Command19")->isEnabled());
    QVERIFY(w.get("cmdClosePort")->isEnabled());
    QVERIFY(!w.get("stopBindButton")->isEnabled());
}

void TestProbesTab::badChannelListSendsNothing()
{
    Simulator sim;
    RequestLog requests(sim);
    Window w;
    QVERIFY(w.open(sim.slavePath()));
    // On another tab: nothing reads the bus meanwhile.
    w.get<QLineEdit>("bindChannels")->setText(QStringLiteral("0-3"));
    w.get<QPushButton>("bindButton")->click();
    QCOMPARE(w.messages, QStringList{QStringLiteral("通道：请输入 1 到 50 的通道列表，如 1-8 或 3,5,7")});
    QTest::qWait(50);
    QCOMPARE(requests.size(), 0);
}

QTEST_MAIN(TestProbesTab)
#include "tst_probestab.moc"
