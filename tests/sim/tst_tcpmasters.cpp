// qv27-sim --tcp against masters over TCP: a plain socket, and pymodbus's RTU
// client, which we did not write.

#include "frames.h"
#include "simprocess.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <csignal>

namespace {

// The master script runs under this interpreter, and pymodbusMaster skips rather than fails when
// it cannot import pymodbus.
const QString python = QStringLiteral("/usr/bin/python3");

// Joins the values with single spaces, so {0, 0, 500} gives "0 0 500", the form in which the
// results column expects one line of the master's output.
QString numbers(const QList<int> &values)
{
    QStringList texts;
    for (const int v : values)
        texts << QString::number(v);
    return texts.join(QLatin1Char(' '));
}

// Counts up from first, wrapping at 256 so every value fits a byte: ramp(7, 123) gives 7 to 129,
// and ramp(250, 8) would give 250 to 255 and then 0, 1.
QList<int> ramp(int first, int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << (first + i) % 256;
    return values;
}

} // namespace

class TestTcpMasters : public QObject
{
    Q_OBJECT

private slots:
    void servesOneClientAtATime_data();
    void servesOneClientAtATime();
    void pymodbusMaster_data();
    void pymodbusMaster();
};

void TestTcpMasters::servesOneClientAtATime_data()
{
    QTest::addColumn<QString>("listen");
    QTest::addColumn<QString>("host");

    // Port 0 lets the simulator choose a free port; the host column is what the URL from
    // sim.path() must name, without the IPv6 brackets.
    QTest::newRow("--tcp 0") << "0" << "127.0.0.1";
    QTest::newRow("--tcp 127.0.0.1:0") << "127.0.0.1:0" << "127.0.0.1";
    QTest::newRow("--tcp [::1]:0") << "[::1]:0" << "::1";
}

void TestTcpMasters::servesOneClientAtATime()
{
    QFETCH(QString, listen);
    QFETCH(QString, host);

    // Skips where this address cannot be bound at all, such as a machine without IPv6 loopback, so
    // that the test does not fail there.
    if (QTcpServer probe; !probe.listen(QHostAddress(host)))
        QSKIP(qPrintable(host + QStringLiteral(" cannot be listened on here")));
    SimProcess sim({QStringLiteral("--tcp"), listen});
    const QUrl url(sim.path());
    // A missing tcp scheme or port means the simulator did not come up, so its output goes into
    // the failure message.
    QVERIFY2(url.scheme() == QStringLiteral("tcp") && url.port() > 0, qPrintable(sim.output()));
    QCOMPARE(url.host(), host);

    // The expected reply is 01 03 02 00 06 plus two CRC bytes, seven bytes in all, which is why
    // the wait below stops at seven.
    const QByteArray read = sealed("01 03 00 06 00 01");
    {
        QTcpSocket first;
        first.connectToHost(url.host(), quint16(url.port()));
        QVERIFY(first.waitForConnected(5000));
        first.write(read);
        QByteArray got;
        // Keeps appending, because the reply may arrive over more than one read.
        QTRY_VERIFY_WITH_TIMEOUT((got += first.readAll()).size() >= 7, 5000);
        QCOMPARE(hex(got), hex(sealed("01 03 02 0006")));

        // Connects while the first socket is still open: the simulator must close it without
        // sending anything.
        QTcpSocket second;
        second.connectToHost(url.host(), quint16(url.port()));
        QVERIFY(second.waitForConnected(5000));
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QAbstractSocket::UnconnectedState, 5000);
        QCOMPARE(second.readAll(), QByteArray());
    }
    // Both sockets are destroyed at the end of the block before the stop. The log must then show
    // exactly one connect, one refusal and one leave, so the refused client is not logged as
    // leaving.
    QVERIFY2(sim.stop(SIGTERM), qPrintable(sim.output()));

    // Each log line starts with an HH:MM:SS.mmm time, then "client" and one word for the peer.
    const QString client = QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d client \\S+ ");
    const QStringList lines = sim.output().split(QLatin1Char('\n'));
    QCOMPARE(lines.filter(QRegularExpression(client + QStringLiteral("connected$"))).size(), 1);
    QCOMPARE(lines.filter(QRegularExpression(client + QStringLiteral("refused \\(one client at a time\\)$"))).size(), 1);
    QCOMPARE(lines.filter(QRegularExpression(client + QStringLiteral("left$"))).size(), 1);
}

void TestTcpMasters::pymodbusMaster_data()
{
    QTest::addColumn<QStringList>("options");
    // r:STATION:REGISTER:COUNT or w:STATION:REGISTER:VALUE,... in turn.
    QTest::addColumn<QStringList>("ops");
    // What pymodbus made of each.
    QTest::addColumn<QStringList>("results");

    // 123 bytes from 7 are written at station 4. The 125-register read there expects them followed
    // by two zeros, and the same read at station 1 expects only zeros.
    const QList<int> idBytes = ramp(7, 123);
    QStringList writeBytes;
    for (const int v : idBytes)
        writeBytes << QString::number(v);

    QTest::newRow("--station 1,4: a block of 123 written, 125 read")
        << QStringList{"--station", "1,4"}
        << QStringList{"w:4:1000:" + writeBytes.join(QLatin1Char(',')), "r:4:1000:125", "r:1:1000:125"}
        << QStringList{"written", numbers(idBytes + QList<int>{0, 0}), numbers(QList<int>(125, 0))};
    // An 11-register read exceeds --max-block 10 and gets exception 03. After four answered
    // requests, the fifth gets no reply.
    QTest::newRow("--max-block 10 --silent-after 4")
        << QStringList{"--max-block", "10", "--silent-after", "4"}
        << QStringList{"r:1:101:11", "r:1:101:10", "w:1:101:5", "r:1:4:1", "r:1:101:1"}
        << QStringList{"exception 03", numbers(QList<int>(10, 500)), "written", "exception 02", "no reply"};
    // pymodbus closes its connection after a time-out and opens a new one at
    // once: the new one must not be taken for a second client.
    QTest::newRow("--station 1,4 --silent-after 1: served again after reconnecting")
        << QStringList{"--station", "1,4", "--silent-after", "1"} << QStringList{"r:1:1:1", "r:1:1:1", "r:4:1:1"}
        << QStringList{"1", "no reply", "4"};
    QTest::newRow("--baud 9600, paced") << QStringList{"--baud", "9600"} << QStringList{"r:1:101:50"}
                                        << QStringList{numbers(QList<int>(50, 500))};
    QTest::newRow("--delay 50 --split 3")
        << QStringList{"--delay", "50", "--split", "3"} << QStringList{"r:1:30:8", "r:1:2:1"}
        << QStringList{numbers({0x28, 0xFF, 0x4C, 0x60, 0x91, 0x16, 0x04, 0xB4}), "10"};
}

void TestTcpMasters::pymodbusMaster()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, ops);
    QFETCH(QStringList, results);

    // Debian's pymodbus loads only under Debian's own Python.
    if (QProcess::execute(python, {"-c", "import pymodbus.client"}) != 0)
        QSKIP("/usr/bin/python3 cannot import pymodbus");
    // "--tcp 0" goes after the row's options so that the simulator picks a free port.
    SimProcess sim(options + QStringList{QStringLiteral("--tcp"), QStringLiteral("0")});
    const QUrl url(sim.path());
    QVERIFY2(url.port() > 0, qPrintable(sim.output()));

    QProcess master;
    // The master's stderr reaches the test log, while its stdout is kept for the comparison.
    master.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    master.start(python, QStringList{QStringLiteral(QV27_PYMODBUS_TCP_MASTER), url.host(), QString::number(url.port())}
                             + ops);
    // Leaves room for the rows where the master waits out a time-out.
    QVERIFY(master.waitForFinished(30000));
    QCOMPARE(master.exitCode(), 0);
    // Each non-empty output line is compared in order with the results column.
    QCOMPARE(QString::fromUtf8(master.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), results);
    QVERIFY2(sim.stop(SIGTERM), qPrintable(sim.output()));
}

QTEST_GUILESS_MAIN(TestTcpMasters)
#include "tst_tcpmasters.moc"
