#include "crc.h"
#include "frames.h"
#include "linestatistics.h"
#include "monitortext.h"
#include "replyfit.h"
#include "pseudoterminal.h"
#include "serialport.h"
#include "transaction.h"

#include <QElapsedTimer>
#include <QEventLoop>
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
    bool open(const QString &baud = QStringLiteral("9600"))
    {
        tx.setLogEnabled(true);
        return port.setSettings(baud + QStringLiteral(",n,8,1")) && port.setPortOpen(true);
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
    void pressDuringWaitIsHeld();
    void closingDropsHeldRequests();
    void waitFollowsTheLine_data();
    void waitFollowsTheLine();
    void noReplyIsSaid_data();
    void noReplyIsSaid();
    void replyFit_data();
    void replyFit();
    void misfitIsLoggedNotDecoded();
    void floodIsBounded();
    void exceptionReplyIsLoggedNotDecoded();
    void statisticsCountEachKind();
    void replyIsNotCutWhereItsPrefixChecks();
    void silenceBeforeEveryRequest_data();
    void silenceBeforeEveryRequest();
};

void TestTransaction::sendLogsTheRequest()
{
    Line line;
    QVERIFY(line.open());
    QByteArray frame = QByteArray::fromHex("0003000C00010000");
    line.tx.SendFrame(frame, qint16(frame.size()), 100);

    QCOMPARE(frame, QByteArray::fromHex("0003000C000145D8"));
    QTRY_COMPARE(line.requests, frame);
    QCOMPARE(line.tx.monitorText(),
             QStringLiteral("发送:\t00\t03\t00\t0C\t00\t01\t45\tD8\t\r\n无应答（116 ms）\r\n"));
    QVERIFY(!line.tx.replyDone());
}

void TestTransaction::replies_data()
{
    QTest::addColumn<QList<Piece>>("pieces");
    QTest::addColumn<int>("accepts");
    QTest::addColumn<QString>("received"); // the monitor after the send line

    const QByteArray reply = sealed("000302FF80");
    const QString replyLine = receiveLine(reply);
    // A read of one register at 9600 baud waits 100 ms + 15 bytes on the wire.
    const QString none = QStringLiteral("无应答（116 ms）\r\n");
    const QString unframed = QStringLiteral("无应答（116 ms）：收到的字节不成帧——波特率不对、有干扰，或 A、B 线接反\r\n");

    QTest::newRow("one piece") << QList<Piece>{{0, reply}} << 1 << replyLine;
    QTest::newRow("two pieces, 3 then the rest")
        << QList<Piece>{{0, reply.left(3)}, {30, reply.mid(3)}} << 1 << replyLine;
    QTest::newRow("every byte alone")
        << QList<Piece>{{0, reply.mid(0, 1)}, {10, reply.mid(1, 1)}, {20, reply.mid(2, 1)}, {30, reply.mid(3, 1)},
                        {40, reply.mid(4, 1)}, {50, reply.mid(5, 1)}, {60, reply.mid(6, 1)}}
        << 1 << replyLine;
    QTest::newRow("300 ms late: no reply said, then decoded") << QList<Piece>{{300, reply}} << 1 << none + replyLine;
    // Noise ahead of a reply costs only itself: the reply is found by its length.
    const QString skipped55 = QStringLiteral("不成帧的字节，已跳过：55\r\n");
    QTest::newRow("stray byte before") << QList<Piece>{{0, QByteArray(1, '\x55') + reply}} << 1 << skipped55 + replyLine;
    QTest::newRow("stray byte, then reply")
        << QList<Piece>{{0, QByteArray(1, '\x55')}, {20, reply}} << 1 << skipped55 + replyLine;
    QTest::newRow("00 before, as a transceiver switching on")
        << QList<Piece>{{0, QByteArray(1, '\0') + reply}} << 1
        << QStringLiteral("不成帧的字节，已跳过：00\r\n") + replyLine;
    QTest::newRow("its first bytes twice, then the reply")
        << QList<Piece>{{0, reply.left(3)}, {20, reply}} << 1
        << QStringLiteral("不成帧的字节，已跳过：00 03 02\r\n") + replyLine;
    QTest::newRow("FF after, in the same piece: the reply, the FF set aside")
        << QList<Piece>{{0, reply + QByteArray(1, '\xFF')}} << 1 << replyLine;
    QTest::newRow("two replies in one piece: the second set aside")
        << QList<Piece>{{0, reply + reply}} << 1
        << replyLine + replyLine + QStringLiteral("没有请求在等待应答：重复的应答或他站的帧，未采用\r\n");
    QTest::newRow("bad CRC") << QList<Piece>{{0, reply.left(6) + char(reply[6] ^ 1)}} << 0 << unframed;
    QTest::newRow("truncated") << QList<Piece>{{0, reply.left(6)}} << 0 << unframed;
    QTest::newRow("second frame after an accepted one: shown, set aside")
        << QList<Piece>{{0, reply}, {30, reply}} << 1
        << replyLine + replyLine + QStringLiteral("没有请求在等待应答：重复的应答或他站的帧，未采用\r\n");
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
    // The monitor no longer shows the last exchange as if it were this one's.
    QVERIFY(!monitorBefore.isEmpty());
    QCOMPARE(line.tx.monitorText(), QStringLiteral("串口未打开，请求未发送\r\n"));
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

void TestTransaction::pressDuringWaitIsHeld()
{
    Line line;
    QVERIFY(line.open());
    QSignalSpy decoded(&line.tx, &Transaction::replyAccepted);
    QSignalSpy finished(&line.tx, &Transaction::finished);
    QSignalSpy late(&line.tx, &Transaction::lateReply);
    const QByteArray outerReply = sealed("000302FF80");
    const QByteArray innerReply = sealed("00030200AA");
    QByteArray outer = QByteArray::fromHex("0003006B00010000");
    QByteArray inner = QByteArray::fromHex("000300C900010000");

    // A controller slower than the 116 ms wait answers the first request at
    // 150 ms. 20 ms into that wait another button is pressed: its request
    // is held. The first wait ends at 116 ms with no reply, but the first
    // request keeps the line for its late window, so the held one is still
    // held at 130 ms; the late reply goes to the first request, and only
    // then does the second leave.
    line.script = {{150, outerReply}};
    QByteArray sentDuringOuterWait;
    QByteArray sentInLateWindow;
    bool innerReturned = false;
    QTimer::singleShot(20, &line.peer, [&] {
        line.script = {{80, innerReply}};
        line.tx.SendFrame(inner, 8, 100, ReplyKind::LowerLimit);
        innerReturned = true;
    });
    QTimer::singleShot(60, &line.peer, [&] { sentDuringOuterWait = line.requests; });
    QTimer::singleShot(130, &line.peer, [&] {
        sentInLateWindow = line.requests;
        QVERIFY(line.tx.monitorText().contains(QStringLiteral("等待上一请求的迟到应答")));
    });
    line.tx.SendFrame(outer, 8, 100, ReplyKind::UpperLimit);
    QTRY_VERIFY(innerReturned);

    QCOMPARE(sentDuringOuterWait, outer);
    QCOMPARE(sentInLateWindow, outer);
    QCOMPARE(line.requests, outer + inner);
    QCOMPARE(finished.size(), 2);
    const auto first = finished.at(0).first().value<ExchangeResult>();
    const auto second = finished.at(1).first().value<ExchangeResult>();
    QCOMPARE(first.request, outer);
    QCOMPARE(first.status, ExchangeResult::NoReply);
    QCOMPARE(second.request, inner);
    QCOMPARE(second.status, ExchangeResult::Answered);
    QCOMPARE(late.size(), 1);
    QCOMPARE(late.first().first().value<ExchangeResult>().id, first.id);

    // Each reply decoded under its own request's kind.
    QCOMPARE(decoded.size(), 2);
    QCOMPARE(decoded.at(0).at(0).toByteArray(), outerReply);
    QCOMPARE(decoded.at(0).at(1).value<ReplyKind>(), ReplyKind::UpperLimit);
    QCOMPARE(decoded.at(1).at(0).toByteArray(), innerReply);
    QCOMPARE(decoded.at(1).at(1).value<ReplyKind>(), ReplyKind::LowerLimit);
    QCOMPARE(line.tx.replyKind(), ReplyKind::LowerLimit);
    QCOMPARE(line.tx.monitorText(), sendLine(inner, 8) + receiveLine(innerReply));
}

void TestTransaction::closingDropsHeldRequests()
{
    Line line;
    QVERIFY(line.open());
    QSignalSpy finished(&line.tx, &Transaction::finished);
    QByteArray outer = QByteArray::fromHex("0003006B00010000");
    QByteArray inner = QByteArray::fromHex("000300C900010000");

    // A press during the wait is held; then the port is closed: the wait
    // ends at once, the held request never leaves, both presses return.
    bool innerReturned = false;
    QTimer::singleShot(20, &line.peer, [&] {
        line.tx.SendFrame(inner, 8, 100, ReplyKind::LowerLimit);
        innerReturned = true;
    });
    QTimer::singleShot(40, &line.peer, [&] {
        line.tx.abandon();
        line.port.setPortOpen(false);
    });
    line.tx.SendFrame(outer, 8, 1000, ReplyKind::UpperLimit);

    QVERIFY(innerReturned);
    QCOMPARE(finished.size(), 2);
    for (const auto &args : finished)
        QCOMPARE(args.first().value<ExchangeResult>().status, ExchangeResult::Dropped);
    QTest::qWait(50);
    QCOMPARE(line.requests, outer);
    QVERIFY(!line.tx.busy());
}

void TestTransaction::waitFollowsTheLine_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("waitMs");

    const QByteArray read1 = sealed("0003006B0001");
    const QByteArray read8 = sealed("0003001E0008");
    const QByteArray write1 = sealed("0006000C0001");
    const QByteArray allSet = sealed("00100065003264" + repeated("FFDD", 50));
    // 100 ms + (request + expected reply) x 10 bits / baud, rounded up.
    QTest::newRow("read 1 at 9600: 8 + 7 bytes") << read1 << 9600 << 116;
    QTest::newRow("read 1 at 1200") << read1 << 1200 << 225;
    QTest::newRow("read 1 at 300") << read1 << 300 << 600;
    QTest::newRow("read 1 at 115200") << read1 << 115200 << 102;
    QTest::newRow("read 8 at 9600: 8 + 21 bytes") << read8 << 9600 << 131;
    QTest::newRow("write 1 at 9600: 8 + 8 bytes") << write1 << 9600 << 117;
    QTest::newRow("ALL SET at 9600: 109 + 8 bytes") << allSet << 9600 << 222;
    QTest::newRow("ALL SET at 1200") << allSet << 1200 << 1075;
    QTest::newRow("no baud rate (network)") << allSet << 0 << 100;
}

void TestTransaction::waitFollowsTheLine()
{
    QFETCH(QByteArray, request);
    QFETCH(int, baud);
    QFETCH(int, waitMs);
    QCOMPARE(replyWaitMs(request, 100, baud), waitMs);
}

void TestTransaction::noReplyIsSaid_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("line");

    QTest::newRow("9600") << "9600" << QStringLiteral("无应答（116 ms）\r\n");
    QTest::newRow("1200") << "1200" << QStringLiteral("无应答（225 ms）\r\n");
}

void TestTransaction::noReplyIsSaid()
{
    QFETCH(QString, baud);
    QFETCH(QString, line);

    Line l;
    QVERIFY(l.open(baud));
    QSignalSpy finished(&l.tx, &Transaction::finished);
    QByteArray frame = QByteArray::fromHex("0003006B00010000");
    l.tx.SendFrame(frame, 8, 100, ReplyKind::UpperLimit);

    QCOMPARE(l.tx.monitorText(), sendLine(frame, 8) + line);
    QCOMPARE(finished.size(), 1);
    const auto result = finished.first().first().value<ExchangeResult>();
    QCOMPARE(result.status, ExchangeResult::NoReply);
    QVERIFY(result.elapsedMs >= result.waitMs - 1);
}

void TestTransaction::replyFit_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("fits");

    const QByteArray read1 = sealed("0003006B0001");
    const QByteArray read8 = sealed("0003001E0008");
    const QByteArray write = sealed("0006006B0064");
    const QByteArray block = sealed("00100065003264" + repeated("FFDD", 50));
    QTest::newRow("read 1: 00 03 02 FF 80") << read1 << sealed("000302FF80") << true;
    QTest::newRow("read 1, station 5 answers: 05 03 02 FF 80") << read1 << sealed("050302FF80") << true;
    QTest::newRow("read 1 at 3: 03 03 02 FF 80") << sealed("0303006B0001") << sealed("030302FF80") << true;
    QTest::newRow("read 1 at 3, station 1 answers: 01 03 02 FF 80") << sealed("0303006B0001") << sealed("010302FF80")
                                                                    << false;
    QTest::newRow("write at 3, station 1 echoes") << sealed("0306006B0064") << sealed("0106006B0064") << false;
    QTest::newRow("read 1, trailing 00: 00 03 02 FF 80 .. 00") << read1 << sealed("000302FF80") + '\0' << true;
    QTest::newRow("read 1: count-8 reply 00 03 10 ...") << read1 << sealed("000310" + repeated("0001", 8)) << false;
    QTest::newRow("read 8: count-1 reply 00 03 02 00 01") << read8 << sealed("0003020001") << false;
    QTest::newRow("read 1: function 04 reply") << read1 << sealed("000402FF80") << false;
    QTest::newRow("read 1: echo of a write 00 06 00 6B 00 64") << read1 << write << false;
    QTest::newRow("read 1: exception 00 83 02") << read1 << sealed("008302") << true;
    QTest::newRow("read 1: exception of another function 00 86 02") << read1 << sealed("008602") << false;
    QTest::newRow("write: its echo") << write << write << true;
    QTest::newRow("write: echo of register 6C") << write << sealed("0006006C0064") << false;
    QTest::newRow("write: echo of another value") << write << sealed("0006006B0065") << false;
    QTest::newRow("write: read reply 00 06 02 ...") << write << sealed("0006020064") << false;
    QTest::newRow("ALL SET: 00 10 00 65 00 32") << block << sealed("001000650032") << true;
    QTest::newRow("ALL SET: 00 10 00 65 00 08") << block << sealed("001000650008") << false;
    QTest::newRow("ALL SET: 00 10 00 C9 00 32") << block << sealed("001000C90032") << false;
}

void TestTransaction::replyFit()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, fits);

    const ReplyFit fit = checkReplyFit(request, reply);
    QCOMPARE(fit.fits, fits);
    QCOMPARE(fit.why.isEmpty(), fits);
}

void TestTransaction::misfitIsLoggedNotDecoded()
{
    // A count-8 reply to a one-register read is shown and set aside; the
    // reply that fits, after it, is still taken.
    Line line;
    QVERIFY(line.open());
    QSignalSpy decoded(&line.tx, &Transaction::replyAccepted);
    const QByteArray wrong = sealed("000310" + repeated("0001", 8));
    const QByteArray right = sealed("000302FF80");
    line.script = {{0, wrong}, {30, right}};
    QByteArray frame = QByteArray::fromHex("0003006B00010000");
    line.tx.SendFrame(frame, 8, 300, ReplyKind::UpperLimit);

    QCOMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first().first().toByteArray(), right);
    const QStringList lines = line.tx.monitorText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1] + QStringLiteral("\r\n"), receiveLine(wrong));
    QVERIFY(lines[2].startsWith(QStringLiteral("应答与请求不符")));
    QVERIFY(lines[2].contains(QStringLiteral("字节数 16")));
    QCOMPARE(lines[3] + QStringLiteral("\r\n"), receiveLine(right));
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

void TestTransaction::statisticsCountEachKind()
{
    Line line;
    QVERIFY(line.open());
    const QByteArray reply = sealed("000302FF80");
    const QList<QList<Piece>> scripts{
        {{0, reply}},                                          // answered
        {},                                                    // lost: no reply
        {{0, reply.left(6) + char(reply[6] ^ 1)}},             // spoilt: no reply
        {{0, sealed("008302")}},                               // an exception
        {{150, reply}},                                        // no reply in time, then late
        {{0, sealed("000310" + repeated("0001", 8))}, {20, reply}}, // a misfit, then the reply
    };
    for (const QList<Piece> &script : scripts) {
        line.script = script;
        QByteArray frame = QByteArray::fromHex("0003006B00010000");
        line.tx.SendFrame(frame, 8, 100, ReplyKind::UpperLimit);
        QTest::qWait(200); // the late reply and the late window are over
    }

    const LineStatistics &s = line.tx.statistics();
    QCOMPARE(s.sent, 6u);
    QCOMPARE(s.answered, 3u);
    QCOMPARE(s.exceptions, 1u);
    QCOMPARE(s.noReply, 3u);
    QCOMPARE(s.late, 1u);
    QCOMPARE(s.spoilt, 1u);
    QCOMPARE(s.misfit, 1u);
    QCOMPARE(s.extra + s.doubtful, 0u);
    QCOMPARE(s.disturbances(), 3u + 1u + 1u + 1u);
    // A response time for each reply taken, the late one included.
    const std::optional<ResponseTimes::Summary> times = s.responses.summary();
    QVERIFY(times);
    QCOMPARE(times->count, 4);
    QVERIFY2(times->max >= 140 && times->min < 50, qPrintable(statisticsLine(s)));
    QVERIFY2(statisticsLine(s).startsWith(QStringLiteral("6 个请求，3 个有应答，3 个无应答，1 个坏帧")),
             qPrintable(statisticsLine(s)));

    line.tx.resetStatistics();
    QCOMPARE(line.tx.statistics().sent, 0u);
    QVERIFY(!line.tx.statistics().responses.summary());
}

QTEST_GUILESS_MAIN(TestTransaction)
void TestTransaction::replyIsNotCutWhereItsPrefixChecks()
{
    // A read of two registers whose data happen to end its first seven
    // bytes in their own CRC: a frame of one register's shape lies inside
    // the reply. Taken at the first place a CRC holds, the reply would be
    // cut there and refused on every try.
    const QByteArray prefix = sealed("00030400AA");
    const QByteArray reply = sealed(prefix.toHex());
    QVERIFY(CheckCRC(reply, 9));
    QCOMPARE(reply.left(7), prefix);

    Line line;
    QVERIFY(line.open());
    QSignalSpy decoded(&line.tx, &Transaction::replyAccepted);
    line.script = {{0, reply.left(7)}, {30, reply.mid(7)}};
    QByteArray frame = QByteArray::fromHex("0003006B00020000");
    line.tx.SendFrame(frame, 8, 100, ReplyKind::UpperLimit);

    QCOMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first().first().toByteArray(), reply);
    QCOMPARE(line.tx.statistics().answered, 1u);
    QCOMPARE(line.tx.statistics().misfit, 0u);
}

void TestTransaction::silenceBeforeEveryRequest_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<QByteArray>("after"); // bytes 1 ms after each reply, in the silence
    QTest::addColumn<double>("silenceMs"); // 3.5 characters of 11 bits; 1.75 ms above 19200

    QTest::newRow("9600") << 9600 << QByteArray() << 3.5 * 11 * 1000 / 9600;
    QTest::newRow("1200") << 1200 << QByteArray() << 3.5 * 11 * 1000 / 1200;
    QTest::newRow("115200") << 115200 << QByteArray() << 1.75;
    QTest::newRow("9600, a stray FF after each reply") << 9600 << QByteArray(1, '\xFF') << 3.5 * 11 * 1000 / 9600;
}

void TestTransaction::silenceBeforeEveryRequest()
{
    QFETCH(int, baud);
    QFETCH(QByteArray, after);
    QFETCH(double, silenceMs);

    // The controller answers each request at once; when the reply (or the
    // byte after it) has been written, the clock starts: the next request
    // may reach it only after the silence.
    Line line;
    QVERIFY(line.open(QString::number(baud)));
    QElapsedTimer clock;
    clock.start();
    qint64 lastByteNs = -1;
    QList<double> silences;
    int answered = 0;
    qsizetype heard = 0;
    // After the line's own handler, which gathers the request into requests.
    QObject::connect(&line.peer, &PseudoTerminal::received, &line.peer, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (line.requests.size() == heard)
            return;
        heard = line.requests.size();
        if (lastByteNs >= 0)
            silences.append(double(now - lastByteNs) / 1e6);
        line.peer.write(sealed("000302FF80"));
        lastByteNs = clock.nsecsElapsed();
        if (!after.isEmpty())
            QTimer::singleShot(1, Qt::PreciseTimer, &line.peer, [&] {
                line.peer.write(after);
                lastByteNs = clock.nsecsElapsed();
            });
        ++answered;
    });
    QSignalSpy finished(&line.tx, &Transaction::finished);
    for (int i = 0; i < 5; ++i) {
        Exchange exchange;
        exchange.frame = QByteArray::fromHex("0003006B00010000");
        line.tx.submit(exchange);
    }
    // An event loop of its own: QTest's waits sleep between their rounds,
    // and the stray byte would come late.
    QEventLoop loop;
    QObject::connect(&line.tx, &Transaction::finished, &loop, [&] {
        if (finished.size() == 5)
            loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(finished.size(), 5);
    QCOMPARE(answered, 5);
    QCOMPARE(silences.size(), 4);
    for (const double silence : std::as_const(silences))
        QVERIFY2(silence >= silenceMs, qPrintable(QStringLiteral("%1 ms of silence, %2 needed").arg(silence).arg(silenceMs)));
    for (const auto &args : finished)
        QCOMPARE(args.first().value<ExchangeResult>().status, ExchangeResult::Answered);
}

#include "tst_transaction.moc"
