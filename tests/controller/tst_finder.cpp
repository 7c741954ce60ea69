// Finding controllers nobody knows the rate or station of, on a simulated
// line that hears only its own baud rate, and the cause said when there are
// none.

#include "controllerfinder.h"
#include "controllervalues.h"
#include "linesession.h"
#include "simulator.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int timeoutMs = 60000;

struct Found
{
    qint32 baud;
    int station;
    int channels;
    bool operator==(const Found &) const = default;
};

QList<Found> foundOf(const ControllerFinder &finder)
{
    QList<Found> found;
    for (const FoundController &c : finder.found())
        found.append({c.baud, c.station, c.channels});
    return found;
}

} // namespace

Q_DECLARE_METATYPE(SimulatorOptions)

class TestFinder : public QObject
{
    Q_OBJECT

private slots:
    void finds_data();
    void finds();
};

void TestFinder::finds_data()
{
    QTest::addColumn<SimulatorOptions>("options");
    QTest::addColumn<QList<qint32>>("bauds");
    QTest::addColumn<QList<int>>("stations");
    QTest::addColumn<QList<Found>>("found");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("requests"); // that the simulator heard at its own rate

    const QList<qint32> all = ControllerFinder::defaultBauds();
    const QList<int> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // A lone controller answers station 0 with its address: then its
    // channel count is read there. Two requests.
    QTest::newRow("one at 9600, station 37")
        << SimulatorOptions{.stations = {37}, .baudRate = 9600, .paced = true} << all << ten
        << QList<Found>{{9600, 37, 6}} << QString() << 2;
    QTest::newRow("one at 19200, station 5: 9600 tried first")
        << SimulatorOptions{.stations = {5}, .baudRate = 19200, .paced = true} << all << ten
        << QList<Found>{{19200, 5, 6}} << QString() << 2;
    QTest::newRow("one at 115200, station 200")
        << SimulatorOptions{.stations = {200}, .baudRate = 115200, .paced = true} << all << ten
        << QList<Found>{{115200, 200, 6}} << QString() << 2;
    // Station 0 draws colliding replies: each station is asked, and each
    // that answers has its channel count read.
    QTest::newRow("three at 4800 colliding on station 0")
        << SimulatorOptions{.stations = {2, 5, 9}, .baudRate = 4800, .paced = true, .collide = true} << all << ten
        << QList<Found>{{4800, 2, 6}, {4800, 5, 6}, {4800, 9, 6}} << QString() << 1 + 10 + 3;
    // Station 0 is asked at every rate, and then at every rate once more.
    QTest::newRow("nothing on the line")
        << SimulatorOptions{.faults = {.silent = true}, .baudRate = 9600, .paced = true} << QList<qint32>{9600, 19200, 4800} << ten
        << QList<Found>{} << QStringLiteral("在任何波特率下都没有收到一个字节") << 2;
    // The probe of station 0 at the controller's rate is lost: every other
    // rate is tried, and then the silent ones again.
    QTest::newRow("one at 9600 whose first probe is lost")
        << SimulatorOptions{.stations = {37}, .faults = {.lose = {1}}, .baudRate = 9600, .paced = true} << all << ten
        << QList<Found>{{9600, 37, 6}} << QString() << 3;
    // The address comes twice and the read of the count is lost: the copy
    // lands in its wait and must not pass for the count.
    QTest::newRow("the address sent twice, the count's request lost")
        << SimulatorOptions{.stations = {37}, .faults = {.duplicateAfterMs = 20, .only = {1}, .lose = {2}},
                            .baudRate = 9600, .paced = true}
        << all << ten << QList<Found>{{9600, 37, 6}} << QString() << 3;
    // A line that draws unreadable bytes at every rate (the simulator here
    // answers every rate, every reply spoilt): stations are asked one by one
    // at three rates, not at all eleven.
    QTest::newRow("noise at every rate: the search bounded")
        << SimulatorOptions{.faults = {.badCrc = true}} << all.first(6) << QList<int>{1, 2}
        << QList<Found>{} << QStringLiteral("线路上有干扰") << 3 * (1 + 2 + 2) + 3;
    // Every station asked twice: the line spoilt what came.
    QTest::newRow("noise at 9600: every reply spoilt")
        << SimulatorOptions{.faults = {.badCrc = true}, .baudRate = 9600, .paced = true}
        << QList<qint32>{9600, 19200} << QList<int>{1, 2, 3} << QList<Found>{}
        << QStringLiteral("9600 波特时有设备应答，但它的帧无法读出") << 1 + 3 + 3;
}

void TestFinder::finds()
{
    QFETCH(SimulatorOptions, options);
    QFETCH(QList<qint32>, bauds);
    QFETCH(QList<int>, stations);
    QFETCH(QList<Found>, found);
    QFETCH(QString, cause);
    QFETCH(int, requests);

    Simulator sim(options);
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    // Requests heard at the simulator's own rate: those sent at another are
    // garbage to it.
    int atItsRate = 0;
    QObject::connect(&sim, &Simulator::logLine, &sim, [&](const QString &line) {
        atItsRate += line.contains(QLatin1String(" request "));
        atItsRate -= line.contains(QLatin1String("garbage to the controller"));
    });
    LineSession session;
    QVERIFY(session.open(sim.slavePath(), bauds.first()));

    ControllerFinder finder(session);
    QSignalSpy finished(&finder, &ControllerFinder::finished);
    finder.start(bauds, stations);
    QVERIFY(finished.wait(timeoutMs));

    QCOMPARE(finder.stop(), LineStop::None);
    QCOMPARE(foundOf(finder), found);
    QVERIFY2(finder.cause().startsWith(cause) && cause.isEmpty() == finder.cause().isEmpty(),
             qPrintable(finder.cause()));
    for (const FoundController &c : finder.found())
        QVERIFY(c.responseMs >= 0 && c.responseMs < 200);
    QCOMPARE(atItsRate, requests);
}

QTEST_GUILESS_MAIN(TestFinder)
#include "tst_finder.moc"
