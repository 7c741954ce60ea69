#include "frames.h"
#include "serialport.h"
#include "simulator.h"
#include "socatpair.h"
#include "transaction.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The tool's side of the line: our own link, as the window uses it.
struct Master
{
    explicit Master(const QString &path)
    {
        port.setPortName(path);
        port.setSettings(QStringLiteral("9600,n,8,1"));
        opened = port.setPortOpen(true);
    }

    SerialPort port;
    Transaction tx{port};
    bool opened = false;
};

const QByteArray readChannels = QByteArray::fromHex("0103000600010000");

QByteArray badCrc(QByteArray frame)
{
    frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0xFF);
    return frame;
}

} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void faults_data();
    void faults();
    void framing_data();
    void framing();
    void servesASerialDevice();
};

void TestSimulator::faults_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("accepted");

    const QByteArray reply = sealed("01 03 02 0006");

    QTest::newRow("01 03 02 00 06 38 46") << Faults{} << reply << true;
    QTest::newRow("300 ms late") << Faults{.delayMs = 300} << reply << true;
    QTest::newRow("in 3 pieces") << Faults{.pieces = 3} << reply << true;
    QTest::newRow("byte by byte, 20 ms apart") << Faults{.pieces = 7, .pieceGapMs = 20} << reply << true;
    QTest::newRow("bad CRC") << Faults{.badCrc = true} << badCrc(reply) << false;
    QTest::newRow("silent") << Faults{.silent = true} << QByteArray() << false;
    QTest::newRow("55 AA before") << Faults{.strayBytes = QByteArray::fromHex("55AA")} << "\x55\xAA" + reply << false;
    QTest::newRow("two 00 after") << Faults{.trailingZeros = 2} << reply + QByteArray(2, '\0') << true;
    QTest::newRow("late, in 2 pieces, one 00 after")
        << Faults{.delayMs = 150, .pieces = 2, .trailingZeros = 1} << reply + QByteArray(1, '\0') << true;
}

void TestSimulator::faults()
{
    QFETCH(Faults, faults);
    QFETCH(QByteArray, sent);
    QFETCH(bool, accepted);

    Simulator sim({.faults = faults});
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    Master master(sim.slavePath());
    QVERIFY(master.opened);
    QSignalSpy exchanged(&sim, &Simulator::exchanged);

    QByteArray frame = readChannels;
    master.tx.SendFrame(frame, qint16(frame.size()), 100);

    QTRY_COMPARE_WITH_TIMEOUT(exchanged.size(), 1, 5000);
    QCOMPARE(hex(exchanged[0][0].toByteArray()), hex(frame));
    QCOMPARE(hex(exchanged[0][1].toByteArray()), hex(sent));
    QTRY_COMPARE_WITH_TIMEOUT(hex(master.tx.rxBuffer()), hex(sent), 5000);
    QCOMPARE(master.tx.replyDone(), accepted);
}

void TestSimulator::framing_data()
{
    // What the master writes, piece by piece; an empty piece is a pause well
    // past the end-of-frame silence.
    QTest::addColumn<QList<QByteArray>>("writes");
    // The requests the simulator makes out, in order.
    QTest::addColumn<QList<QByteArray>>("framed");

    const QByteArray read = sealed("01 03 00 01 00 01");
    const QByteArray write = sealed("01 10 03 F8 00 08 10 0028 00FF 0000 0001 0002 0003 0004 0005");
    const QByteArray other = sealed("02 03 00 01 00 01");
    const QByteArray unknown = sealed("01 04 00 01 00 01");
    const QByteArray pause;
    const QByteArray stray("\x55", 1);

    QTest::newRow("01 03 00 | 01 00 01 D5 CA") << QList{read.left(3), read.mid(3)} << QList{read};
    QTest::newRow("two requests in one write") << QList{read + write} << QList{read, write};
    QTest::newRow("function 16 in three writes")
        << QList{write.left(5), write.mid(5, 10), write.mid(15)} << QList{write};
    QTest::newRow("another station's, then ours") << QList{other + read} << QList{other, read};
    QTest::newRow("01 04 00 01 00 01, framed by the pause") << QList{unknown} << QList{unknown};
    QTest::newRow("55, pause, request") << QList{stray, pause, read} << QList{read};
    QTest::newRow("55 glued to a request") << QList{stray + read} << QList<QByteArray>{};
    QTest::newRow("bad CRC, pause, request") << QList{badCrc(read), pause, read} << QList{read};
    QTest::newRow("truncated, pause, request") << QList{read.left(5), pause, read} << QList{read};
}

void TestSimulator::framing()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QList<QByteArray>, framed);

    Simulator sim;
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    Master master(sim.slavePath());
    QVERIFY(master.opened);
    QList<QByteArray> requests;
    connect(&sim, &Simulator::exchanged, this, [&](const QByteArray &request) { requests << request; });

    // Whatever is left over is dropped in the last pause, so the closing
    // request is always made out, and marks the end of the row.
    const QByteArray closing = sealed("01 03 00 02 00 01");
    for (const QByteArray &piece : writes + QList<QByteArray>{QByteArray(), closing}) {
        if (piece.isEmpty())
            QTest::qWait(100);
        else
            QVERIFY(master.port.output(piece));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!requests.isEmpty() && requests.last() == closing, 5000);
    requests.removeLast();
    QCOMPARE(requests, framed);
}

void TestSimulator::servesASerialDevice()
{
    if (!SocatPair::available())
        QSKIP("socat is not installed");
    SocatPair cable;
    QVERIFY(cable.isReady());

    Simulator sim({.device = cable.first()});
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    QCOMPARE(sim.slavePath(), cable.first());
    Master master(cable.second());
    QVERIFY(master.opened);

    QByteArray frame = readChannels;
    master.tx.SendFrame(frame, qint16(frame.size()), 100);
    QTRY_VERIFY_WITH_TIMEOUT(master.tx.replyDone(), 5000);
    QCOMPARE(hex(master.tx.rxBuffer()), hex(sealed("01 03 02 0006")));
}

QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
