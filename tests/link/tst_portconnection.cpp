/*
 * Checks how port text and baud text become an open serial port, and what the operator is told.
 * Pure helpers such as choosePort, portNumber, devicePath and describeAccessDenied are checked on
 * text alone. The rest drive a PortConnection over a pseudo terminal through the Connection
 * fixture, which records every message and the latest controls state. Failed opens must leave a
 * four-line message and closed controls, and a peer that hangs up must leave one message, closed
 * controls and quietly dropped requests.
 */
#include "portconnection.h"
#include "portname.h"
#include "pseudoterminal.h"
#include "serialport.h"
#include "transaction.h"

#include <QSerialPortInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// Members are built in declaration order, so the port exists before the transaction, and both
// exist before the connection that takes them; they are destroyed in reverse.
struct Connection
{
    Connection()
    {
        QObject::connect(&connection, &PortConnection::message, [this](const QString &text) { messages << text; });
        QObject::connect(&connection, &PortConnection::controlsChanged,
                         [this](const PortControls &c) { controls = c; });
        // Runs after the signal connections so the starting controls are captured; the all-false
        // start differs from both expected states, so a missing signal would show.
        connection.RefreshPortControls();
    }
    SerialPort port;
    Transaction tx{port};
    PortConnection connection{port, tx};
    QStringList messages;
    PortControls controls{false, false, false};
};

// The controls expected while the port is closed and while it is open.
const PortControls closedControls{true, true, false};
const PortControls openControls{false, false, true};

} // namespace

class TestPortConnection : public QObject
{
    Q_OBJECT

private slots:
    void portText_data();
    void portText();
    void deviceNames_data();
    void deviceNames();
    void bareDeviceNameOpens();
    void comPortAndSettingsAreWritten();
    void openAndCloseFollowTheControls();
    void failedOpen_data();
    void failedOpen();
    void portHeldElsewhereIsBusy();
    void accessDeniedSaysTheFix_data();
    void accessDeniedSaysTheFix();
    void peerClosesMidSession();
};

void TestPortConnection::portText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("COM1") << "COM1" << 1.0;
    QTest::newRow("COM12") << "COM12" << 12.0;
    // The number is read from the text after its first three characters, whatever they are (ABC7
    // gives 7), and text with no number gives 0.
    QTest::newRow("COM") << "COM" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("COMx") << "COMx" << 0.0;
    QTest::newRow("COM3abc") << "COM3abc" << 3.0;
    QTest::newRow("COM 4") << "COM 4" << 4.0;
    QTest::newRow("COM2.5") << "COM2.5" << 2.5;
    QTest::newRow("COM-1") << "COM-1" << -1.0;
    // The number is read as a floating value: COM1e1 is 10, a bare e is ignored, a blank before
    // the digits is skipped and a minus sign is kept.
    QTest::newRow("COM1e1") << "COM1e1" << 10.0;
    QTest::newRow("COM1e") << "COM1e" << 1.0;
    QTest::newRow("ABC7") << "ABC7" << 7.0;
}

void TestPortConnection::portText()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    const PortChoice choice = choosePort(text);
    QVERIFY(!choice.byName());
    QCOMPARE(choice.number, number);

    // portNumber rounds 2.5 down to 2 and 3.5 up to 4, halves going to the even number, and gives
    // no value outside the qint16 range, as with 40000.
    QCOMPARE(portNumber(2.5), std::optional<qint16>(2));
    QCOMPARE(portNumber(3.5), std::optional<qint16>(4));
    QCOMPARE(portNumber(40000), std::optional<qint16>());
    QCOMPARE(choosePort(QStringLiteral("/dev/ttyUSB0")).name, QStringLiteral("/dev/ttyUSB0"));
}

void TestPortConnection::deviceNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path"); // empty: the text goes to the COMn rule

    QTest::newRow("ttyUSB0") << "ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("ttyACM1") << "ttyACM1" << "/dev/ttyACM1";
    QTest::newRow("ttyS8") << "ttyS8" << "/dev/ttyS8";
    QTest::newRow("blanks around ttyUSB0") << " ttyUSB0 " << "/dev/ttyUSB0";
    // Bare names are looked up below /dev and surrounding blanks are trimmed; case matters, so
    // TTYUSB0 falls to the COMn rule.
    QTest::newRow("null, an entry of /dev") << "null" << "/dev/null";
    QTest::newRow("pts/ptmx, an entry below /dev") << "pts/ptmx" << "/dev/pts/ptmx";
    QTest::newRow("COM3") << "COM3" << "";
    QTest::newRow("COM") << "COM" << "";
    QTest::newRow("ABC7") << "ABC7" << "";
    QTest::newRow("TTYUSB0") << "TTYUSB0" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("..") << ".." << "";
    // Text that climbs out of /dev with .. gets no path, and neither does text holding a NUL.
    QTest::newRow("../etc/passwd leaves /dev") << "../etc/passwd" << "";
    QTest::newRow("tty/../../etc/passwd leaves /dev") << "tty/../../etc/passwd" << "";
    QTest::newRow("NUL inside") << QStringLiteral("null") + QChar::Null << "";
}

void TestPortConnection::deviceNames()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names its ports COMn");
#endif
    QFETCH(QString, text);
    QFETCH(QString, path);
    QCOMPARE(devicePath(text), path);
    const PortChoice choice = choosePort(text, {});
    QCOMPARE(choice.name, path);
    if (path.isEmpty())
        QCOMPARE(choice.number, leadingNumber(text.mid(3)));
}

void TestPortConnection::bareDeviceNameOpens()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names its ports COMn");
#endif
    PseudoTerminal peer;
    QVERIFY(peer.slavePath().startsWith(QLatin1String("/dev/")));
    Connection c;
    // mid(5) drops the leading /dev/, so open must find the device from its bare name; the first
    // message, if any, explains a failure.
    QVERIFY2(c.connection.open(peer.slavePath().mid(5), QStringLiteral("9600")), qPrintable(c.messages.value(0)));
    QCOMPARE(c.port.portName(), peer.slavePath());
    QCOMPARE(c.controls, openControls);
}

void TestPortConnection::comPortAndSettingsAreWritten()
{
    // COM3 is the third port, /dev/ttyS2 here; whether it opens depends on
    // the machine, but the port and line settings chosen do not.
    Connection c;
    c.connection.open(QStringLiteral("COM3"), QStringLiteral("19200"));
#ifdef Q_OS_WIN
    QCOMPARE(c.port.portName(), QStringLiteral("COM3"));
#else
    // The open result is ignored; the name and baud are checked on the port whether or not the
    // open succeeded.
    QCOMPARE(c.port.portName(), QStringLiteral("/dev/ttyS2"));
#endif
    QCOMPARE(c.port.baudRate(), 19200);
    c.connection.close();
}

void TestPortConnection::openAndCloseFollowTheControls()
{
    PseudoTerminal peer;
    Connection c;
    QCOMPARE(c.controls, closedControls);
    QVERIFY(!c.tx.logEnabled());

    QVERIFY(c.connection.open(peer.slavePath(), QStringLiteral("19200")));
    QCOMPARE(c.controls, openControls);
    QVERIFY(c.tx.logEnabled());
    QVERIFY(c.port.portOpen());
    QCOMPARE(c.port.baudRate(), 19200);

    QVERIFY(c.connection.close());
    QCOMPARE(c.controls, closedControls);
    QVERIFY(!c.port.portOpen());
    QVERIFY(c.tx.logEnabled()); // closing leaves the log switch alone

    // A request after the close is dropped: nothing reaches the peer.
    QByteArray frame = QByteArray::fromHex("0003000C00010000");
    c.tx.SendFrame(frame, 8, 100);
    // 30 ms of event processing gives a dropped request time to reach the peer, had it been sent.
    QTest::qWait(30);
    QVERIFY(peer.readAll().isEmpty());

    // And it opens again.
    QVERIFY(c.connection.open(peer.slavePath(), QStringLiteral("9600")));
    QCOMPARE(c.controls, openControls);
    // A clean close and reopen report nothing to the operator.
    QVERIFY(c.messages.isEmpty());
}

void TestPortConnection::failedOpen_data()
{
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("describes");

    // describes is matched as a prefix of the fourth message line, so a system reason may follow
    // the fixed words.
    QTest::newRow("no such device") << "/dev/qv27-no-such-port" << "9600"
                                    << "串口不存在：/dev/qv27-no-such-port（";
    QTest::newRow("no such device, by bare name") << "ttyQV27X0" << "9600" << "串口不存在：/dev/ttyQV27X0（";
    QTest::newRow("port number 0") << "COM" << "9600" << "串口号 0 无效";
    QTest::newRow("port number too large") << "COM99999" << "9600" << "串口号超出范围";
    // PTY stands for the pseudo terminal's path, so these rows fail on the baud alone.
    QTest::newRow("baud not a number") << "PTY" << "96OO" << "波特率“96OO”无效";
    QTest::newRow("baud empty") << "PTY" << "" << "波特率“”无效";
    QTest::newRow("baud negative") << "PTY" << "-9600" << "波特率“-9600”无效";
    QTest::newRow("baud with a decimal") << "PTY" << "9600.5" << "波特率“9600.5”无效";
    QTest::newRow("baud with a comma") << "PTY" << "9600,e" << "串口设置";
    // Hostile texts: each is refused with the reason, none opens anything.
    QTest::newRow("port: spaces") << "   " << "9600" << "串口号 0 无效";
    QTest::newRow("port: COM-1") << "COM-1" << "9600" << "串口号 -1 无效";
    // 1e400 reads as a number too large for a port and is refused as out of range, while 32767
    // fits and fails only because no such port exists.
    QTest::newRow("port: COM1e400") << "COM1e400" << "9600" << "串口号超出范围";
    // Texts that read no number, such as nan, full-width digits or letters only, give port number
    // 0.
    QTest::newRow("port: COMnan") << "COMnan" << "9600" << "串口号 0 无效";
    QTest::newRow("port: full-width COM１") << QStringLiteral("COM１") << "9600" << "串口号 0 无效";
    QTest::newRow("port: COM32767") << "COM32767" << "9600" << "串口不存在";
    QTest::newRow("port: 10,000 letters") << QString(10000, u'x') << "9600" << "串口号 0 无效";
    // The system's own reason follows; any is fine as long as there is one.
    QTest::newRow("port: a path of 10,000 characters") << "/" + QString(9999, u'x') << "9600" << "";
    QTest::newRow("port: /dev/null, not a serial line") << "/dev/null" << "9600" << "";
    QTest::newRow("port: /dev, a folder") << "/dev" << "9600" << "";
    QTest::newRow("baud: spaces") << "PTY" << "   " << "波特率“   ”无效";
    QTest::newRow("baud: 0") << "PTY" << "0" << "波特率“0”无效";
    QTest::newRow("baud: 1e400") << "PTY" << "1e400" << "波特率“1e400”无效";
    QTest::newRow("baud: nan") << "PTY" << "nan" << "波特率“nan”无效";
    QTest::newRow("baud: inf") << "PTY" << "inf" << "波特率“inf”无效";
    // Only plain ASCII digits pass as a baud: a sign, spaces, exponents, nan, inf, other digit
    // sets and zero are refused, as is a value too large.
    QTest::newRow("baud: +9600") << "PTY" << "+9600" << "波特率“+9600”无效";
    QTest::newRow("baud: 99999999999") << "PTY" << "99999999999" << "波特率“99999999999”无效";
    QTest::newRow("baud: full-width ９６００") << "PTY" << QStringLiteral("９６００") << "波特率“９６００”无效";
    QTest::newRow("baud: arabic-indic ٩٦٠٠") << "PTY" << QStringLiteral("٩٦٠٠") << "波特率“٩٦٠٠”无效";
    // A long text is quoted cut short, so the message box stays readable.
    QTest::newRow("baud: 10,000 nines") << "PTY" << QString(10000, u'9')
                                        << QStringLiteral("波特率“%1…”无效").arg(QString(24, u'9'));
}

void TestPortConnection::failedOpen()
{
    QFETCH(QString, portText);
    QFETCH(QString, baud);
    QFETCH(QString, describes);

    PseudoTerminal peer;
    if (portText == QLatin1String("PTY"))
        portText = peer.slavePath();
    Connection c;
    QVERIFY(!c.connection.open(portText, baud));

    QCOMPARE(c.controls, closedControls);
    QVERIFY(!c.tx.logEnabled());
    QCOMPARE(c.messages.size(), 1);
    // The lines are a title, a port line holding the port text passed to open, an empty line, and
    // then the reason.
    const QStringList lines = c.messages.first().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("打开串口出错"));
    QCOMPARE(lines[1], QStringLiteral("串口号：") + portText);
    QCOMPARE(lines[2], QString());
    QVERIFY2(!lines[3].isEmpty() && lines[3].startsWith(describes), qPrintable(lines[3]));
}

void TestPortConnection::portHeldElsewhereIsBusy()
{
    // QSerialPort tells a held port and a forbidden one by the same error;
    // a port this user may open is held, and keeps the busy words.
    PseudoTerminal peer;
    Connection holder;
    QVERIFY(holder.connection.open(peer.slavePath(), QStringLiteral("9600")));
    Connection c;
    // The first connection already holds the pseudo terminal, so this open fails.
    QVERIFY(!c.connection.open(peer.slavePath(), QStringLiteral("9600")));
    QCOMPARE(c.messages.size(), 1);
    const QString words = c.messages.first().split(QStringLiteral("\r\n")).value(3);
    QVERIFY2(words.startsWith(QStringLiteral("串口被其他程序占用或无权访问")), qPrintable(words));
    // In the window's language only, naming the port: not the system's "Permission denied".
    QVERIFY2(words.contains(peer.slavePath()) && !words.contains(QStringLiteral("ermission")), qPrintable(words));
}

void TestPortConnection::accessDeniedSaysTheFix_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("words");

    QTest::newRow("/dev/ttyUSB0, dialout")
        << "/dev/ttyUSB0" << "dialout"
        << QStringLiteral("无权访问串口 /dev/ttyUSB0：请把用户加入 dialout 组（sudo usermod -aG dialout $USER），然后重新登录");
    QTest::newRow("/dev/ttyACM0, uucp")
        << "/dev/ttyACM0" << "uucp"
        << QStringLiteral("无权访问串口 /dev/ttyACM0：请把用户加入 uucp 组（sudo usermod -aG uucp $USER），然后重新登录");
}

void TestPortConnection::accessDeniedSaysTheFix()
{
    QFETCH(QString, device);
    QFETCH(QString, group);
    QFETCH(QString, words);
    // The device and the group are both placed in the advice, the group twice.
    QCOMPARE(describeAccessDenied(device, group), words);
}

void TestPortConnection::peerClosesMidSession()
{
    PseudoTerminal peer;
    Connection c;
    QVERIFY(c.connection.open(peer.slavePath(), QStringLiteral("9600")));

    peer.close();
    // QTRY_COMPARE keeps the event loop running until the hang-up message arrives or the wait
    // times out.
    QTRY_COMPARE(c.messages.size(), 1);
    // The words alone: the system's text at a hang-up is a stale errno.
    QCOMPARE(c.messages.first(), QStringLiteral("串口连接中断，已关闭串口\r\n串口号：%1\r\n\r\n"
                                                "串口已断开（设备被拔出或对端已关闭）")
                                     .arg(peer.slavePath()));
    QCOMPARE(c.controls, closedControls);
    QVERIFY(!c.port.portOpen());

    // Further requests are dropped quietly: the operator was told once.
    for (int i = 0; i < 3; ++i) {
        QByteArray frame = QByteArray::fromHex("0003000C00010000");
        c.tx.SendFrame(frame, 8, 20);
    }
    // 50 ms of event processing lets any message from the dropped requests arrive before the
    // count.
    QTest::qWait(50);
    QCOMPARE(c.messages.size(), 1);
}

QTEST_GUILESS_MAIN(TestPortConnection)
#include "tst_portconnection.moc"
