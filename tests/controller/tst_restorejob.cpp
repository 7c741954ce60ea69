// A whole restore against the simulated controller: what it writes, in
// which order, and where it stops.

#include "controllervalues.h"
#include "restorejob.h"
#include "simline.h"
#include "stationscan.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int timeoutMs = 30000;

} // namespace

class TestRestoreJob : public QObject
{
    Q_OBJECT

private slots:
    void restoresAFactoryController();
    void dryRunWritesNothing();
    void nothingToWrite();
    void addressRule_data();
    void addressRule();
    void baudRateLast();
    void stationStopsAnsweringMidRestore();
    void cancelAfterTheRequestInFlight();
    void unreadableRegisterWritesNothing();
    void scanFindsTheStation();
};

void TestRestoreJob::restoresAFactoryController()
{
    SimLine line;
    QVERIFY(line.opened);
    const RegisterValues target = nonFactoryValues(1);

    RestoreJob job(line.session.transaction(), quickTiming());
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, target, {});
    QVERIFY(finished.wait(timeoutMs));

    const RestoreResult &result = job.result();
    QVERIFY(result.succeeded());
    QCOMPARE(result.stage, RestoreResult::Done);
    // 38400 baud (index 7) would change how the controller is reached.
    QCOMPARE(result.heldBack.size(), 1);
    QCOMPARE(result.heldBack[0].at.setting->key, "baud");
    RegisterValues expected = target;
    expected[3] = 5;
    QCOMPARE(backupValues(line.sim.model()), expected);
    QVERIFY(!line.requests.heard().contains(QStringLiteral("write 3")));
    // Every differing register written once, and read back once.
    const RegisterValues factory = backupValues(ControllerModel());
    qsizetype differing = 0;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        differing += factory.value(it.key()) != it.value();
    QCOMPARE(result.write.wanted.size(), differing);
    QCOMPARE(result.write.readBack.size(), result.write.wanted.size());
}

void TestRestoreJob::dryRunWritesNothing()
{
    SimLine line;
    QVERIFY(line.opened);
    RestoreJob job(line.session.transaction(), quickTiming());
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, nonFactoryValues(1), {.dryRun = true});
    QVERIFY(finished.wait(timeoutMs));

    QCOMPARE(job.result().differences.size(), 7 + 5 * 50 - 1 + 51);
    QCOMPARE(line.requests.heard().size(), 12);
    QVERIFY(!line.requests.wroteAny());
    QCOMPARE(backupValues(line.sim.model()), backupValues(ControllerModel()));
}

void TestRestoreJob::nothingToWrite()
{
    SimLine line;
    QVERIFY(line.opened);
    RestoreJob job(line.session.transaction(), quickTiming());
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, backupValues(line.sim.model()), {.includeAddress = true});
    QVERIFY(finished.wait(timeoutMs));

    QVERIFY(job.result().succeeded());
    QVERIFY(job.result().differences.isEmpty());
    QCOMPARE(job.result().requests(), 12);
}

void TestRestoreJob::addressRule_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<bool>("includeAddress");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<int>("answersAt"); // where the job ends up talking
    QTest::addColumn<int>("address");   // the controller's address at the end

    QTest::newRow("held back without include-address")
        << 1 << false << QStringList{"read 1+2", "write 2", "read 2+1"} << 1 << 1;
    QTest::newRow("written last, read back at the new address")
        << 1 << true << QStringList{"read 1+2", "write 2", "read 2+1", "write 1", "read 1+1 @7"} << 7 << 7;
    QTest::newRow("at station 0, which every address answers")
        << 0 << true << QStringList{"read 1+2 @0", "write 2 @0", "read 2+1 @0", "write 1 @0", "read 1+1 @0"} << 0 << 7;
}

void TestRestoreJob::addressRule()
{
    QFETCH(int, station);
    QFETCH(bool, includeAddress);
    QFETCH(QStringList, heard);
    QFETCH(int, answersAt);
    QFETCH(int, address);

    SimLine line;
    QVERIFY(line.opened);
    RestoreJob job(line.session.transaction(), quickTiming());
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(quint8(station), {{1, 7}, {2, 30}}, {.includeAddress = includeAddress});
    QVERIFY(finished.wait(timeoutMs));

    const RestoreResult &result = job.result();
    QVERIFY(result.succeeded());
    QCOMPARE(line.requests.heard(), heard);
    QCOMPARE(result.station, quint8(answersAt));
    QCOMPARE(line.sim.model().station(), quint8(address));
    QCOMPARE(result.heldBack.size(), includeAddress ? 0 : 1);
    QCOMPARE(line.sim.model().value(2), quint16(30));
}

void TestRestoreJob::baudRateLast()
{
    // The address first, then the baud rate at the new address; then the
    // port follows the controller to 19200 and both are read back there.
    SimLine line;
    QVERIFY(line.opened);
    QStringList events;
    QObject::connect(&line.sim, &Simulator::exchanged, [&] { events.append(line.requests.heard().last()); });
    RestoreOptions options{.includeAddress = true};
    options.switchBaud = [&](qint32 baud, QString *error) {
        events.append(QStringLiteral("port at %1").arg(baud));
        const bool ok = line.session.reopen(baud);
        *error = line.session.error();
        return ok;
    };
    RestoreJob job(line.session.transaction(), quickTiming());
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, {{1, 7}, {3, 6}}, options);
    QVERIFY(finished.wait(timeoutMs));

    QVERIFY(job.result().succeeded());
    QCOMPARE(events, (QStringList{"read 1+1", "read 2+2", "write 1", "write 3 @7", "port at 19200", "read 1+1 @7",
                                  "read 2+2 @7"}));
    QCOMPARE(job.result().baud, 19200);
    QCOMPARE(line.session.baud(), 19200);
    // No monitor box behind the session: reopened, it still keeps no lines.
    QVERIFY(!line.session.transaction().logEnabled());
    QCOMPARE(line.sim.model().value(3), quint16(6));

    // Without a way to reopen the port the baud rate is held back.
    SimLine other;
    QVERIFY(other.opened);
    RestoreJob held(other.session.transaction(), quickTiming());
    QSignalSpy heldFinished(&held, &RestoreJob::finished);
    held.start(1, {{3, 6}}, {.includeAddress = true});
    QVERIFY(heldFinished.wait(timeoutMs));
    QCOMPARE(held.result().heldBack.size(), 1);
    QVERIFY(!other.requests.wroteAny());
}

void TestRestoreJob::stationStopsAnsweringMidRestore()
{
    // The controller answers the 12 reads and 3 writes, then falls silent.
    SimLine line(1, {.silentAfter = 15});
    QVERIFY(line.opened);
    RestoreJob job(line.session.transaction(), quickTiming());
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, nonFactoryValues(1), {});
    QVERIFY(finished.wait(timeoutMs));

    const RestoreResult &result = job.result();
    QVERIFY(!result.succeeded());
    QCOMPARE(result.stage, RestoreResult::Writing);
    QCOMPARE(result.stop, LineStop::Silent);
    QCOMPARE(line.requests.heard().mid(12, 3), (QStringList{"write 2", "write 6+3", "write 11+2"}));
    QCOMPARE(result.write.written, (QSet<quint16>{2, 6, 7, 8, 11, 12}));
    QVERIFY(result.write.readBack.isEmpty());
    // The block after them went unanswered, then its first register. The
    // block is tried nine times: until then the station had answered most
    // of its last requests, as on a line that loses some; by then it has
    // not, and its first register is tried the usual three times.
    QCOMPARE(result.stoppedAt, quint16(101));
    QCOMPARE(result.stoppedTries, 3);
    QCOMPARE(line.requests.heard().mid(15),
             QStringList(9, QStringLiteral("write 101+50")) + QStringList(3, QStringLiteral("write 101")));
}

void TestRestoreJob::cancelAfterTheRequestInFlight()
{
    SimLine line;
    QVERIFY(line.opened);
    RestoreJob job(line.session.transaction(), quickTiming());
    QObject::connect(&line.sim, &Simulator::logLine, &job, [&](const QString &text) {
        if (text.contains(QLatin1String("request")) && line.requests.size() == 12)
            job.cancel(); // the controller has just heard the first write
    });
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, nonFactoryValues(1), {});
    QVERIFY(finished.wait(timeoutMs));

    const RestoreResult &result = job.result();
    QCOMPARE(result.stop, LineStop::Cancelled);
    QCOMPARE(result.stage, RestoreResult::Writing);
    QCOMPARE(line.requests.heard().size(), 13);
    QCOMPARE(result.write.written, QSet<quint16>{2});
    QCOMPARE(line.sim.model().value(2), quint16(25));
}

void TestRestoreJob::unreadableRegisterWritesNothing()
{
    // Register 4 does not exist: what cannot be read cannot be compared, and
    // a restore that cannot compare writes nothing.
    SimLine line;
    QVERIFY(line.opened);
    RestoreJob job(line.session.transaction(), quickTiming());
    QSignalSpy finished(&job, &RestoreJob::finished);
    job.start(1, {{4, 1}, {103, 375}}, {});
    QVERIFY(finished.wait(timeoutMs));

    QVERIFY(!job.result().succeeded());
    QCOMPARE(job.result().stage, RestoreResult::Reading);
    QCOMPARE(job.result().before.refused.keys(), QList<quint16>{4});
    QCOMPARE(line.requests.heard(), (QStringList{"read 4+1", "read 103+2"}));
}

void TestRestoreJob::scanFindsTheStation()
{
    SimLine line(3);
    QVERIFY(line.opened);
    StationScan scan(line.session.transaction(), LineTiming::fixed(60, 0), quickTiming());
    QSignalSpy finished(&scan, &StationScan::finished);
    scan.start({1, 2, 3, 4});
    QVERIFY(finished.wait(timeoutMs));

    QCOMPARE(scan.stop(), LineStop::None);
    QCOMPARE(scan.found(), (QList<StationFound>{{3, 3, 6, 0}}));
    QCOMPARE(line.requests.heard(), (QStringList{"read 1+1", "read 1+1 @2", "read 1+1 @3", "read 6+3 @3",
                                                 "read 1+1 @4"}));
}

QTEST_GUILESS_MAIN(TestRestoreJob)
#include "tst_restorejob.moc"
