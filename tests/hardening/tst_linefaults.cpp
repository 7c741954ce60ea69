#include "faultyline.h"
#include "monitortext.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

// A bad line against the catalogue: the far end hangs up, floods, splits its
// replies, adds noise, and the operator presses buttons while a request
// waits. The tool must survive each one and answer the next request right.

using Pieces = QList<QByteArray>;

namespace {

const PortControls closedControls{true, true, false};

// What the controller sends back for the upper limit of channel 7: -12.8.
const QByteArray upperLimitReply = sealed("000302FF80");
const QByteArray upperLimitRequest = sealed("0003006B0001");

// The far end answers request n with pieces[n], the pieces 25 ms apart;
// requests past the script get no answer.
class Script
{
public:
    Script(FaultyLine &line, const QList<Pieces> &answers) : m_line(line), m_answers(answers)
    {
        line.answer = [this](const QByteArray &) { next(); };
    }
    bool done() const { return m_written == m_total; }
    int requests() const { return m_requests; }

private:
    void next()
    {
        if (m_requests >= m_answers.size()) {
            ++m_requests;
            return;
        }
        const Pieces pieces = m_answers.at(m_requests++);
        m_total += pieces.size();
        for (int i = 0; i < pieces.size(); ++i) {
            QTimer::singleShot(25 * i, Qt::PreciseTimer, m_line.peer.get(), [this, bytes = pieces.at(i)] {
                m_line.peer->write(bytes);
                ++m_written;
            });
        }
    }

    FaultyLine &m_line;
    QList<Pieces> m_answers;
    int m_requests = 0;
    int m_total = 0;
    int m_written = 0;
};

// Waits until every scripted byte has been written and read by the tool. A
// pseudo-terminal hands written bytes to the other side a moment later, so
// the line must stay empty for a few turns of the event loop.
bool settle(FaultyLine &line, const Script &script)
{
    QDeadlineTimer deadline(30000);
    if (!QTest::qWaitFor([&] { return script.done(); }, int(deadline.remainingTime())))
        return false;
    for (int quiet = 0; quiet < 5 && !deadline.hasExpired();) {
        QTest::qWait(10);
        quiet = line.peer->unreadBytes() == 0 ? quiet + 1 : 0;
    }
    return !deadline.hasExpired();
}

QStringList monitorLines(const FaultyLine &line)
{
    return line.tx.monitorText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

class TestLineFaults : public QObject
{
    Q_OBJECT

private slots:
    void peerCloses_data();
    void peerCloses();
    void floodOfGarbage();
    void splitAtEveryByte_data();
    void splitAtEveryByte();
    void noiseAroundReply_data();
    void noiseAroundReply();
    void pressDuringWait_data();
    void pressDuringWait();
};

void TestLineFaults::peerCloses_data()
{
    QTest::addColumn<int>("received"); // bytes of the reply before the hang-up; -1: no request

    QTest::newRow("port open, no request") << -1;
    QTest::newRow("request waiting, nothing received") << 0;
    QTest::newRow("00 03 02 of the reply received") << 3;
    QTest::newRow("all of the reply but its last byte") << int(upperLimitReply.size() - 1);
}

void TestLineFaults::peerCloses()
{
    QFETCH(int, received);

    FaultyLine line;
    QVERIFY(line.open());
    line.fields.select(QStringLiteral("T_ch"), 6, QStringLiteral("7"));
    if (received < 0) {
        line.peer->close();
    } else {
        line.answer = [&](const QByteArray &) {
            line.peer->write(upperLimitReply.left(received));
            QTimer::singleShot(20, line.peer.get(), [&] { line.peer->close(); });
        };
        QVERIFY(line.catalogue.press(QStringLiteral("Command19")));
    }

    QTRY_COMPARE(line.messages.size(), 1);
    // Whatever the line was doing, the words alone: no stale system text.
    QVERIFY2(line.messages.first().endsWith(QStringLiteral("\r\n\r\n串口已断开（设备被拔出或对端已关闭）")),
             qPrintable(line.messages.first()));
    QCOMPARE(line.controls, closedControls);
    QVERIFY(!line.port.portOpen());
    QVERIFY(!line.tx.replyDone());
    QCOMPARE(line.fields.writes, QStringList());

    // On the lost line a press sends nothing and says nothing more.
    QVERIFY(line.catalogue.press(QStringLiteral("Command19")));
    QCOMPARE(line.tx.replyKind(), ReplyKind::UpperLimit);
    QCOMPARE(line.messages.size(), 1);

    // Plugged in again, the same request is answered in full.
    line.replug();
    line.answer = [&](const QByteArray &) { line.peer->write(upperLimitReply); };
    QVERIFY(line.open());
    QVERIFY(line.catalogue.press(QStringLiteral("Command19")));
    QTRY_VERIFY(line.tx.replyDone());
    QCOMPARE(line.fields.writes, QStringList{"high=-12.8"});
    QCOMPARE(line.tx.monitorText(), sendLine(upperLimitRequest, 8) + receiveLine(upperLimitReply));
    QCOMPARE(line.messages.size(), 1);
}

void TestLineFaults::floodOfGarbage()
{
    // 1 MiB of noise in answer to a read: the tool keeps at most
    // maxBufferedBytes of it, its monitor stays within bounds, and its event
    // loop goes on running while the noise pours in.
    QByteArray noise(1 << 20, '\0');
    quint32 state = 0x2545F491;
    for (char &byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }

    FaultyLine line;
    QVERIFY(line.open());
    Script script(line, {{noise}});
    qsizetype mostBuffered = 0;
    qsizetype longestMonitor = 0;
    int passesDuringFlood = 0;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
        mostBuffered = qMax(mostBuffered, line.tx.rxBuffer().size());
        longestMonitor = qMax(longestMonitor, line.tx.monitorText().size());
        if (line.peer->unreadBytes() > 0)
            ++passesDuringFlood;
    });
    watch.start();

    QVERIFY(line.catalogue.press(QStringLiteral("Command31")));
    QVERIFY(settle(line, script));
    watch.stop();

    QVERIFY(passesDuringFlood > 0);
    QCOMPARE(mostBuffered, Transaction::maxBufferedBytes);
    QCOMPARE(line.tx.rxBuffer().size(), Transaction::maxBufferedBytes);
    QVERIFY(longestMonitor <= Transaction::maxMonitorChars);
    QVERIFY(line.tx.monitorText().size() <= Transaction::maxMonitorChars);

    // The next request starts afresh and is answered.
    const QByteArray reply = sealed("000302ABCD");
    line.answer = [&](const QByteArray &) { line.peer->write(reply); };
    QVERIFY(line.catalogue.press(QStringLiteral("Command31")));
    QTRY_VERIFY(line.tx.replyDone());
    QCOMPARE(line.fields.texts.value(QStringLiteral("EEPROMDATA")), QStringLiteral("43981"));
    QCOMPARE(line.tx.rxBuffer(), reply);
    QCOMPARE(line.tx.monitorText(), sendLine(sealed("0003000A0001"), 8) + receiveLine(reply));
}

void TestLineFaults::splitAtEveryByte_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("writes");

    struct Case
    {
        const char *button;
        QByteArray reply;
        QStringList writes;
    };
    const Case cases[] = {
        {"Command19", upperLimitReply, {"high=-12.8"}},
        {"Command28", sealed("000310" "0028" "00FF" "004C" "0060" "0091" "0016" "0004" "009A"),
         {"ID1=28", "ID2=FF", "ID3=4C", "ID4=60", "ID5=91", "ID6=16", "ID7=4", "ID8=9A"}},
        {"Command23", sealed("008302"), {}},       // an exception reply
        {"Command10", sealed("000600010001"), {}}, // the echo of a write
    };
    for (const Case &c : cases) {
        for (int at = 1; at < c.reply.size(); ++at) {
            const QString tag = QStringLiteral("%1: %2 | %3")
                                    .arg(QLatin1String(c.button),
                                         QString::fromLatin1(c.reply.left(at).toHex(' ').toUpper()),
                                         QString::fromLatin1(c.reply.mid(at).toHex(' ').toUpper()));
            QTest::newRow(qPrintable(tag)) << QString::fromLatin1(c.button) << c.reply << at << c.writes;
        }
    }
}

void TestLineFaults::splitAtEveryByte()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, reply);
    QFETCH(int, at);
    QFETCH(QStringList, writes);

    FaultyLine line;
    QVERIFY(line.open());
    line.fields.select(QStringLiteral("T_ch"), 6, QStringLiteral("7"));
    Script script(line, {{reply.left(at), reply.mid(at)}});
    QSignalSpy accepted(&line.tx, &Transaction::frameAccepted);

    QVERIFY(line.catalogue.press(button));
    QVERIFY(settle(line, script));
    QCOMPARE(line.tx.rxBuffer(), reply);

    QCOMPARE(accepted.size(), 1);
    QVERIFY(line.tx.replyDone());
    QCOMPARE(line.fields.writes, writes);
    // Logged once, when the last piece arrived, with the whole frame.
    const QStringList lines = monitorLines(line);
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines[1] + QStringLiteral("\r\n"), receiveLine(reply));
    QCOMPARE(lines.size(), quint8(reply[1]) & 0x80 ? 3 : 2);
}

void TestLineFaults::noiseAroundReply_data()
{
    QTest::addColumn<Pieces>("pieces"); // the answer, 25 ms between pieces
    QTest::addColumn<int>("accepts");
    QTest::addColumn<int>("asides"); // whole frames shown and set aside
    QTest::addColumn<int>("skips");  // runs of bytes ahead of the reply, skipped
    QTest::addColumn<QStringList>("writes");

    const QByteArray reply = upperLimitReply;
    const QByteArray other = sealed("000302007D");
    const QStringList once{"high=-12.8"};
    QByteArray noise(300, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char(0x5A ^ (i * 7));

    // Noise ahead of the reply is skipped: the reply is found by its length.
    QTest::newRow("55 then the reply, one piece") << Pieces{"\x55" + reply} << 1 << 0 << 1 << once;
    QTest::newRow("55, then the reply") << Pieces{"\x55", reply} << 1 << 0 << 1 << once;
    QTest::newRow("300 bytes of noise, then the reply") << Pieces{noise, reply} << 1 << 0 << 1 << once;
    QTest::newRow("00 03 02, then the whole reply") << Pieces{reply.left(3), reply} << 1 << 0 << 1 << once;
    QTest::newRow("an old frame, then the reply: the old one counts")
        << Pieces{other, reply} << 1 << 1 << 0 << QStringList{"high=12.5"};
    QTest::newRow("the reply, then the reply again") << Pieces{reply, reply} << 1 << 1 << 0 << once;
    QTest::newRow("the reply, then another frame") << Pieces{reply, other} << 1 << 1 << 0 << once;
    QTest::newRow("the reply, then half a frame") << Pieces{reply, other.left(4)} << 1 << 0 << 0 << once;
    QTest::newRow("the reply, then 300 bytes of noise") << Pieces{reply, noise} << 1 << 0 << 0 << once;
    QTest::newRow("two replies in one piece: the second set aside") << Pieces{reply + reply} << 1 << 1 << 0 << once;
    QTest::newRow("the reply, then 00: decoded again") << Pieces{reply, QByteArray(1, '\0')} << 2 << 0 << 0
                                                       << QStringList{"high=-12.8", "high=-12.8"};
    QTest::newRow("the reply, then 55, then 00") << Pieces{reply, "\x55", QByteArray(1, '\0')} << 1 << 0 << 0 << once;
}

void TestLineFaults::noiseAroundReply()
{
    QFETCH(Pieces, pieces);
    QFETCH(int, accepts);
    QFETCH(int, asides);
    QFETCH(int, skips);
    QFETCH(QStringList, writes);

    FaultyLine line;
    QVERIFY(line.open());
    line.fields.select(QStringLiteral("T_ch"), 6, QStringLiteral("7"));
    Script script(line, {pieces, {sealed("000302FFC9")}});
    QSignalSpy accepted(&line.tx, &Transaction::frameAccepted);

    QVERIFY(line.catalogue.press(QStringLiteral("Command19")));
    QVERIFY(settle(line, script));
    QCOMPARE(line.tx.rxBuffer(), pieces.join());
    QCOMPARE(accepted.size(), accepts);
    QCOMPARE(line.fields.writes, writes);
    // The request, each accepted reply, or the line that says none came;
    // a frame set aside is shown with a line that says why, skipped bytes
    // with one line.
    QCOMPARE(monitorLines(line).size(), 1 + (accepts > 0 ? accepts : 1) + 2 * asides + skips);

    // Whatever the noise, the next request is read cleanly.
    line.fields.writes.clear();
    QVERIFY(line.catalogue.press(QStringLiteral("Command21")));
    QVERIFY(settle(line, script));
    QCOMPARE(line.fields.writes, QStringList{"low=-5.5"});
    QCOMPARE(line.tx.monitorText(),
             sendLine(sealed("000300CF0001"), 8) + receiveLine(sealed("000302FFC9")));
}

void TestLineFaults::pressDuringWait_data()
{
    using Texts = QMap<QString, QString>;
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("inner"); // pressed 10 ms into the outer request's wait, held until it ends
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QList<Pieces>>("answers");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<ReplyKind>("kind");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("messages");

    const QByteArray correction = sealed("000302007F");
    const QByteArray pause; // an empty first piece delays the rest by 25 ms

    // A controller slower than the 116 ms wait answers each request 150 ms
    // late: the first reply comes while the second request waits, and still
    // goes to the first field.
    const Pieces slow(6); // six empty pieces, 25 ms apart
    QTest::newRow("a slow controller: Command19 then Command23, each reply in its own field")
        << "Command19" << "Command23" << Texts{} << QList<Pieces>{slow + Pieces{upperLimitReply}, slow + Pieces{correction}}
        << QStringList{"high=-12.8", "wucai=12.7"} << ReplyKind::Correction << 2 << 0;
    QTest::newRow("Command19 again during its own wait")
        << "Command19" << "Command19" << Texts{} << QList<Pieces>{{}, {upperLimitReply}}
        << QStringList{"high=-12.8"} << ReplyKind::UpperLimit << 2 << 0;
    QTest::newRow("a refused press during the wait leaves the outer request alone")
        << "Command19" << "Command18" << Texts{{"high", "abc"}} << QList<Pieces>{{pause, upperLimitReply}}
        << QStringList{"high=-12.8"} << ReplyKind::UpperLimit << 1 << 1;
    QTest::newRow("the outer reply, 25 ms late, lands in the outer field")
        << "Command19" << "Command23" << Texts{} << QList<Pieces>{{pause, upperLimitReply}, {}}
        << QStringList{"high=-12.8"} << ReplyKind::Correction << 2 << 0;
    QTest::newRow("a write during a read's wait")
        << "Command31" << "Command40" << Texts{} << QList<Pieces>{{}, {sealed("0006000C0001")}}
        << QStringList() << ReplyKind::None << 2 << 0;
}

void TestLineFaults::pressDuringWait()
{
    using Texts = QMap<QString, QString>;
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    QFETCH(Texts, texts);
    QFETCH(QList<Pieces>, answers);
    QFETCH(QStringList, writes);
    QFETCH(ReplyKind, kind);
    QFETCH(int, requests);
    QFETCH(int, messages);

    FaultyLine line;
    QVERIFY(line.open());
    line.fields.select(QStringLiteral("T_ch"), 6, QStringLiteral("7"));
    for (auto it = texts.begin(); it != texts.end(); ++it)
        line.fields.texts[it.key()] = it.value();
    Script script(line, answers);
    // How many requests had finished when each request reached the far end:
    // one request on the line at a time means 0, 1, 2, ...
    int finished = 0;
    QList<int> finishedBefore;
    QObject::connect(&line.tx, &Transaction::finished, [&] { ++finished; });
    const auto scripted = line.answer;
    line.answer = [&](const QByteArray &request) {
        finishedBefore << finished;
        scripted(request);
    };

    QTimer::singleShot(10, Qt::PreciseTimer, this, [&] { QVERIFY(line.catalogue.press(inner)); });
    QVERIFY(line.catalogue.press(outer));
    QVERIFY(settle(line, script));
    QTRY_COMPARE(script.requests(), requests);
    const QList<int> oneAtATime = requests == 2 ? QList<int>{0, 1} : QList<int>{0};
    QCOMPARE(finishedBefore, oneAtATime);

    QCOMPARE(line.fields.writes, writes);
    QCOMPARE(line.tx.replyKind(), kind);
    QCOMPARE(line.fields.messages.size(), messages);
}

QTEST_GUILESS_MAIN(TestLineFaults)
#include "tst_linefaults.moc"
