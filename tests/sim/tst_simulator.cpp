/*
 * Drives the Modbus RTU slave simulator from the master's side and checks what it puts on the
 * line. Master uses the tool's own SerialPort and Transaction, as the window does. RawMaster
 * writes raw bytes to the simulator's pseudo-terminal, a given serial device or its TCP gateway,
 * and timestamps every byte it reads back. Each test builds a fresh Simulator from
 * SimulatorOptions and Faults and checks isValid before connecting a master. It then compares the
 * (request, reply) pairs of Simulator::exchanged and the logLine text with what the row expects.
 * The timing tests bound each reply byte by the baud rate, or compare the quietest gap the
 * simulator saw with the silence it requires.
 */
#include "frames.h"
#include "serialport.h"
#include "simulator.h"
#include "socatpair.h"
#include "transaction.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <QSerialPort>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The tool's side of the line: our own link, as the window uses it.
struct Master
{
    // opened records whether the port could be opened; each test checks it before sending.
    explicit Master(const QString &path)
    {
        port.setPortName(path);
        port.setSettings(QStringLiteral("9600,n,8,1"));
        opened = port.setPortOpen(true);
    }

    SerialPort port;
    // tx is built from port, so port must be declared first: members are constructed in
    // declaration order.
    Transaction tx{port};
    bool opened = false;
};

// Two zero bytes stand where the CRC goes; the tests pass a copy of this to SendFrame and then
// compare that copy with the request the simulator made out.
const QByteArray readChannels = QByteArray::fromHex("0103000600010000");

// Flips every bit of the last byte, so the frame keeps its length but its CRC no longer matches;
// frame must not be empty.
QByteArray badCrc(QByteArray frame)
{
    frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0xFF);
    return frame;
}

// A master with no link of ours in between: a plain serial port on the
// simulator's pseudo-terminal, or a TCP client of its gateway. It notes when
// each byte it reads came in.
class RawMaster
{
public:
    // A serial port opens at `baud`: a paced simulator hears only a master
    // at its own speed.
    explicit RawMaster(const Simulator &sim, qint32 baud = 9600)
    {
        // A nonzero tcpPort means the simulator listens on TCP, so the master becomes a loopback
        // client; otherwise it opens the simulator's serial path.
        if (sim.tcpPort() != 0) {
            auto *socket = new QTcpSocket;
            socket->connectToHost(QHostAddress::LocalHost, sim.tcpPort());
            m_device.reset(socket);
            opened = socket->waitForConnected(5000);
        } else {
            auto *port = new QSerialPort(sim.slavePath());
            m_device.reset(port);
            // Both the open and the baud rate must succeed for the master to count as opened.
            opened = port->open(QIODevice::ReadWrite) && port->setBaudRate(baud);
        }
        // Every byte of one readyRead chunk gets the same time, the moment the chunk was read, so
        // each arrival is no earlier than the byte really came; received and arrivals always grow
        // together.
        QObject::connect(m_device.get(), &QIODevice::readyRead, [this] {
            const QByteArray bytes = m_device->readAll();
            const qint64 now = m_clock.nsecsElapsed();
            received += bytes;
            arrivals.append(QList<qint64>(bytes.size(), now));
            // onArrival runs after received and arrivals are updated, so the callback sees the
            // current count and may send at once.
            if (onArrival)
                onArrival();
        });
        // Arrivals before the first send() count from construction; send() resets the start.
        m_clock.start();
    }

    // Sends `bytes` at once, not on the next turn of the event loop;
    // arrivals count from just before.
    void send(const QByteArray &bytes)
    {
        // Restarting before the write makes arrivals count from just before the request leaves,
        // which is what the timing bounds assume.
        m_clock.restart();
        m_device->write(bytes);
        // flush() pushes the bytes out now instead of on the next event loop turn; the static_cast
        // holds because the constructor only ever makes a QSerialPort or a QTcpSocket.
        if (auto *port = qobject_cast<QSerialPort *>(m_device.get()))
            port->flush();
        else
            static_cast<QTcpSocket *>(m_device.get())->flush();
    }

    bool opened = false;
    QByteArray received;
    // Nanoseconds from the last send() until each byte of `received` was read.
    QList<qint64> arrivals;
    // Called as soon as bytes have come in, after they are added to `received`.
    std::function<void()> onArrival;

private:
    // Owns the device: destroying the RawMaster deletes it, which is how a TCP client leaves in
    // the tests below.
    std::unique_ptr<QIODevice> m_device;
    QElapsedTimer m_clock;
};

// A request and what the simulator must put on the line for it (nothing for
// silence), and which station's controller answers.
struct Step
{
    // The request, already carrying its CRC.
    QByteArray request;
    // The exact bytes the simulator must put on the line; empty means silence.
    QByteArray reply;
    // The station the log must name as answering, or collision.
    int answeredBy = 0;
};

// Every controller answered at once.
constexpr int collision = -1;

// An empty reply text gives an empty QByteArray instead of a sealed one, so a step with no reply
// expects silence; answeredBy defaults to 0.
Step step(const char *request, const char *reply = "", int answeredBy = 0)
{
    return {sealed(request), *reply ? sealed(reply) : QByteArray(), answeredBy};
}

// When a master sends its next request: once the line has been quiet for
// the frame gap after the last byte before it, as soon as that byte is in,
// or as soon as the first byte of the reply is in.
enum class Next { AfterTheSilence, AsTheLineFallsQuiet, WhileTheReplyGoesOut };

} // namespace

// QTest columns need these types known to the meta-type system.
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(Next)

class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void faults_data();
    void faults();
    void framing_data();
    void framing();
    void servesASerialDevice();
    void pacedReplies_data();
    void pacedReplies();
    void exchanges_data();
    void exchanges();
    void badLine_data();
    void badLine();
    void strictController_data();
    void strictController();
    void dropsFollowTheSeed();
    void tcpServesOneClientAtATime();
    void tcpClientLeavesMidRequest();
    void tcpClientReconnectsAtOnce();
};

// Each row gives a fault, the bytes the simulator must put on the line for one read, and whether
// the tool's Transaction accepts them. Stray and trailing bytes around a good reply are still
// accepted; a bad CRC or silence is not.
void TestSimulator::faults_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("accepted");

    const QByteArray reply = sealed("01 03 02 0006");

    QTest::newRow("01 03 02 00 06 38 46") << Faults{} << reply << true;
    // 300 ms is past the 100 ms the master passes to SendFrame, yet the reply is accepted once it
    // comes.
    QTest::newRow("300 ms late") << Faults{.delayMs = 300} << reply << true;
    QTest::newRow("in 3 pieces") << Faults{.pieces = 3} << reply << true;
    // Seven pieces of the seven-byte reply, one byte each, 20 ms apart.
    QTest::newRow("byte by byte, 20 ms apart") << Faults{.pieces = 7, .pieceGapMs = 20} << reply << true;
    QTest::newRow("bad CRC") << Faults{.badCrc = true} << badCrc(reply) << false;
    QTest::newRow("silent") << Faults{.silent = true} << QByteArray() << false;
    QTest::newRow("55 AA before") << Faults{.strayBytes = QByteArray::fromHex("55AA")} << "\x55\xAA" + reply << true;
    QTest::newRow("two 00 after") << Faults{.trailingZeros = 2} << reply + QByteArray(2, '\0') << true;
    QTest::newRow("late, in 2 pieces, one 00 after")
        << Faults{.delayMs = 150, .pieces = 2, .trailingZeros = 1} << reply + QByteArray(1, '\0') << true;
}

void TestSimulator::faults()
{
    QFETCH(Faults, faults);
    QFETCH(QByteArray, sent);
    QFETCH(bool, accepted);

    // Default options but for the fault: one station, and a pseudo-terminal at slavePath.
    Simulator sim({.faults = faults});
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    Master master(sim.slavePath());
    QVERIFY(master.opened);
    QSignalSpy exchanged(&sim, &Simulator::exchanged);

    // A copy, since SendFrame takes a non-const frame.
    QByteArray frame = readChannels;
    master.tx.SendFrame(frame, qint16(frame.size()), 100);

    // exchanged carries the request made out and the bytes put on the line for it, at argument 0
    // and 1.
    QTRY_COMPARE_WITH_TIMEOUT(exchanged.size(), 1, 5000);
    QCOMPARE(hex(exchanged[0][0].toByteArray()), hex(frame));
    QCOMPARE(hex(exchanged[0][1].toByteArray()), hex(sent));
    // Delays and pieces spread the reply over time, so wait until all of it is in before checking
    // replyDone.
    QTRY_COMPARE_WITH_TIMEOUT(hex(master.tx.rxBuffer()), hex(sent), 5000);
    QCOMPARE(master.tx.replyDone(), accepted);
}

// Checks how the simulator cuts a byte stream into requests when the master writes in pieces, runs
// frames together or sends junk.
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

    // One request split across two writes must still be made out as one.
    QTest::newRow("01 03 00 | 01 00 01 D5 CA") << QList{read.left(3), read.mid(3)} << QList{read};
    // Two requests in one write, with no pause between, must come out as two.
    QTest::newRow("two requests in one write") << QList{read + write} << QList{read, write};
    QTest::newRow("function 16 in three writes")
        << QList{write.left(5), write.mid(5, 10), write.mid(15)} << QList{write};
    // A request for another station is made out too, in order, before ours.
    QTest::newRow("another station's, then ours") << QList{other + read} << QList{other, read};
    // Function 04, ended by the pause, is still made out as one request.
    QTest::newRow("01 04 00 01 00 01, framed by the pause") << QList{unknown} << QList{unknown};
    // The stray byte is dropped in the pause, and the request after it is made out alone.
    QTest::newRow("55, pause, request") << QList{stray, pause, read} << QList{read};
    // A byte glued in front of a request spoils it: nothing is made out before the closing
    // request.
    QTest::newRow("55 glued to a request") << QList{stray + read} << QList<QByteArray>{};
    // A frame with a bad CRC is not made out; the good request after the pause is.
    QTest::newRow("bad CRC, pause, request") << QList{badCrc(read), pause, read} << QList{read};
    // Five bytes of a request, cut off by the pause, are dropped rather than joined to the next
    // one.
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
    // Only the request argument of exchanged is kept; replies are not checked here.
    connect(&sim, &Simulator::exchanged, this, [&](const QByteArray &request) { requests << request; });

    // Whatever is left over is dropped in the last pause, so the closing
    // request is always made out, and marks the end of the row.
    const QByteArray closing = sealed("01 03 00 02 00 01");
    // Every row ends with a pause and the closing request, so leftovers are dropped before it and
    // its arrival marks the row's end.
    for (const QByteArray &piece : writes + QList<QByteArray>{QByteArray(), closing}) {
        if (piece.isEmpty())
            QTest::qWait(100);
        else
            QVERIFY(master.port.output(piece));
    }
    // Wait until the closing request is the last one made out, then strip it off and compare what
    // came before.
    QTRY_VERIFY_WITH_TIMEOUT(!requests.isEmpty() && requests.last() == closing, 5000);
    requests.removeLast();
    QCOMPARE(requests, framed);
}

// The simulator can serve a device it is given, here one end of a socat cable, rather than a
// pseudo-terminal of its own; slavePath then reports that device.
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

void TestSimulator::pacedReplies_data()
{
    QTest::addColumn<SimulatorOptions>("options");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    // Paced options at one baud rate, with optional faults and TCP instead of a pseudo-terminal.
    const auto paced = [](qint32 baud, Faults faults = {}, bool tcp = false) {
        return SimulatorOptions{.faults = faults, .baudRate = baud, .paced = true, .tcp = tcp};
    };
    const QByteArray read = sealed("01 03 00 06 00 01");
    const QByteArray readReply = sealed("01 03 02 0006");
    const QByteArray readMost = sealed("01 03 03 E8 00 7D");
    // 3 header bytes, 125 registers of 2 bytes and 2 CRC bytes make the 255 bytes the row names
    // expect.
    const QByteArray mostReply = sealed("01 03 FA" + repeated("0000", 125));
    // 7 header bytes, 50 registers of 2 bytes and 2 CRC bytes make the 109-byte request.
    const QByteArray allSet = sealed("00 10 00 65 00 32 64" + repeated("FFDD", 50));

    QTest::newRow("1200 baud: 7 bytes after 8") << paced(1200) << read << readReply;
    QTest::newRow("9600 baud: 255 bytes after 8") << paced(9600) << readMost << mostReply;
    QTest::newRow("115200 baud: 255 bytes, many a millisecond") << paced(115200) << readMost << mostReply;
    QTest::newRow("9600 baud: 8 bytes after 109") << paced(9600) << allSet << sealed("00 10 00 65 00 32");
    QTest::newRow("1200 baud, 100 ms late, in 3 pieces")
        << paced(1200, {.delayMs = 100, .pieces = 3, .pieceGapMs = 5}) << read << readReply;
    QTest::newRow("1200 baud over TCP") << paced(1200, {}, true) << read << readReply;
    QTest::newRow("9600 baud: 00 before, FF after")
        << paced(9600, {.strayBytes = QByteArray(1, '\0'), .trailingBytes = QByteArray("\xFF", 1)}) << read
        << QByteArray(1, '\0') + readReply + QByteArray("\xFF", 1);
    // Only station 1's replies are delayed; the request goes to station 1, so the 40 ms delay
    // counts in the bound.
    QTest::newRow("9600 baud, 1-3: station 1's reply 40 ms late")
        << SimulatorOptions{.stations = {1, 2, 3}, .faults = {.delayMs = 40, .onlyStations = {1}}, .baudRate = 9600, .paced = true}
        << read << readReply;
}

// Lower bounds only: byte k of the reply (from 1) cannot be in before the
// request's n bytes and k reply bytes have crossed the line, 10 bits each,
// plus the reply's delay.
void TestSimulator::pacedReplies()
{
    QFETCH(SimulatorOptions, options);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    Simulator sim(options);
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    RawMaster master(sim, options.baudRate);
    QVERIFY(master.opened);

    master.send(request);
    // A generous timeout: at 1200 baud the slowest row takes about 225 ms on the line.
    QTRY_VERIFY_WITH_TIMEOUT(master.received.size() >= reply.size(), 10000);
    QCOMPARE(hex(master.received), hex(reply));
    // Ten bits per byte: at 1200 baud a byte takes 8,333,333 ns, so reply byte 7 of the first row
    // cannot be in before (8 + 7) × 8.33 ms, about 125 ms, and 100 ms more in the late row.
    const qint64 byteNSecs = 10 * 1'000'000'000LL / options.baudRate;
    const qint64 delayNSecs = options.faults.delayMs * 1'000'000LL;
    for (qsizetype k = 1; k <= reply.size(); ++k) {
        // Arrivals are read times, never earlier than the real arrival, so only a lower bound can
        // be checked.
        const qint64 earliest = (request.size() + k) * byteNSecs + delayNSecs;
        QVERIFY2(master.arrivals[k - 1] >= earliest,
                 qPrintable(QStringLiteral("byte %1 in after %2 us, before %3 us")
                                .arg(k)
                                .arg(master.arrivals[k - 1] / 1000)
                                .arg(earliest / 1000)));
    }
}

void TestSimulator::exchanges_data()
{
    QTest::addColumn<SimulatorOptions>("options");
    QTest::addColumn<QList<Step>>("steps");

    // Three controllers at stations 1, 4 and 7, shared by several rows.
    const SimulatorOptions three{.stations = {1, 4, 7}};
    QTest::newRow("1,4,7: each answers at its own address")
        << three
        << QList{step("04 03 00 01 00 01", "04 03 02 0004", 4), step("07 03 00 01 00 01", "07 03 02 0007", 7),
                 step("01 03 00 01 00 01", "01 03 02 0001", 1)};
    QTest::newRow("1,4,7: each has its own registers")
        << three
        << QList{step("04 06 00 06 00 0C", "04 06 00 06 00 0C", 4), step("04 03 00 06 00 01", "04 03 02 000C", 4),
                 step("07 03 00 06 00 01", "07 03 02 0006", 7), step("01 03 00 06 00 01", "01 03 02 0006", 1)};
    // A write to station 0 reaches only the first listed controller: station 1 reads 9 back,
    // station 4 still reads 6.
    QTest::newRow("1,4,7: station 0 is the first's alone")
        << three
        << QList{step("00 06 00 06 00 09", "00 06 00 06 00 09", 1), step("01 03 00 06 00 01", "01 03 02 0009", 1),
                 step("04 03 00 06 00 01", "04 03 02 0006", 4)};
    // No controller has address 2, so the request gets silence.
    QTest::newRow("1,4,7: station 2 is nobody's") << three << QList{step("02 03 00 01 00 01")};
    // Writing 9 to register 1 of station 4 moves it to address 9; a read at 4 then gets silence.
    QTest::newRow("1,4,7: 4 moves to 9")
        << three
        << QList{step("04 06 00 01 00 09", "04 06 00 01 00 09", 4), step("09 03 00 01 00 01", "09 03 02 0009", 9),
                 step("04 03 00 01 00 01")};
    // With two controllers at address 1, the first listed answers, and its register 6 still holds
    // 6, not the 0x20 written to station 4.
    QTest::newRow("1,4: 4 moves onto 1, the first listed answers")
        << SimulatorOptions{.stations = {1, 4}}
        << QList{step("04 06 00 06 00 20", "04 06 00 06 00 20", 4), step("04 06 00 01 00 01", "04 06 00 01 00 01", 4),
                 step("01 03 00 06 00 01", "01 03 02 0006", 1)};

    const SimulatorOptions maxBlock10{.faults = {.maxBlock = 10}};
    // With at most 10 registers per block, a read of 11 gets exception 03 while 10 is served.
    QTest::newRow("max block 10: reads")
        << maxBlock10
        << QList{step("01 03 00 65 00 0B", "01 83 03", 1), step("01 03 00 65 00 0A", "01 03 14" + repeated("01F4", 10), 1),
                 step("01 03 00 65 00 01", "01 03 02 01F4", 1)};
    // The refused 11-register write leaves register 0x65 at 0x01F4; writes within the limit, block
    // or single, are stored, and registers 0x6E to 0x70 read back 5, 7 and 8.
    QTest::newRow("max block 10: block writes refused and not stored")
        << maxBlock10
        << QList{step("01 10 00 65 00 0B 16" + repeated("0005", 11), "01 90 03", 1),
                 step("01 03 00 65 00 01", "01 03 02 01F4", 1),
                 step("01 10 00 65 00 0A 14" + repeated("0005", 10), "01 10 00 65 00 0A", 1),
                 step("01 10 00 6F 00 01 02 0007", "01 10 00 6F 00 01", 1),
                 step("01 06 00 70 00 08", "01 06 00 70 00 08", 1),
                 step("01 03 00 6E 00 03", "01 03 06 0005 0007 0008", 1)};
    // A one-register read of a register missing from the map still gets exception 02, while two
    // registers get 03.
    QTest::newRow("max block 1: a register missing from the map is still 02")
        << SimulatorOptions{.faults = {.maxBlock = 1}}
        << QList{step("01 03 00 04 00 01", "01 83 02", 1), step("01 03 00 03 00 02", "01 83 03", 1)};
    // A 50-register block write to station 0 is taken and answered by station 1; 51 registers at
    // station 4 are refused.
    QTest::newRow("max block 50 at 1,4: station 0 too")
        << SimulatorOptions{.stations = {1, 4}, .faults = {.maxBlock = 50}}
        << QList{step("00 10 00 65 00 32 64" + repeated("FFDD", 50), "00 10 00 65 00 32", 1),
                 step("04 03 00 65 00 33", "04 83 03", 4)};

    // The exception reply counts as one of the two answers, so the third request gets silence.
    QTest::newRow("silent after 2, exceptions counted")
        << SimulatorOptions{.faults = {.silentAfter = 2}}
        << QList{step("01 03 00 04 00 01", "01 83 02", 1), step("01 03 00 06 00 01", "01 03 02 0006", 1),
                 step("01 03 00 06 00 01")};
    // Station 2 is nobody's and counts for no one; once station 1 has answered, station 0 (whose
    // answers come from station 1) gets silence, while station 4 still answers once.
    QTest::newRow("silent after 1 at 1,4: each controller its own count")
        << SimulatorOptions{.stations = {1, 4}, .faults = {.silentAfter = 1}}
        << QList{step("02 03 00 01 00 01"), step("01 03 00 01 00 01", "01 03 02 0001", 1),
                 step("00 03 00 01 00 01"), step("04 03 00 01 00 01", "04 03 02 0004", 4),
                 step("04 03 00 01 00 01")};
    // Both controllers answer station 0: 00 03 02 00 01 and 00 03 02 00 04
    // meet on the wire, a 0 bit winning, and make no frame.
    QByteArray collided = sealed("00 03 02 0001");
    // Wired-AND of the two replies byte by byte, CRC included; the last data byte, for one, gives
    // 0x01 & 0x04 = 0x00.
    const QByteArray fourth = sealed("00 03 02 0004");
    for (qsizetype i = 0; i < collided.size(); ++i)
        collided[i] = char(collided[i] & fourth[i]);
    QTest::newRow("1,4 colliding: station 0 is garbage")
        << SimulatorOptions{.stations = {1, 4}, .collide = true}
        << QList{Step{sealed("00 03 00 01 00 01"), collided, collision}, step("04 03 00 01 00 01", "04 03 02 0004", 4)};
    QTest::newRow("silent after 0") << SimulatorOptions{.faults = {.silentAfter = 0}}
                                    << QList{step("01 03 00 06 00 01")};

    // Over TCP, station 4's reply comes 50 ms late, in three pieces, with one zero byte after it.
    QTest::newRow("TCP, 1,4: late, in 3 pieces, one 00 after")
        << SimulatorOptions{.stations = {1, 4}, .faults = {.delayMs = 50, .pieces = 3, .trailingZeros = 1}, .tcp = true}
        << QList{Step{sealed("04 03 00 01 00 01"), sealed("04 03 02 0004") + QByteArray(1, '\0'), 4}};
    const QByteArray zero(1, '\0');
    const QByteArray ff("\xFF", 1);
    // A zero byte before and an FF after every reply, reads and writes alike.
    const SimulatorOptions noiseAround{.faults = {.strayBytes = zero, .trailingBytes = ff}};
    const QList<Step> readAndWrite{Step{sealed("01 03 00 06 00 01"), zero + sealed("01 03 02 0006") + ff, 1},
                                   Step{sealed("01 06 00 06 00 0C"), zero + sealed("01 06 00 06 00 0C") + ff, 1}};
    QTest::newRow("00 before and FF after every reply") << noiseAround << readAndWrite;
    // The same fault and steps again, with the reply paced at the default rate.
    SimulatorOptions pacedNoise = noiseAround;
    pacedNoise.paced = true;
    QTest::newRow("paced at 9600: 00 before and FF after every reply") << pacedNoise << readAndWrite;
    QTest::newRow("TCP: FF after, then two 00")
        << SimulatorOptions{.faults = {.trailingBytes = ff, .trailingZeros = 2}, .tcp = true}
        << QList{Step{sealed("01 03 00 06 00 01"), sealed("01 03 02 0006") + ff + QByteArray(2, '\0'), 1}};

    // Writes are counted among all requests: request 1, a write, is echoed but not stored, and
    // request 3, the same write, is stored.
    QTest::newRow("write 1 echoed, not applied; the same write 3 applied")
        << SimulatorOptions{.faults = {.unappliedWrites = {1}}}
        << QList{step("01 06 00 06 00 0C", "01 06 00 06 00 0C", 1), step("01 03 00 06 00 01", "01 03 02 0006", 1),
                 step("01 06 00 06 00 0C", "01 06 00 06 00 0C", 1), step("01 03 00 06 00 01", "01 03 02 000C", 1)};
    // Listing request 1, a read, changes nothing; request 2, a block write, is echoed but not
    // stored, so the read-back still finds 0x01F4.
    QTest::newRow("block write 2 echoed, not applied; read 1 listed too, read as usual")
        << SimulatorOptions{.faults = {.unappliedWrites = {1, 2}}}
        << QList{step("01 03 00 65 00 02", "01 03 04 01F4 01F4", 1),
                 step("01 10 00 65 00 02 04 0005 0006", "01 10 00 65 00 02", 1),
                 step("01 03 00 65 00 02", "01 03 04 01F4 01F4", 1)};
    // The unapplied address change leaves the controller at station 1, so station 9 is silent.
    QTest::newRow("new address echoed, not applied: still at station 1")
        << SimulatorOptions{.faults = {.unappliedWrites = {1}}}
        << QList{step("01 06 00 01 00 09", "01 06 00 01 00 09", 1), step("09 03 00 01 00 01"),
                 step("01 03 00 01 00 01", "01 03 02 0001", 1)};
    // Requests are counted across all stations: the 4th and the 8th get silence whichever station
    // they are for.
    QTest::newRow("1-3: requests 4 and 8 lost")
        << SimulatorOptions{.stations = {1, 2, 3}, .faults = {.lose = {4, 8}}}
        << QList{step("01 03 00 01 00 01", "01 03 02 0001", 1), step("02 03 00 01 00 01", "02 03 02 0002", 2),
                 step("03 03 00 01 00 01", "03 03 02 0003", 3), step("01 03 00 01 00 01"),
                 step("02 03 00 01 00 01", "02 03 02 0002", 2), step("03 03 00 01 00 01", "03 03 02 0003", 3),
                 step("01 03 00 01 00 01", "01 03 02 0001", 1), step("02 03 00 01 00 01")};
    // The bad CRC hits station 2 alone; station 0, answered by station 1, gets a good reply.
    QTest::newRow("1-3: bad CRC at station 2 alone, not at station 0")
        << SimulatorOptions{.stations = {1, 2, 3}, .faults = {.badCrc = true, .onlyStations = {2}}}
        << QList{Step{sealed("02 03 00 01 00 01"), badCrc(sealed("02 03 02 0002")), 2},
                 step("01 03 00 01 00 01", "01 03 02 0001", 1), step("00 03 00 01 00 01", "00 03 02 0001", 1),
                 step("03 03 00 01 00 01", "03 03 02 0003", 3)};
    // Both filters must match: request 1 is at station 1 and request 3 is past the listed
    // requests, so only request 2 at station 0 gets the bad CRC.
    QTest::newRow("bad CRC for requests 1 and 2, at station 0 alone")
        << SimulatorOptions{.faults = {.badCrc = true, .only = {1, 2}, .onlyStations = {0}}}
        << QList{step("01 03 00 01 00 01", "01 03 02 0001", 1),
                 Step{sealed("00 03 00 01 00 01"), badCrc(sealed("00 03 02 0001")), 1},
                 step("00 03 00 01 00 01", "00 03 02 0001", 1)};

    // The exception for 9 registers counts as the one answer, so the allowed 8-register read that
    // follows gets silence.
    QTest::newRow("TCP, max block 8, silent after 1")
        << SimulatorOptions{.faults = {.maxBlock = 8, .silentAfter = 1}, .tcp = true}
        << QList{step("01 03 00 1E 00 09", "01 83 03", 1), step("01 03 00 1E 00 08")};
}

void TestSimulator::exchanges()
{
    QFETCH(SimulatorOptions, options);
    QFETCH(QList<Step>, steps);

    Simulator sim(options);
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    RawMaster master(sim);
    QVERIFY(master.opened);
    QSignalSpy exchanged(&sim, &Simulator::exchanged);
    QStringList log;
    connect(&sim, &Simulator::logLine, this, [&](const QString &line) { log << line; });

    QByteArray expected;
    // received is never cleared, so the expected bytes pile up step after step and every check
    // covers the whole line so far.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step &s = steps[i];
        master.send(s.request);
        // exchanged fires for every request made out, silent ones too, so it paces the steps.
        QTRY_COMPARE_WITH_TIMEOUT(exchanged.size(), i + 1, 5000);
        QCOMPARE(hex(exchanged[i][1].toByteArray()), hex(s.reply));
        expected += s.reply;
        QTRY_COMPARE_WITH_TIMEOUT(hex(master.received), hex(expected), 5000);
        // The station number must follow "(" or a space and be followed by "," or ")", so station
        // 1 cannot match station 10's line.
        const QRegularExpression answered(QStringLiteral("reply .*[(\\s]station %1[,)]").arg(s.answeredBy));
        if (s.answeredBy == collision)
            QVERIFY2(log.last().contains(QStringLiteral("collided")), qPrintable(log.last()));
        else if (!s.reply.isEmpty())
            QVERIFY2(answered.match(log.last()).hasMatch(), qPrintable(log.last()));
        else
            QVERIFY2(log.last().contains(QStringLiteral(" no reply (")), qPrintable(log.last()));
    }
}

// Runs of requests with faults that spoil the line; the expected bytes are all that reach the
// master for the whole run, in order.
void TestSimulator::badLine_data()
{
    QTest::addColumn<SimulatorOptions>("options");
    QTest::addColumn<qint32>("masterBaud");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QByteArray>("line"); // all that reaches the master for them

    // Reads of register 6 at station 1, then of register 1 and 2, over and
    // over; a write of 12 to register 6.
    const QByteArray read6 = sealed("01 03 00 06 00 01");
    // Register 6 holds 6, register 1 holds 1 and register 2 holds 10, as the replies r1 to r3
    // show.
    const QList<QByteArray> three{read6, sealed("01 03 00 01 00 01"), sealed("01 03 00 02 00 01")};
    const QList<QByteArray> six = three + three;
    const QByteArray write12 = sealed("01 06 00 06 00 0C");
    const QByteArray r1 = sealed("01 03 02 0006");
    const QByteArray r2 = sealed("01 03 02 0001");
    const QByteArray r3 = sealed("01 03 02 000A");
    // Silence for request 2 only, so the line carries r1 and r3.
    QTest::newRow("request 2 lost") << SimulatorOptions{.faults = {.silent = true, .only = {2}}} << 9600 << three
                                    << r1 + r3;
    // Reply 1 goes out again 5 ms after the first copy.
    QTest::newRow("reply 1 sent twice") << SimulatorOptions{.faults = {.duplicateAfterMs = 5, .only = {1}}} << 9600
                                        << three << r1 + r1 + r2 + r3;
    // Reply 3 loses its last two bytes.
    QTest::newRow("reply 3 cut short by 2") << SimulatorOptions{.faults = {.cutShort = 2, .only = {3}}} << 9600
                                            << three << r1 + r2 + r3.first(r3.size() - 2);
    // A frame from station 9 comes on the line just before reply 2.
    QTest::newRow("station 9's frame before reply 2")
        << SimulatorOptions{.faults = {.strayStation = 9, .only = {2}}} << 9600 << three
        << r1 + sealed("09 03 02 0000") + r2 + r3;
    // A chance of 1 loses every request: nothing reaches the master.
    QTest::newRow("every request lost") << SimulatorOptions{.faults = {.dropChance = 1}} << 9600 << three
                                        << QByteArray();
    // A paced simulator at 1200 baud does not make out a master writing at 9600, so nothing is
    // answered.
    QTest::newRow("paced at 1200, the master at 9600: garbage, no reply")
        << SimulatorOptions{.baudRate = 1200, .paced = true} << 9600 << three << QByteArray();
    QTest::newRow("paced at 1200, the master at 1200") << SimulatorOptions{.baudRate = 1200, .paced = true} << 1200
                                                       << three << r1 + r2 + r3;

    // The lost request is 5 whatever else goes wrong, and the reply sent
    // again is 4's alone.
    const Faults fourTwiceFiveLost{.duplicateAfterMs = 20, .only = {4}, .lose = {5}};
    // Six requests: r1, r2, r3, then reply 4 (r1) twice, request 5 lost, and r3 for request 6.
    const QByteArray twiceThenLost = r1 + r2 + r3 + r1 + r1 + r3;
    QTest::newRow("reply 4 sent twice 20 ms apart, request 5 lost")
        << SimulatorOptions{.faults = fourTwiceFiveLost} << 9600 << six << twiceThenLost;
    QTest::newRow("paced at 9600: reply 4 sent twice 20 ms apart, request 5 lost")
        << SimulatorOptions{.faults = fourTwiceFiveLost, .paced = true} << 9600 << six << twiceThenLost;
    QTest::newRow("TCP: reply 4 sent twice 20 ms apart, request 5 lost")
        << SimulatorOptions{.faults = fourTwiceFiveLost, .tcp = true} << 9600 << six << twiceThenLost;

    // The write's echo comes once; the read-back finds 6, not 12.
    const Faults unappliedThenTwiceThenLost{.duplicateAfterMs = 20, .only = {2}, .lose = {3}, .unappliedWrites = {1}};
    // The write's echo equals the request; read-back 2 finds 6 and is sent twice, 3 is lost, 4
    // finds 6.
    const QList<QByteArray> writeAndReadBack{write12, read6, read6, read6};
    QTest::newRow("write 1 echoed, not applied; read-back 2 sent twice; 3 lost")
        << SimulatorOptions{.faults = unappliedThenTwiceThenLost} << 9600 << writeAndReadBack
        << write12 + r1 + r1 + r1;
    QTest::newRow("paced at 9600: write 1 echoed, not applied; read-back 2 sent twice; 3 lost")
        << SimulatorOptions{.faults = unappliedThenTwiceThenLost, .paced = true} << 9600 << writeAndReadBack
        << write12 + r1 + r1 + r1;
}

void TestSimulator::badLine()
{
    QFETCH(SimulatorOptions, options);
    QFETCH(qint32, masterBaud);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QByteArray, line);

    Simulator sim(options);
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    RawMaster master(sim, masterBaud);
    QVERIFY(master.opened);
    QSignalSpy exchanged(&sim, &Simulator::exchanged);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        master.send(requests[i]);
        // Lost requests still emit exchanged, so every request can be awaited.
        QTRY_COMPARE_WITH_TIMEOUT(exchanged.size(), i + 1, 5000);
        QTest::qWait(30); // a reply sent again comes before the next request
    }
    // Room for a reply sent again after the last request before the line is compared.
    QTest::qWait(50);
    QCOMPARE(hex(master.received), hex(line));
}

void TestSimulator::strictController_data()
{
    QTest::addColumn<SimulatorOptions>("options");
    QTest::addColumn<int>("lineBytes"); // all that reaches the master for the first request
    QTest::addColumn<Next>("next");
    QTest::addColumn<bool>("leftTheSilence");

    // Options with strict on, at a baud rate, paced or not, optionally over TCP.
    const auto strict = [](qint32 baud, bool paced, Faults faults = {}, bool tcp = false) {
        faults.strict = true;
        return SimulatorOptions{.faults = faults, .baudRate = baud, .paced = paced, .tcp = tcp};
    };
    // The first request reads 125 registers: 255 bytes come back, 266 ms on
    // the wire at 9600 baud and 22 ms at 115200, long enough to send into.
    const int reply = 255;
    for (const qint32 baud : {9600, 115200}) {
        // Rows per baud rate: only waiting out the silence leaves it; sending as the reply ends or
        // while it goes out does not.
        QTest::addRow("%d paced: after the silence", baud) << strict(baud, true) << reply << Next::AfterTheSilence << true;
        QTest::addRow("%d paced: as the reply ends", baud)
            << strict(baud, true) << reply << Next::AsTheLineFallsQuiet << false;
        QTest::addRow("%d paced: while the reply goes out", baud)
            << strict(baud, true) << reply << Next::WhileTheReplyGoesOut << false;
    }
    QTest::newRow("9600 unpaced: after the silence") << strict(9600, false) << reply << Next::AfterTheSilence << true;
    QTest::newRow("9600 unpaced: as the reply ends") << strict(9600, false) << reply << Next::AsTheLineFallsQuiet << false;
    QTest::newRow("TCP paced at 9600: after the silence")
        << strict(9600, true, {}, true) << reply << Next::AfterTheSilence << true;
    QTest::newRow("TCP paced at 9600: as the reply ends")
        << strict(9600, true, {}, true) << reply << Next::AsTheLineFallsQuiet << false;
    // Every byte we put on the line counts, not the reply's alone.
    QTest::newRow("9600 paced, FF after: as the FF ends")
        << strict(9600, true, {.trailingBytes = QByteArray("\xFF", 1)}) << reply + 1 << Next::AsTheLineFallsQuiet
        << false;
    // With the reply sent twice, the master waits for both copies, 510 bytes.
    QTest::newRow("9600 paced, reply sent again 5 ms after: as the second ends")
        << strict(9600, true, {.duplicateAfterMs = 5}) << 2 * reply << Next::AsTheLineFallsQuiet << false;
    QTest::newRow("9600 paced, reply sent again 5 ms after: after the silence that follows it")
        << strict(9600, true, {.duplicateAfterMs = 5}) << 2 * reply << Next::AfterTheSilence << true;
    // A lenient controller hears it, but the silence is short all the same.
    QTest::newRow("not strict, 9600 paced: as the reply ends, heard")
        << SimulatorOptions{.baudRate = 9600, .paced = true} << reply << Next::AsTheLineFallsQuiet << false;
}

// A master reads 125 registers, sends a one-register read at the moment the
// row says, then the same read again after a pause, as a retry.
void TestSimulator::strictController()
{
    QFETCH(SimulatorOptions, options);
    QFETCH(int, lineBytes);
    QFETCH(Next, next);
    QFETCH(bool, leftTheSilence);

    Simulator sim(options);
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    RawMaster master(sim, options.baudRate);
    QVERIFY(master.opened);
    QSignalSpy exchanged(&sim, &Simulator::exchanged);
    QStringList log;
    connect(&sim, &Simulator::logLine, this, [&](const QString &line) { log << line; });

    const QByteArray read = sealed("01 03 00 06 00 01");
    // Every reply here carries the row's trailing bytes, so the expected reply does too.
    const QByteArray readReply = sealed("01 03 02 0006") + options.faults.trailingBytes;
    // The required silence in whole milliseconds, rounded down, plus 2 ms to be sure it has
    // passed.
    const int silenceMs = int(sim.requiredSilenceNs() / 1'000'000) + 2;
    bool sent = false;
    // Fires once: at the first reply byte for WhileTheReplyGoesOut, otherwise once lineBytes have
    // come in.
    master.onArrival = [&] {
        if (sent || master.received.size() < (next == Next::WhileTheReplyGoesOut ? 1 : lineBytes))
            return;
        sent = true;
        if (next == Next::AfterTheSilence)
            QTimer::singleShot(silenceMs, Qt::PreciseTimer, this, [&] { master.send(read); });
        else
            master.send(read);
    };
    master.send(sealed("01 03 03 E8 00 7D"));
    // An event loop of its own: QTest's waits sleep between their rounds,
    // and a master that sends as the reply ends would send late.
    QEventLoop loop;
    // Stops once both requests have been dealt with, or after 5 s.
    connect(&sim, &Simulator::exchanged, &loop, [&] {
        if (exchanged.size() >= 2)
            loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(exchanged.size(), 2);
    QVERIFY(sent);

    // A lenient controller hears the read whatever the silence.
    const bool heard = leftTheSilence || !options.faults.strict;
    // Sent into the reply, the read is dealt with before the reply is out.
    const QList<QVariant> second = exchanged[0][0].toByteArray() == read ? exchanged[0] : exchanged[1];
    QCOMPARE(hex(second[0].toByteArray()), hex(read));
    QCOMPARE(hex(second[1].toByteArray()), hex(heard ? readReply : QByteArray()));
    // A strict controller that misses the read logs where request 2 began and that it was not
    // heard.
    QCOMPARE(log.filter(QStringLiteral("request 2 began ")).size(), heard ? 0 : 1);
    QCOMPARE(log.filter(QStringLiteral(": not heard (strict)")).size(), heard ? 0 : 1);
    // The shortest silence the simulator measured must reach the required one exactly when the row
    // says the master left it.
    QVERIFY2((sim.shortestSilenceNs() >= sim.requiredSilenceNs()) == leftTheSilence,
             qPrintable(QStringLiteral("%1 us of silence, %2 us needed")
                            .arg(sim.shortestSilenceNs() / 1000)
                            .arg(sim.requiredSilenceNs() / 1000)));

    // The retry, once the line is quiet, is heard.
    QTest::qWait(50);
    master.send(read);
    QTRY_COMPARE_WITH_TIMEOUT(exchanged.size(), 3, 5000);
    QCOMPARE(hex(exchanged[2][1].toByteArray()), hex(readReply));
}

void TestSimulator::dropsFollowTheSeed()
{
    // The same seed loses the same requests; the loss is about the chance.
    const auto lost = [](quint32 seed) {
        Simulator sim({.faults = {.dropChance = 0.5, .seed = seed}});
        RawMaster master(sim);
        QSignalSpy exchanged(&sim, &Simulator::exchanged);
        QList<bool> answered;
        for (int i = 0; i < 40; ++i) {
            master.send(sealed("01 03 00 06 00 01"));
            // An empty list on a timeout makes the size check below fail.
            if (!QTest::qWaitFor([&] { return exchanged.size() == i + 1; }, 5000))
                return QList<bool>();
            answered << !exchanged.last().at(1).toByteArray().isEmpty();
        }
        return answered;
    };
    const QList<bool> first = lost(7);
    QCOMPARE(first.size(), 40);
    QCOMPARE(lost(7), first);
    // A different seed must lose a different set.
    QVERIFY(lost(8) != first);
    const qsizetype kept = first.count(true);
    // With chance 0.5 over 40 requests, between 9 and 31 answered keeps the loss tied to the
    // chance.
    QVERIFY2(kept > 8 && kept < 32, qPrintable(QString::number(kept)));
}

// Over TCP only one client is served: a second is accepted and closed at once, and once the first
// leaves, a new one is served.
void TestSimulator::tcpServesOneClientAtATime()
{
    Simulator sim({.tcp = true});
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    QVERIFY(sim.tcpPort() != 0);
    QCOMPARE(sim.slavePath(), QStringLiteral("tcp://127.0.0.1:%1").arg(sim.tcpPort()));
    QStringList log;
    connect(&sim, &Simulator::logLine, this, [&](const QString &line) { log << line; });
    const auto lastLine = [&] { return log.isEmpty() ? QString() : log.last(); };
    // Each refused client leaves one log line containing " refused".
    const auto refusals = [&] { return log.filter(QStringLiteral(" refused")).size(); };
    const QByteArray read = sealed("01 03 00 06 00 01");
    const QByteArray reply = sealed("01 03 02 0006");

    auto first = std::make_unique<RawMaster>(sim);
    QVERIFY(first->opened);
    first->send(read);
    QTRY_COMPARE_WITH_TIMEOUT(hex(first->received), hex(reply), 5000);

    // Accepted and closed at once, without a byte, while the first stays served.
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, sim.tcpPort());
    QVERIFY(second.waitForConnected(5000));
    second.write(read);
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(second.readAll(), QByteArray());
    QCOMPARE(refusals(), 1);
    first->send(read);
    QTRY_COMPARE_WITH_TIMEOUT(hex(first->received), hex(reply + reply), 5000);

    // Deleting the RawMaster closes its socket; the simulator logs that the client left.
    first.reset();
    QTRY_VERIFY_WITH_TIMEOUT(lastLine().endsWith(QStringLiteral(" left")), 5000);
    RawMaster third(sim);
    QVERIFY(third.opened);
    third.send(read);
    QTRY_COMPARE_WITH_TIMEOUT(hex(third.received), hex(reply), 5000);
    // The third client was served, not refused: the count stays at one.
    QCOMPARE(refusals(), 1);
}

// Half a request from a client that leaves is not glued to the next client's
// bytes, even before the pause that ends a frame (long at 50 baud).
void TestSimulator::tcpClientLeavesMidRequest()
{
    // At 50 baud a byte takes 200 ms on the line, so the end-of-frame pause is long enough for the
    // next client to send before it.
    Simulator sim({.baudRate = 50, .tcp = true});
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    QStringList log;
    connect(&sim, &Simulator::logLine, this, [&](const QString &line) { log << line; });
    const auto lastLine = [&] { return log.isEmpty() ? QString() : log.last(); };

    const QByteArray read = sealed("01 03 00 06 00 01");
    {
        RawMaster leaving(sim);
        QVERIFY(leaving.opened);
        leaving.send(read.left(3));
        // The simulator must have taken the client before it leaves, or its bytes would never be
        // received.
        QTRY_VERIFY_WITH_TIMEOUT(lastLine().endsWith(QStringLiteral(" connected")), 5000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(lastLine().endsWith(QStringLiteral(" left")), 5000);
    RawMaster next(sim);
    QVERIFY(next.opened);
    next.send(read);
    QTRY_COMPARE_WITH_TIMEOUT(hex(next.received), hex(sealed("01 03 02 0006")), 5000);
}

// A master that gives up closes its connection and opens the next before the
// simulator has had a turn: the next one is no second client, and is served.
void TestSimulator::tcpClientReconnectsAtOnce()
{
    Simulator sim({.tcp = true});
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    QStringList log;
    connect(&sim, &Simulator::logLine, this, [&](const QString &line) { log << line; });
    const QByteArray read = sealed("01 03 00 06 00 01");

    auto first = std::make_unique<RawMaster>(sim);
    QVERIFY(first->opened);
    // The first client must be taken before it closes, so the next one follows a client the
    // simulator has seen.
    QTRY_COMPARE_WITH_TIMEOUT(log.filter(QStringLiteral(" connected")).size(), 1, 5000);
    first.reset();
    // Opened before the event loop runs again, so the simulator may see it before it sees the
    // first one leave.
    RawMaster next(sim);
    QVERIFY(next.opened);
    next.send(read);
    QTRY_COMPARE_WITH_TIMEOUT(hex(next.received), hex(sealed("01 03 02 0006")), 5000);
    // No client was refused at any point.
    QCOMPARE(log.filter(QStringLiteral(" refused")), QStringList());
}

QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
