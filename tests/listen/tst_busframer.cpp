// Cutting a tapped bus into frames and pairing them: frames that arrive
// together, split, spoilt, or of functions the controller does not know.

#include "busframer.h"
#include "exchangepairer.h"
#include "frames.h"

#include <QTest>

namespace {

using Pieces = QList<QByteArray>;

const QByteArray read1 = sealed("05 03 00 6B 00 01");
const QByteArray read1Reply = sealed("05 03 02 01 77");
const QByteArray write1 = sealed("05 06 00 6B 01 77");
const QByteArray block = sealed("05 10 00 65 00 02 04 0001 0002");
const QByteArray blockReply = sealed("05 10 00 65 00 02");
const QByteArray refusal = sealed("05 83 02");
const QByteArray other = sealed("09 04 00 00 00 02"); // function 4: not this controller's

QByteArray spoilt(QByteArray frame)
{
    frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0x5A);
    return frame;
}

// "R+" a frame with a good CRC, "R-" a bad one, "Q" where the line fell quiet.
QStringList cut(const Pieces &pieces, const QList<QByteArray> &named, const QStringList &names)
{
    BusFramer framer;
    QStringList seen;
    const auto note = [&](const QList<HeardFrame> &frames) {
        for (const HeardFrame &f : frames) {
            const qsizetype at = named.indexOf(f.bytes);
            seen << (at >= 0 ? names[at] : hex(f.bytes)) + (f.valid ? QStringLiteral("+") : QStringLiteral("-"));
        }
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
    void pairs_data();
    void pairs();
};

void TestBusFramer::frames_data()
{
    QTest::addColumn<Pieces>("pieces"); // an empty piece: the line fell quiet
    QTest::addColumn<QStringList>("seen");

    QTest::newRow("request and reply in one read") << Pieces{read1 + read1Reply} << QStringList{"read+", "reply+"};
    QTest::newRow("request in three pieces")
        << Pieces{read1.first(2), read1.mid(2, 3), read1.mid(5)} << QStringList{"read+"};
    QTest::newRow("block write and its reply together") << Pieces{block + blockReply}
                                                        << QStringList{"block+", "blockReply+"};
    QTest::newRow("a write and its echo together") << Pieces{write1 + write1} << QStringList{"write+", "write+"};
    QTest::newRow("an exception reply after the request") << Pieces{read1 + refusal}
                                                           << QStringList{"read+", "refusal+"};
    QTest::newRow("a reply with a bad CRC, then a request")
        << Pieces{spoilt(read1Reply) + read1} << QStringList{hex(spoilt(read1Reply)) + "-", "read+"};
    QTest::newRow("a reply with a bad CRC, then silence") << Pieces{spoilt(read1Reply), QByteArray()}
                                                          << QStringList{hex(spoilt(read1Reply)) + "-"};
    QTest::newRow("two noise bytes, then a request") << Pieces{QByteArray::fromHex("55AA") + read1}
                                                     << QStringList{"55 AA-", "read+"};
    QTest::newRow("another function: its request and reply cut by silence")
        << Pieces{other, QByteArray(), sealed("09 04 04 0000 0001"), QByteArray()}
        << QStringList{"other+", hex(sealed("09 04 04 0000 0001")) + "+"};
}

void TestBusFramer::frames()
{
    QFETCH(Pieces, pieces);
    QFETCH(QStringList, seen);
    QCOMPARE(cut(pieces, {read1, read1Reply, write1, block, blockReply, refusal, other},
                 {"read", "reply", "write", "block", "blockReply", "refusal", "other"}),
             seen);
}

void TestBusFramer::pairs_data()
{
    QTest::addColumn<QList<QByteArray>>("frames"); // each one good but those spoilt()
    QTest::addColumn<QStringList>("exchanges");

    QTest::newRow("read and reply") << QList<QByteArray>{read1, read1Reply} << QStringList{"answered"};
    QTest::newRow("write and its echo") << QList<QByteArray>{write1, write1} << QStringList{"answered"};
    QTest::newRow("a read unanswered, then a write answered")
        << QList<QByteArray>{read1, write1, write1} << QStringList{"no reply", "answered"};
    QTest::newRow("a refusal") << QList<QByteArray>{read1, refusal} << QStringList{"answered"};
    QTest::newRow("a spoilt reply") << QList<QByteArray>{read1, spoilt(read1Reply)} << QStringList{"answered spoilt"};
    QTest::newRow("a reply from another station is no reply")
        << QList<QByteArray>{read1, sealed("07 03 02 01 77")} << QStringList{"no reply", "lone"};
    QTest::newRow("another function's traffic") << QList<QByteArray>{other, sealed("09 04 04 0000 0001")}
                                                << QStringList{"answered"};
    QTest::newRow("a request left at the end") << QList<QByteArray>{read1} << QStringList{"no reply"};
}

void TestBusFramer::pairs()
{
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QStringList, exchanges);

    ExchangePairer pairer;
    QStringList seen;
    const auto note = [&](const QList<HeardExchange> &heard) {
        for (const HeardExchange &e : heard)
            seen << (e.kind == HeardExchange::Answered ? (e.reply.valid ? "answered" : "answered spoilt")
                     : e.kind == HeardExchange::NoReply ? "no reply"
                                                        : "lone");
    };
    qint64 ns = 0;
    for (const QByteArray &frame : frames)
        note(pairer.take({frame, ns += 1000, CheckCRC(frame, qint16(frame.size()))}));
    note(pairer.flush());
    QCOMPARE(seen, exchanges);
}

QTEST_GUILESS_MAIN(TestBusFramer)
#include "tst_busframer.moc"
