// Our link checked against a slave we did not write: pymodbus serving the
// factory registers on one end of a socat cable, and over TCP with RTU
// framing, as a controller behind a serial device server.

#include "frames.h"
#include "lineport.h"
#include "pymodbusslave.h"
#include "socatpair.h"
#include "transaction.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

class TestPymodbusSlave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exchanges_data();
    void exchanges();

private:
    std::unique_ptr<SocatPair> m_cable;
    QProcess m_serialSlave;
    QProcess m_tcpSlave;
    LinePort m_serialPort;
    LinePort m_tcpPort;
    Transaction m_serialTx{m_serialPort};
    Transaction m_tcpTx{m_tcpPort};
};

void TestPymodbusSlave::initTestCase()
{
    if (!PymodbusSlave::available())
        QSKIP("/usr/bin/python3 cannot import pymodbus with its serial server");
    if (!SocatPair::available())
        QSKIP("socat is not installed");
    m_cable = std::make_unique<SocatPair>();
    QVERIFY(m_cable->isReady());

    QVERIFY(PymodbusSlave::start(m_serialSlave, m_cable->first()).contains("ready"));
    QVERIFY(m_serialPort.open(m_cable->second(), QStringLiteral("9600")));

    // A free loopback port for the gateway.
    quint16 port;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QVERIFY(PymodbusSlave::start(m_tcpSlave, QStringLiteral("tcp:%1").arg(port)).contains("ready"));
    QVERIFY2(m_tcpPort.open(QStringLiteral("tcp://127.0.0.1:%1").arg(port), QString()),
             qPrintable(m_tcpPort.errorDescription()));
}

void TestPymodbusSlave::cleanupTestCase()
{
    m_serialPort.setPortOpen(false);
    m_tcpPort.setPortOpen(false);
    for (QProcess *slave : {&m_serialSlave, &m_tcpSlave}) {
        slave->terminate();
        slave->waitForFinished(5000);
    }
    m_cable.reset();
}

void TestPymodbusSlave::exchanges_data()
{
    // Requests as the tool's buttons build them; no row reads what another
    // row writes.
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("decoded");

    const auto row = [](const QByteArray &request, const QByteArray &reply, bool decoded = true,
                        const char *tag = nullptr) {
        for (bool tcp : {false, true}) {
            const QByteArray name = QByteArray(tcp ? "tcp: " : "serial: ") + (tag ? tag : request.constData());
            QTest::newRow(name.constData()) << tcp << request << sealed(reply) << decoded;
        }
    };
    row("00 03 00 0C 00 01", "00 03 02 0001");
    row("01 03 00 01 00 01", "01 03 02 0001");
    row("01 03 00 1E 00 08", "01 03 10 0028 00FF 004C 0060 0091 0016 0004 00B4");
    row("00 03 00 6B 00 01", "00 03 02 01F4");
    row("00 03 00 CA 00 01", "00 03 02 FF9C");
    row("01 06 00 02 00 14", "01 06 00 02 00 14");
    row("00 10 01 F5 00 32 64" + repeated("FFDD", 50), "00 10 01 F5 00 32", true, "00 10 01 F5 00 32 64 FFDD x50");
    row("01 10 03 F8 00 08 10 0028 00FF 0000 0001 0002 0003 0004 0005", "01 10 03 F8 00 08");
    row("01 03 07 D0 00 01", "01 83 02", false);
}

void TestPymodbusSlave::exchanges()
{
    QFETCH(bool, tcp);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, decoded);

    Transaction &tx = tcp ? m_tcpTx : m_serialTx;
    QSignalSpy accepted(&tx, &Transaction::replyAccepted);
    QByteArray frame = QByteArray::fromHex(request) + QByteArray(2, '\0');
    tx.SendFrame(frame, qint16(frame.size()), 100);

    // Python may answer after the tool's 100 ms wait; a late reply is still
    // accepted when it comes.
    QTRY_VERIFY_WITH_TIMEOUT(tx.replyDone(), 5000);
    QCOMPARE(hex(tx.rxBuffer()), hex(reply));
    QCOMPARE(accepted.size(), decoded ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestPymodbusSlave)
#include "tst_pymodbusslave.moc"
