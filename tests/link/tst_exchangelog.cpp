/*
 * Checks the exchange log: the text of one line per exchange, the timestamp against Qt's own ISO
 * form, lines written by a live exchange over a pseudo terminal, the switch to a new day's file at
 * midnight, removal of old day files, the single notice for a folder that cannot be made, and the
 * default folder. Most tests point the log at a temporary folder and fix its clock through
 * setClock, so file names and times are known in advance.
 */
#include "exchangelog.h"
#include "frames.h"
#include "pseudoterminal.h"
#include "serialport.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The record of every exchange: one line per request, the day's file, old
// files removed, and a folder that cannot be written told once.

namespace {

// A file that cannot be opened reads as no lines, and empty parts are skipped so the final newline
// adds no line.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Builds an exchange with id fixed at 1; waitMs and elapsedMs are kept apart because the line
// picks one of them by status.
ExchangeResult result(ExchangeResult::Status status, const QByteArray &request, const QByteArray &reply,
                      int waitMs, qint64 elapsedMs)
{
    ExchangeResult r;
    r.id = 1;
    r.status = status;
    r.request = request;
    r.reply = reply;
    r.waitMs = waitMs;
    r.elapsedMs = elapsedMs;
    return r;
}

// The 250 ms part checks that milliseconds reach the time field.
const QDateTime noon(QDate(2026, 12, 13), QTime(12, 0, 0, 250));

} // namespace

class TestExchangeLog : public QObject
{
    Q_OBJECT

private slots:
    void lineFields_data();
    void lineFields();
    void timeAsQtWritesIt_data();
    void timeAsQtWritesIt();
    void exchangesOverALine();
    void newFileAtMidnight();
    void oldFilesRemoved();
    void unwritableFolderToldOnce();
    void folderFollowsXdgDataHome();
};

void TestExchangeLog::lineFields_data()
{
    QTest::addColumn<ExchangeResult>("exchange");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("line");

    // Fields run time, program, port text, request, reply, milliseconds and meaning, seven in all,
    // separated by tabs.
    const QByteArray read = sealed("0003006B0001");
    QTest::newRow("answered") << result(ExchangeResult::Answered, read, sealed("000302FF80"), 116, 12)
                              << QStringLiteral("通道 7 上限值 = -12.8")
                              << QStringLiteral("2026-12-13T12:00:00.250\tqv27\tCOM3\t00 03 00 6B 00 01 F4 07\t"
                                                "00 03 02 FF 80 C5 D4\t12\t通道 7 上限值 = -12.8");
    // Without a reply, the reply field says 无应答 and the milliseconds are the wait, 116, not the
    // elapsed 117; an empty meaning still leaves the final tab.
    QTest::newRow("no reply: the wait it had")
        << result(ExchangeResult::NoReply, read, {}, 116, 117) << QString()
        << QStringLiteral("2026-12-13T12:00:00.250\tqv27\tCOM3\t00 03 00 6B 00 01 F4 07\t无应答\t116\t");
    QTest::newRow("exception") << result(ExchangeResult::Exception, read, sealed("008302"), 116, 9)
                               << QStringLiteral("异常应答 02 非法数据地址")
                               << QStringLiteral("2026-12-13T12:00:00.250\tqv27\tCOM3\t00 03 00 6B 00 01 F4 07\t")
                                      + hex(sealed("008302")) + QStringLiteral("\t9\t异常应答 02 非法数据地址");
    // Tabs and newlines in the meaning become spaces, so the line keeps exactly seven fields.
    QTest::newRow("a tab in the meaning stays in its field")
        << result(ExchangeResult::Answered, read, sealed("000302FF80"), 116, 12) << QStringLiteral("a\tb\nc")
        << QStringLiteral("2026-12-13T12:00:00.250\tqv27\tCOM3\t00 03 00 6B 00 01 F4 07\t"
                          "00 03 02 FF 80 C5 D4\t12\ta b c");
}

void TestExchangeLog::lineFields()
{
    QFETCH(ExchangeResult, exchange);
    QFETCH(QString, meaning);
    QFETCH(QString, line);
    QCOMPARE(exchangeLogLine(noon, QStringLiteral("qv27"), QStringLiteral("COM3"), exchange, meaning), line);
}

void TestExchangeLog::timeAsQtWritesIt_data()
{
    QTest::addColumn<QDateTime>("time");
    const QDate day(2026, 12, 13);
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0));
    QTest::newRow("single digits everywhere") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6));
    QTest::newRow("last millisecond of a year") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999));
    QTest::newRow("tens of milliseconds") << QDateTime(day, QTime(12, 0, 0, 50));
    QTest::newRow("UTC keeps its Z") << QDateTime(day, QTime(12, 0), Qt::UTC);
    // Years below 1000, the UTC Z and every one- or two-digit part must come out padded exactly as
    // toString pads them.
    QTest::newRow("a year before 1000") << QDateTime(QDate(999, 5, 6), QTime(7, 8, 9, 10));
}

// The log writes the time digit by digit; it must read as Qt would write it.
void TestExchangeLog::timeAsQtWritesIt()
{
    QFETCH(QDateTime, time);
    QString text;
    appendIsoTimeWithMs(text, time);
    QCOMPARE(text, time.toString(Qt::ISODateWithMs));
}

void TestExchangeLog::exchangesOverALine()
{
    QTemporaryDir dir;
    PseudoTerminal peer;
    // The peer answers only requests whose second byte is 3, so the write request that follows
    // gets no reply.
    QObject::connect(&peer, &PseudoTerminal::received, [&] {
        const QByteArray request = peer.readAll();
        if (request.at(1) == 3)
            peer.write(sealed("000302FF80"));
    });
    SerialPort port;
    QVERIFY(port.open(peer.slavePath(), QStringLiteral("9600")));
    Transaction tx{port};
    ExchangeLog log(QStringLiteral("qv27ctl"));
    log.setFolder(dir.path());
    log.setPortText(QStringLiteral("/dev/ttyUSB0"));
    // A fixed clock makes the file name known in advance and puts both lines in the same day's
    // file.
    log.setClock([] { return noon; });
    // Reporting the sizes shows which bytes the callback was given: 8 and 7 for the answered read,
    // then 8 and 0 for the unanswered write.
    log.setDescribe([](const QByteArray &request, const QByteArray &reply) {
        return QStringLiteral("%1 -> %2").arg(request.size()).arg(reply.size());
    });
    log.attach(tx);

    QByteArray read = QByteArray::fromHex("0003006B00010000");
    QByteArray write = QByteArray::fromHex("0006006B00640000");
    // Both frames are passed with two zero bytes at the end; the request field is compared with
    // read as it stands after SendFrame.
    tx.SendFrame(read, 8, 100, ReplyKind::UpperLimit);
    tx.SendFrame(write, 8, 100, ReplyKind::None);

    const QStringList lines = linesOf(log.fileFor(noon.date()));
    QCOMPARE(lines.size(), 2);
    const QStringList first = lines[0].split(QLatin1Char('\t'));
    QCOMPARE(first.size(), 7);
    QCOMPARE(first[1], QStringLiteral("qv27ctl"));
    QCOMPARE(first[2], QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(first[3], hex(read));
    QCOMPARE(first[4], QStringLiteral("00 03 02 FF 80 C5 D4"));
    QCOMPARE(first[6], QStringLiteral("8 -> 7"));
    const QStringList second = lines[1].split(QLatin1Char('\t'));
    QCOMPARE(second[4], QStringLiteral("无应答"));
    // The no-reply line carries the wait the transaction reports, 117 here, not the 100 passed to
    // SendFrame.
    QCOMPARE(second[5], QStringLiteral("117"));
    QCOMPARE(second[6], QStringLiteral("8 -> 0"));
}

void TestExchangeLog::newFileAtMidnight()
{
    QTemporaryDir dir;
    ExchangeLog log(QStringLiteral("qv27"));
    log.setFolder(dir.path());
    // 23:59:59.900 plus 200 ms is 00:00:00.100 the next day, so one line lands in the 13th's file
    // and the next two in the 14th's.
    QDateTime now(QDate(2026, 12, 13), QTime(23, 59, 59, 900));
    log.setClock([&now] { return now; });
    const ExchangeResult exchange = result(ExchangeResult::NoReply, sealed("0003000C0001"), {}, 116, 116);

    log.record(exchange);
    now = now.addMSecs(200);
    log.record(exchange);
    log.record(exchange);

    QCOMPARE(linesOf(log.fileFor(QDate(2026, 12, 13))).size(), 1);
    QCOMPARE(linesOf(log.fileFor(QDate(2026, 12, 14))).size(), 2);
    QVERIFY(linesOf(log.fileFor(QDate(2026, 12, 14))).first().startsWith(QStringLiteral("2026-12-14T00:00:00.100")));
}

void TestExchangeLog::oldFilesRemoved()
{
    QTemporaryDir dir;
    ExchangeLog log(QStringLiteral("qv27"));
    log.setFolder(dir.path());
    log.setClock([] { return noon; });
    // Ages count from the clock's day, 2026-12-13: the file 181 days back is removed and the one
    // 180 days back is kept, while the .txt file and notes.log stay however old they are.
    const QStringList names{QStringLiteral("2026-06-15.log"),  // 181 days: removed
                            QStringLiteral("2026-06-16.log"),  // 180 days: kept
                            QStringLiteral("2026-12-13.log"),  // today
                            QStringLiteral("2020-01-01.txt"),  // not a log: left alone
                            QStringLiteral("notes.log")};
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // removeOldFiles returns how many files it removed.
    QCOMPARE(log.removeOldFiles(), 1);
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, (QStringList{"2020-01-01.txt", "2026-06-16.log", "2026-12-13.log", "notes.log"}));
}

void TestExchangeLog::unwritableFolderToldOnce()
{
    // A file where the folder should be: the folder cannot be made, whoever
    // runs the test (root writes anywhere, but not inside a regular file).
    QTemporaryDir dir;
    // A regular file named qv27 stands where the log folder's parent should be.
    QFile blocker(dir.filePath(QStringLiteral("qv27")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ExchangeLog log(QStringLiteral("qv27"));
    log.setFolder(dir.filePath(QStringLiteral("qv27/log")));
    QSignalSpy told(&log, &ExchangeLog::unavailable);

    const ExchangeResult exchange = result(ExchangeResult::NoReply, sealed("0003000C0001"), {}, 116, 116);
    log.record(exchange);
    log.record(exchange);
    log.record(exchange);

    // Three failed records give one unavailable signal, whose text names the folder, and the log
    // then reports itself unavailable.
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().first().toString().contains(dir.filePath(QStringLiteral("qv27/log"))));
    QVERIFY(!log.isAvailable());
}

void TestExchangeLog::folderFollowsXdgDataHome()
{
    QTemporaryDir dir;
    // defaultFolder appends qv27/log to XDG_DATA_HOME; the variable stays set for the rest of this
    // process.
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    QCOMPARE(ExchangeLog::defaultFolder(), dir.path() + QStringLiteral("/qv27/log"));
}

QTEST_GUILESS_MAIN(TestExchangeLog)
#include "tst_exchangelog.moc"
