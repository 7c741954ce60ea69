// Cutting a tapped bus into frames and pairing them, from byte streams as a
// tap hears them: frames that arrive together, split, spoilt, back to back,
// of every public function, and a reply given up on that comes late.

#include "busframer.h"
#include "exchangepairer.h"
#include "frames.h"
#include "heardtext.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Bytes as one read handed them on, and when.
struct Piece
{
    qint64 atUs = 0;
    QByteArray bytes;
};
using Pieces = QList<Piece>;

// A line at a baud rate as a tap hears it: each byte arrives its wire time
// (10 bits) after the one before, unless the line pauses; an adapter hands
// on what has come at the ends of its reads.
class Line
{
public:
    explicit Line(qint32 baud) : m_byteNs(10'000'000'000LL / baud) {}

    Line &send(const QByteArray &bytes)
    {
        for (const char b : bytes) {
            m_ns += m_byteNs;
            m_bytes.append({m_ns, b});
        }
        return *this;
    }
    Line &pause(double ms)
    {
        m_ns += qint64(ms * 1e6);
        return *this;
    }
    // Handed on at the end of every period of `ms` that brought bytes, as a
    // USB adapter's latency timer does.
    Pieces every(double ms) const
    {
        const qint64 period = qint64(ms * 1e6);
        Pieces pieces;
        for (const auto &[ns, byte] : m_bytes) {
            const qint64 due = (ns + period - 1) / period * period;
            if (pieces.isEmpty() || pieces.last().atUs != due / 1000)
                pieces.append(Piece{due / 1000, {}});
            pieces.last().bytes.append(byte);
        }
        return pieces;
    }
    // All in one read once the last byte is in: a listener that fell behind.
    Pieces atOnce() const { return every(double(m_ns) / 1e6); }

private:
    qint64 m_byteNs;
    qint64 m_ns = 0;
    QList<std::pair<qint64, char>> m_bytes;
};

QByteArray spoilt(QByteArray frame)
{
    frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0x5A);
    return frame;
}

const QByteArray read1 = sealed("05 03 00 6B 00 01");
const QByteArray read1Reply = sealed("05 03 02 01 77");
const QByteArray write1 = sealed("05 06 00 6B 01 77");
const QByteArray block = sealed("05 10 00 65 00 02 04 0001 0002");
const QByteArray blockReply = sealed("05 10 00 65 00 02");
const QByteArray refusal = sealed("05 83 02");
// Channel 7's upper and lower limits; the upper one's value is 37.5.
const QByteArray readUpper = sealed("05 03 00 6B 00 01");
const QByteArray readLower = sealed("05 03 00 CF 00 01");
const QByteArray upperReply = sealed("05 03 02 01 77");
const QByteArray readTwo = sealed("05 03 00 CF 00 02");
const QByteArray twoReply = sealed("05 03 04 01 77 00 10");
// Station 0, which the controller answers with station byte 0: its
// one-register reply is followed by the next request's 0x00.
const QByteArray askAddress = sealed("00 03 00 01 00 01");
const QByteArray address = sealed("00 03 02 00 01");

// A request and its reply for each public function but 3, 6 and 16.
struct Traffic
{
    const char *name;
    QByteArray request;
    QByteArray reply;
};
const QList<Traffic> otherFunctions = {
    {"1 read coils", sealed("09 01 00 13 00 13"), sealed("09 01 03 CD 6B 05")},
    {"2 read inputs", sealed("09 02 00 C4 00 16"), sealed("09 02 03 AC DB 35")},
    {"4 read input registers", sealed("09 04 00 08 00 02"), sealed("09 04 04 00 0A 01 02")},
    {"5 write a coil", sealed("09 05 00 AC FF 00"), sealed("09 05 00 AC FF 00")},
    {"7 exception status", sealed("09 07"), sealed("09 07 6D")},
    {"8 diagnostics", sealed("09 08 00 00 A5 37"), sealed("09 08 00 00 A5 37")},
    {"11 event counter", sealed("09 0B"), sealed("09 0B FF FF 01 08")},
    {"12 event log", sealed("09 0C"), sealed("09 0C 08 00 00 01 08 01 21 20 00")},
    {"15 write coils", sealed("09 0F 00 13 00 0A 02 CD 01"), sealed("09 0F 00 13 00 0A")},
    {"16 write registers", sealed("09 10 00 01 00 02 04 000A 0102"), sealed("09 10 00 01 00 02")},
    {"17 server id", sealed("09 11"), sealed("09 11 05 09 FF 51 56 37")},
    {"20 read file record", sealed("09 14 0E 06 0004 0001 0002 06 0003 0009 0002"),
     sealed("09 14 0C 05 06 0DFE 0020 05 06 33CD 0040")},
    {"21 write file record", sealed("09 15 0D 06 0004 0007 0003 06AF 04BE 100D"),
     sealed("09 15 0D 06 0004 0007 0003 06AF 04BE 100D")},
    {"22 mask write", sealed("09 16 0004 00F2 0025"), sealed("09 16 0004 00F2 0025")},
    {"23 read and write", sealed("09 17 0003 0006 000E 0003 06 00FF 00FF 00FF"),
     sealed("09 17 0C 00FE 0ACD 0001 0003 000D 00FF")},
    {"24 read FIFO", sealed("09 18 04DE"), sealed("09 18 0006 0002 01B8 1284")},
    {"43 device identification", sealed("09 2B 0E 01 00"),
     sealed("09 2B 0E 01 01 00 00 03 00 03 515637 01 02 5156 02 03 312E30")},
    {"an exception to function 4", sealed("09 04 00 08 00 02"), sealed("09 84 02")},
};

QString nameOf(const QByteArray &bytes)
{
    static const QList<std::pair<QByteArray, QString>> names = {
        {read1, "read"},          {read1Reply, "reply"},    {write1, "write"},   {block, "block"},
        {blockReply, "blockReply"}, {refusal, "refusal"},   {readLower, "readLower"}, {readTwo, "readTwo"},
        {twoReply, "twoReply"},   {askAddress, "askAddress"}, {address, "address"},
    };
    for (const auto &[frame, name] : names)
        if (frame == bytes)
            return name;
    return hex(bytes);
}

// A tap's pieces through the framer and the pairer as the listener puts
// them; the listener's timers come in as the times of the pieces after them.
QList<HeardExchange> listen(const Pieces &pieces, qint32 baud)
{
    BusFramer framer(baud);
    ExchangePairer pairer;
    QList<HeardExchange> heard;
    const auto take = [&](const QList<HeardFrame> &frames) {
        for (const HeardFrame &frame : frames)
            heard += pairer.take(frame);
    };
    for (const Piece &piece : pieces)
        take(framer.append(piece.bytes, piece.atUs * 1000));
    take(framer.lineQuiet());
    heard += pairer.flush();
    return heard;
}

// "answered read reply", "no reply read", "lone 55 AA", with " spoilt" for
// a frame with a bad CRC and " in doubt" for a reply that may be another's.
QString rowOf(const HeardExchange &e)
{
    QString row = e.kind == HeardExchange::Answered ? QStringLiteral("answered ")
                  : e.kind == HeardExchange::NoReply ? QStringLiteral("no reply ")
                                                     : QStringLiteral("lone ");
    row += nameOf(e.request.bytes);
    if (e.kind == HeardExchange::Answered)
        row += QLatin1Char(' ') + nameOf(e.reply.bytes);
    if (e.spoilt())
        row += QStringLiteral(" spoilt");
    if (e.inDoubt)
        row += QStringLiteral(" in doubt");
    return row;
}

QStringList rowsOf(const QList<HeardExchange> &heard)
{
    QStringList rows;
    for (const HeardExchange &e : heard)
        rows << rowOf(e);
    return rows;
}

// "R+" a frame with a good CRC, "R-" a bad one, "Q" where the line fell quiet.
QStringList cut(const QList<QByteArray> &pieces)
{
    BusFramer framer;
    QStringList seen;
    const auto note = [&](const QList<HeardFrame> &frames) {
        for (const HeardFrame &f : frames)
            seen << nameOf(f.bytes) + (f.valid ? QStringLiteral("+") : QStringLiteral("-"));
    };
    qint64 ns = 0;
    for (const QByteArray &piece : pieces) {
        if (piece.isEmpty()) {
            note(framer.lineQuiet());
            continue;
        }
        note(framer.append(piece, ns += 1000));
    }
    note(framer.lineQuiet());
    return seen;
}

} // namespace

class TestBusFramer : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void rows_data();
    void rows();
    void everyFunctionInABurst_data();
    void everyFunctionInABurst();
    void stamps_data();
    void stamps();
    void doubtIsDecodedForNeither();
};

void TestBusFramer::frames_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces"); // an empty piece: the line fell quiet
    QTest::addColumn<QStringList>("seen");

    QTest::newRow("request and reply in one read") << QList<QByteArray>{read1 + read1Reply} << QStringList{"read+", "reply+"};
    QTest::newRow("request in three pieces")
        << QList<QByteArray>{read1.first(2), read1.mid(2, 3), read1.mid(5)} << QStringList{"read+"};
    QTest::newRow("block write and its reply together") << QList<QByteArray>{block + blockReply}
                                                        << QStringList{"block+", "blockReply+"};
    QTest::newRow("a write and its echo together") << QList<QByteArray>{write1 + write1} << QStringList{"write+", "write+"};
    QTest::newRow("an exception reply after the request") << QList<QByteArray>{read1 + refusal}
                                                           << QStringList{"read+", "refusal+"};
    QTest::newRow("a reply with a bad CRC, then a request")
        << QList<QByteArray>{spoilt(read1Reply) + read1} << QStringList{hex(spoilt(read1Reply)) + "-", "read+"};
    QTest::newRow("a reply with a bad CRC, then silence") << QList<QByteArray>{spoilt(read1Reply), QByteArray()}
                                                          << QStringList{hex(spoilt(read1Reply)) + "-"};
    QTest::newRow("two noise bytes, then a request") << QList<QByteArray>{QByteArray::fromHex("55AA") + read1}
                                                     << QStringList{"55 AA-", "read+"};
    QTest::newRow("a request cut short, then the next one")
        << QList<QByteArray>{read1.first(5) + read1} << QStringList{hex(read1.first(5)) + "-", "read+"};
    QTest::newRow("a reply, then 0x00 the line idles at") << QList<QByteArray>{read1 + read1Reply + QByteArray(2, '\0')}
                                                          << QStringList{"read+", "reply+", "00 00-"};
    // A user-defined function: no layout, so the silence ends it; its
    // request and reply heard together split where both check.
    QTest::newRow("a function of no layout, request and reply together")
        << QList<QByteArray>{sealed("09 41 01 02") + sealed("09 41 03 04 05")}
        << QStringList{hex(sealed("09 41 01 02")) + "+", hex(sealed("09 41 03 04 05")) + "+"};
}

void TestBusFramer::frames()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, seen);
    QCOMPARE(cut(pieces), seen);
}

void TestBusFramer::rows_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<qint32>("baud");
    QTest::addColumn<QStringList>("rows");

    const auto line9600 = [] { return Line(9600); };
    QTest::newRow("read and reply, each in its own read")
        << line9600().send(read1).pause(20).send(read1Reply).every(1) << 9600 << QStringList{"answered read reply"};
    QTest::newRow("write and its echo in one read")
        << line9600().send(write1).pause(3).send(write1).every(16) << 9600 << QStringList{"answered write write"};
    QTest::newRow("a read unanswered, then a write answered")
        << line9600().send(read1).pause(150).send(write1).pause(4).send(write1).every(16) << 9600
        << QStringList{"no reply read", "answered write write"};
    QTest::newRow("a refusal") << line9600().send(read1).pause(4).send(refusal).every(16) << 9600
                               << QStringList{"answered read refusal"};
    QTest::newRow("a spoilt reply") << line9600().send(read1).pause(4).send(spoilt(read1Reply)).every(16) << 9600
                                    << QStringList{"answered read " + hex(spoilt(read1Reply)) + " spoilt"};
    QTest::newRow("a reply from another station is no reply")
        << line9600().send(read1).pause(4).send(sealed("07 03 02 01 77")).every(16) << 9600
        << QStringList{"no reply read", "lone " + hex(sealed("07 03 02 01 77"))};
    QTest::newRow("a request left at the end") << line9600().send(read1).every(16) << 9600 << QStringList{"no reply read"};
    QTest::newRow("a request a second without a reply, then its reply")
        << line9600().send(read1).pause(1100).send(read1Reply).every(16) << 9600
        << QStringList{"no reply read", "lone reply"};

    // Noise glued to a request on a busy line: the noise is one bad frame,
    // and what follows it is clean.
    Line noisy(115200);
    noisy.send(askAddress).pause(0.2).send(address).pause(0.1);
    noisy.send(QByteArray::fromHex("FF00")).send(askAddress).pause(0.2).send(address).pause(0.1);
    noisy.send(askAddress).pause(0.2).send(address);
    QTest::newRow("two noise bytes before a request, busy line")
        << noisy.every(16) << 115200
        << QStringList{"answered askAddress address", "lone FF 00 spoilt", "answered askAddress address",
                       "answered askAddress address"};
    Line oneByte(115200);
    oneByte.send(askAddress).pause(0.2).send(address).send(QByteArray(1, char(0xFF)));
    for (int i = 0; i < 20; ++i)
        oneByte.send(askAddress).pause(0.2).send(address);
    QStringList afterOneByte{"answered askAddress address", "lone FF spoilt"};
    for (int i = 0; i < 20; ++i)
        afterOneByte << "answered askAddress address";
    QTest::newRow("one noise byte, then 20 exchanges back to back")
        << oneByte.every(16) << 115200 << afterOneByte;

    // Station 0 asked for register 1 without pause: every reply is followed
    // by 0x00, the next request's station.
    Line backToBack(115200);
    QStringList clean;
    for (int i = 0; i < 200; ++i) {
        backToBack.send(askAddress).pause(0.3).send(address).pause(0.05);
        clean << "answered askAddress address";
    }
    QTest::newRow("station 0 read back to back, handed on every 16 ms") << backToBack.every(16) << 115200 << clean;
    QTest::newRow("station 0 read back to back, in one read") << backToBack.atOnce() << 115200 << clean;
    QTest::newRow("station 0 read back to back, byte by byte") << backToBack.every(0.01) << 115200 << clean;
    // Its first eight bytes would check as a request: while it is coming
    // it is a reply, and measured as one.
    const QByteArray twoZeros = sealed("05 03 04 00 00 00 45");
    QTest::newRow("a reply that starts like a request, in two reads")
        << Pieces{{10000, readTwo}, {14000, twoZeros.first(8)}, {14100, twoZeros.mid(8)}} << 9600
        << QStringList{"answered readTwo " + hex(twoZeros)};
    QTest::newRow("listening starts inside an exchange")
        << Line(115200).send(address).send(askAddress).pause(0.3).send(address).atOnce() << 115200
        << QStringList{"lone address", "answered askAddress address"};

    // Channel 7's upper limit asked, given up on, the lower limit asked; then
    // the upper limit's reply comes.
    QTest::newRow("a reply given up on comes after the next request")
        << line9600().send(readUpper).pause(200).send(readLower).pause(30).send(upperReply).every(16) << 9600
        << QStringList{"no reply read", "answered readLower reply in doubt"};
    QTest::newRow("the same, both requests and the reply in one read")
        << line9600().send(readUpper).pause(2).send(readLower).pause(3).send(upperReply).atOnce() << 9600
        << QStringList{"no reply read", "answered readLower reply in doubt"};
    QTest::newRow("a reply that fits only the later request is not in doubt")
        << line9600().send(readUpper).pause(200).send(readTwo).pause(30).send(twoReply).every(16) << 9600
        << QStringList{"no reply read", "answered readTwo twoReply"};
    QTest::newRow("the controller answered in between: past the request it missed")
        << line9600().send(readUpper).pause(200).send(write1).pause(5).send(write1).pause(20).send(readLower)
               .pause(5).send(upperReply).every(16)
        << 9600 << QStringList{"no reply read", "answered write write", "answered readLower reply"};
    QTest::newRow("more than a second later: not in doubt")
        << line9600().send(readUpper).pause(1200).send(readLower).pause(30).send(upperReply).every(16) << 9600
        << QStringList{"no reply read", "answered readLower reply"};
    QTest::newRow("a request missed more than a second before: past")
        << line9600().send(readUpper).pause(200).send(write1).pause(1100).send(readLower).pause(30).send(upperReply)
               .every(16)
        << 9600 << QStringList{"no reply read", "no reply write", "answered readLower reply"};
}

void TestBusFramer::rows()
{
    QFETCH(Pieces, pieces);
    QFETCH(qint32, baud);
    QFETCH(QStringList, rows);
    QCOMPARE(rowsOf(listen(pieces, baud)), rows);
}

void TestBusFramer::everyFunctionInABurst_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    // Request, reply, request, reply with no pause a timer could see,
    // handed on every 16 ms and in one read.
    for (const Traffic &t : otherFunctions) {
        Line line(115200);
        line.send(t.request).pause(1).send(t.reply).pause(0.5).send(t.request).pause(1).send(t.reply);
        QTest::addRow("%s, every 16 ms", t.name) << line.every(16) << t.request << t.reply;
        QTest::addRow("%s, in one read", t.name) << line.atOnce() << t.request << t.reply;
    }
}

void TestBusFramer::everyFunctionInABurst()
{
    QFETCH(Pieces, pieces);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    const QList<HeardExchange> heard = listen(pieces, 115200);
    QCOMPARE(heard.size(), 2);
    for (const HeardExchange &e : heard) {
        QCOMPARE(e.kind, HeardExchange::Answered);
        QCOMPARE(hex(e.request.bytes), hex(request));
        QCOMPARE(hex(e.reply.bytes), hex(reply));
        QVERIFY(!e.spoilt() && !e.inDoubt);
    }
}

void TestBusFramer::stamps_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<qint32>("baud");
    // For each exchange: when its request's first and last bytes came, in
    // µs, and its ms; -1 ms for no reply.
    QTest::addColumn<QList<double>>("requestUs");
    QTest::addColumn<QList<double>>("ms");

    const double fast = 10e6 / 115200; // µs a byte
    const double slow = 10e6 / 9600;
    QTest::newRow("request and reply in one read")
        << Pieces{{10000, read1 + read1Reply}} << 115200 << QList<double>{10000 - 14 * fast, 10000 - 7 * fast}
        << QList<double>{7 * fast / 1000};
    QTest::newRow("each in its own read") << Pieces{{10000, read1}, {25000, read1Reply}} << 115200
                                          << QList<double>{10000 - 7 * fast, 10000} << QList<double>{15.0};
    // Stamped with its own time, not with the frame after it.
    QTest::newRow("an unanswered request, then another")
        << Pieces{{10000, read1}, {510000, write1}, {515000, write1}} << 115200
        << QList<double>{10000 - 7 * fast, 10000, 510000 - 7 * fast, 510000} << QList<double>{-1, 5.0};
    // A pseudo-terminal hands on faster than the line: never before the
    // read before.
    QTest::newRow("bytes faster than the line") << Pieces{{10000, read1}, {10100, read1Reply}} << 9600
                                                << QList<double>{10000 - 7 * slow, 10000} << QList<double>{0.1};
}

void TestBusFramer::stamps()
{
    QFETCH(Pieces, pieces);
    QFETCH(qint32, baud);
    QFETCH(QList<double>, requestUs);
    QFETCH(QList<double>, ms);

    const QList<HeardExchange> heard = listen(pieces, baud);
    QCOMPARE(heard.size(), ms.size());
    qint64 lastNs = -1;
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const HeardExchange &e = heard[i];
        QVERIFY2(qAbs(double(e.request.atNs) / 1000 - requestUs[2 * i]) < 1, qPrintable(QString::number(e.request.atNs)));
        QVERIFY2(qAbs(double(e.request.endNs) / 1000 - requestUs[2 * i + 1]) < 1,
                 qPrintable(QString::number(e.request.endNs)));
        QVERIFY(e.request.atNs > lastNs);
        lastNs = e.request.atNs;
        if (ms[i] < 0) {
            QCOMPARE(e.kind, HeardExchange::NoReply);
            continue;
        }
        QCOMPARE(e.kind, HeardExchange::Answered);
        QVERIFY(e.reply.atNs >= e.request.endNs);
        QVERIFY2(qAbs(e.responseMs() - ms[i]) < 0.001, qPrintable(QString::number(e.responseMs())));
    }
}

void TestBusFramer::doubtIsDecodedForNeither()
{
    // The upper limit's reply (37.5) after the lower limit was asked.
    const QList<HeardExchange> heard =
        listen(Line(9600).send(readUpper).pause(200).send(readLower).pause(30).send(upperReply).every(16), 9600);
    QCOMPARE(heard.size(), 2);
    const HeardExchange &doubt = heard[1];
    QVERIFY(doubt.inDoubt);
    const QString meaning = heardMeaning(doubt);
    QVERIFY2(meaning.startsWith(QStringLiteral("读取通道 7 下限值；应答存疑")), qPrintable(meaning));
    QVERIFY2(!meaning.contains(QStringLiteral("37.5")), qPrintable(meaning));
    const QString line = heardLine(QStringLiteral("2026-12-14T05:00:00.000"), doubt);
    QVERIFY2(line.endsWith(meaning) && line.contains(hex(upperReply)), qPrintable(line));
    const QJsonObject json = heardJson(QStringLiteral("2026-12-14T05:00:00.000"), doubt);
    QCOMPARE(json.value(QStringLiteral("doubt")).toBool(), true);
    QVERIFY(json.value(QStringLiteral("values")).isNull());
    QCOMPARE(json.value(QStringLiteral("meaning")).toString(), meaning);
    // Its request's time, not the reply's.
    QVERIFY(heard[0].request.atNs < doubt.request.atNs);
    QVERIFY(!heardMeaning(heard[0]).contains(QStringLiteral("37.5")));
}

QTEST_GUILESS_MAIN(TestBusFramer)
#include "tst_busframer.moc"
