#include "crc.h"
#include "frames.h"
#include "monitortext.h"
#include "pseudoterminal.h"
#include "serialport.h"
#include "transaction.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// A controller on the far end of a pseudo-terminal that answers the next
// request with scripted pieces, each after its own delay.
struct Piece
{
    int delayMs;
    QByteArray bytes;
};

class Line
{
public:
    Line()
    {
        QObject::connect(&peer, &PseudoTerminal::received, [this] {
            requests += peer.readAll();
            const QList<Piece> pieces = script;
            script.clear();
            for (const Piece &piece : pieces)
                QTimer::singleShot(piece.delayMs, Qt::PreciseTimer, &peer, [this, bytes = piece.bytes] { peer.write(bytes); });
        });
        port.setPortName(peer.slavePath());
        port.setSettings(QStringLiteral("9600,n,8,1"));
    }
    bool open()
    {
        tx.setLogEnabled(true);
        return port.setPortOpen(true);
    }

    PseudoTerminal peer;
    SerialPort port;
    Transaction tx{port};
    QList<Piece> script;
    QByteArray requests;
};

} // namespace

Q_DECLARE_METATYPE(QList<Piece>)

class TestTransaction : public QObject
{
    Q_OBJECT

private slots:
    void sendLogsTheRequest();
    void replies_data();
    void replies();
    void closedPortDropsTheRequest();
    void logDisabledShowsNothing();
    void clickDuringWaitStartsNewRequest();
    void floodIsBounded();
    void exceptionReplyIsLoggedNotDecoded();
};

void TestTransaction::sendLogsTheRequest()
{
    Line line;
    QVERIFY(line.open());
    QByteArray frame = QByteArray::fromHex("0003000C00010000");
    line.tx.SendFrame(frame, qint16(frame.size()), 100);

    QCOMPARE(frame, QByteArray::fromHex("0003000C000145D8"));
    QTRY_COMPARE(line.requests, frame);
    QCOMPARE(line.tx.monitorText(), QStringLiteral("发送:\t00\t03\t00\t0C\t00\t01\t45\tD8\t\r\n"));
    QVERIFY(!line.tx.replyDone());
}

void TestTransaction::replies_data()
{
    QTest::addColumn<QList<Piece>>("pieces");
    QTest::addColumn<int>("accepts");
    QTest::addColumn<QString>("received");

    const QByteArray reply = sealed("000302FF80");
    const QString replyLine = receiveLine(reply);

    QTest::newRow("one piece") << QList<Piece>{{0, reply}} << 1 << replyLine;
    QTest::newRow("two pieces, 3 then the rest")
        << QList<Piece>{{0, reply.left(3)}, {30, reply.mid(3)}} << 1 << replyLine;
    QTest::newRow("every byte alone")
        << QList<Piece>{{0, reply.mid(0, 1)}, {10, reply.mid(1, 1)}, {20, reply.mid(2, 1)}, {30, reply.mid(3, 1)},
                        {40, reply.mid(4, 1)}, {50, reply.mid(5, 1)}, {60, reply.mid(6, 1)}}
        << 1 << replyLine;
    QTest::newRow("300 ms late") << QList<Piece>{{300, reply}} << 1 << replyLine;
    QTest::newRow("stray byte before") << QList<Piece>{{0, QByteArray(1, '\x55') + reply}} << 0 << QString();
    QTest::newRow("stray byte, then reply")
        << QList<Piece>{{0, QByteArray(1, '\x55')}, {20, reply}} << 0 << QString();
    QTest::newRow("bad CRC") << QList<Piece>{{0, reply.left(6) + char(reply[6] ^ 1)}} << 0 << QString();
    QTest::newRow("truncated") << QList<Piece>{{0, reply.left(6)}} << 0 << QString();
    QTest::newRow("second frame after an accepted one")
        << QList<Piece>{{0, reply}, {30, reply}} << 1 << replyLine;
    QTest::newRow("trailing 00 decodes and logs again")
        << QList<Piece>{{0, reply}, {30, QByteArray(1, '\0')}} << 2
        << replyLine + receiveLine(reply + QByteArray(1, '\0'));
}

void TestTransaction::replies()
{
    QFETCH(QList<Piece>, pieces);
    QFETCH(int, accepts);
    QFETCH(QString, received);

    Line line;
    QVERIFY(line.open());
    QSignalSpy decoded(&line.tx, &Transaction::replyAccepted);
    line.script = pieces;
    QByteArray frame = QByteArray::fromHex("0003006B00010000");
    line.tx.setReplyKind(ReplyKind::UpperLimit);
    line.tx.SendFrame(frame, qint16(frame.size()), 100);

    const QString sent = sendLine(frame, frame.size());
    const int settleMs = pieces.last().delayMs + 150;
    if (accepts > 0)
        QTRY_COMPARE_WITH_TIMEOUT(decoded.size(), accepts, settleMs + 1000);
    QTest::qWait(accepts > 0 ? 80 : settleMs);

    QCOMPARE(decoded.size(), accepts);
    QCOMPARE(line.tx.replyDone(), accepts > 0);
    QCOMPARE(line.tx.monitorText(), sent + received);
    for (const auto &args : decoded) {
        const QByteArray accepted = args.first().toByteArray();
        QVERIFY(CheckCRC(accepted, qint16(accepted.size())));
    }
    // The kind in force when the reply was accepted is the request's own.
    QCOMPARE(line.tx.replyKind(), ReplyKind::UpperLimit);
}

void TestTransaction::closedPortDropsTheRequest()
{
    Line line;
    QVERIFY(line.open());
    line.script = {{0, sealed("000302007F")}};
    QByteArray first = QByteArray::fromHex("0003000C00010000");
    line.tx.SendFrame(first, 8, 100);
    QVERIFY(line.tx.replyDone());
    const QString monitorBefore = line.tx.monitorText();
    const QByteArray bufferBefore = line.tx.rxBuffer();
    line.requests.clear();

    QVERIFY(line.port.setPortOpen(false));
    QByteArray frame = QByteArray::fromHex("0003006B00010000");
    line.tx.setReplyKind(ReplyKind::UpperLimit);
    line.tx.SendFrame(frame, qint16(frame.size()), 100);

    QVERIFY(CheckCRC(frame, 8));
    QTest::qWait(50);
    QVERIFY(line.peer.readAll().isEmpty());
    QVERIFY(line.requests.isEmpty());
    QCOMPARE(line.tx.monitorText(), monitorBefore);
    QCOMPARE(line.tx.rxBuffer(), bufferBefore);
    QVERIFY(line.tx.replyDone());
    QCOMPARE(line.tx.replyKind(), ReplyKind::UpperLimit);
}

void TestTransaction::logDisabledShowsNothing()
{
    Line line;
    QVERIFY(line.open());
    line.tx.setLogEnabled(false);
    line.script = {{0, sealed("000302007F")}};
    QByteArray frame = QByteArray::fromHex("0003000C00010000");
    line.tx.SendFrame(frame, 8, 100);
    QVERIFY(line.tx.replyDone());
    QCOMPARE(line.tx.monitorText(), QString());
}

void TestTransaction::clickDuringWaitStartsNewRequest()
{
    Line line;
    QVERIFY(line.open());
    QSignalSpy decoded(&line.tx, &Transaction::replyAccepted);
    const QByteArray innerReply = sealed("00030200AA");
    QByteArray inner = QByteArray::fromHex("000300C900010000");

    // The first request gets no answer; 20 ms into its wait another button
    // is pressed, and that request is answered.
    QTimer::singleShot(20, &line.peer, [&] {
        line.script = {{0, innerReply}};
        line.tx.setReplyKind(ReplyKind::LowerLimit);
        line.tx.SendFrame(inner, 8, 100);
    });
    QByteArray outer = QByteArray::fromHex("0003006B00010000");
    line.tx.setReplyKind(ReplyKind::UpperLimit);
    line.tx.SendFrame(outer, 8, 1000);

    QCOMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first().first().toByteArray(), innerReply);
    QCOMPARE(line.tx.replyKind(), ReplyKind::LowerLimit);
    QCOMPARE(line.tx.monitorText(), sendLine(inner, 8) + receiveLine(innerReply));
    QCOMPARE(line.requests, outer + inner);
}

void TestTransaction::floodIsBounded()
{
    Line line;
    QVERIFY(line.open());
    QByteArray frame = QByteArray::fromHex("0003000C00010000");
    line.tx.SendFrame(frame, 8, 10);

    QByteArray garbage(40000, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char(0x5A ^ (i * 7));
    QVERIFY(line.peer.write(garbage));
    QTRY_COMPARE(line.tx.rxBuffer().size(), Transaction::maxBufferedBytes);
    QTest::qWait(50);
    QCOMPARE(line.tx.rxBuffer().size(), Transaction::maxBufferedBytes);
    QVERIFY(!line.tx.replyDone());

    // The next request starts afresh and is answered.
    line.script = {{0, sealed("0003020001")}};
    line.tx.SendFrame(frame, 8, 500);
    QVERIFY(line.tx.replyDone());
}

void TestTransaction::exceptionReplyIsLoggedNotDecoded()
{
    Line line;
    QVERIFY(line.open());
    QSignalSpy decoded(&line.tx, &Transaction::replyAccepted);
    const QByteArray exception = sealed("008302");
    line.script = {{0, exception}};
    QByteArray frame = QByteArray::fromHex("000300C900010000");
    line.tx.SendFrame(frame, 8, 500);

    QVERIFY(line.tx.replyDone());
    QCOMPARE(decoded.size(), 0);
    QCOMPARE(line.tx.monitorText(),
             sendLine(frame, 8) + receiveLine(exception) + exceptionLine(0x83, 0x02));
    QVERIFY(exceptionLine(0x83, 0x02).contains(QStringLiteral("非法数据地址")));
}

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
