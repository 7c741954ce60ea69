#include "controllermodel.h"
#include "frames.h"
#include "lineport.h"
#include "monitortext.h"
#include "networkaddress.h"
#include "portconnection.h"
#include "transaction.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// A controller behind a network gateway: RTU frames inside a TCP stream.
// The gateway here is a QTcpServer on loopback that answers with the
// controller model, or misbehaves as told.

namespace {

class Gateway : public QObject
{
public:
    enum class Behaviour { Answer, Silent, CloseMidReply };

    explicit Gateway(Behaviour behaviour = Behaviour::Answer) : m_behaviour(behaviour)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *client = m_server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, this, [this, client] { serve(client); });
        });
    }
    QString portText() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(m_server.serverPort()); }
    QByteArray requests;

private:
    void serve(QTcpSocket *client)
    {
        const QByteArray request = client->readAll();
        requests += request;
        const std::optional<QByteArray> reply = m_model.handle(request);
        if (!reply || m_behaviour == Behaviour::Silent)
            return;
        if (m_behaviour == Behaviour::CloseMidReply) {
            client->write(reply->left(3));
            client->flush();
            client->disconnectFromHost();
            return;
        }
        client->write(*reply);
    }

    QTcpServer m_server;
    ControllerModel m_model;
    Behaviour m_behaviour;
};

struct Tool
{
    Tool()
    {
        QObject::connect(&connection, &PortConnection::message, [this](const QString &text) { messages << text; });
        QObject::connect(&connection, &PortConnection::controlsChanged,
                         [this](const PortControls &c) { controls = c; });
    }
    bool open(const QString &portText) { return connection.open(portText, QStringLiteral("9600")); }

    LinePort port;
    Transaction tx{port};
    PortConnection connection{port, tx};
    QStringList messages;
    PortControls controls;
};

const PortControls closedControls{true, true, false};
const PortControls openControls{false, false, true};

} // namespace

class TestTcpPort : public QObject
{
    Q_OBJECT

private slots:
    void badTexts_data();
    void badTexts();
    void goodTexts_data();
    void goodTexts();
    void readThroughGateway();
    void refusedConnection();
    void unknownHost();
    void silentGatewaySaysNoReply();
    void gatewayClosesMidReply();
    void serialTextsStillOpenSerialPorts();
};

void TestTcpPort::badTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");

    QTest::newRow("tcp://") << "tcp://" << "缺少主机和端口";
    QTest::newRow("tcp://host") << "tcp://host" << "缺少端口";
    QTest::newRow("tcp://host:") << "tcp://host:" << "缺少端口";
    QTest::newRow("tcp://:502") << "tcp://:502" << "缺少主机";
    QTest::newRow("tcp://host:0") << "tcp://host:0" << "须为 1 到 65535";
    QTest::newRow("tcp://host:70000") << "tcp://host:70000" << "须为 1 到 65535";
    QTest::newRow("tcp://host:-1") << "tcp://host:-1" << "须为 1 到 65535";
    QTest::newRow("tcp://host:502x") << "tcp://host:502x" << "须为 1 到 65535";
    QTest::newRow("tcp://[::1") << "tcp://[::1" << "缺少“]”";
    QTest::newRow("tcp://[::1]") << "tcp://[::1]" << "缺少端口";
    QTest::newRow("tcp://[nothost]:502") << "tcp://[nothost]:502" << "不是 IPv6 地址";
    QTest::newRow("tcp://::1:502") << "tcp://::1:502" << "方括号";
    QTest::newRow("tcp://a b:502") << "tcp://a b:502" << "无效字符";
}

void TestTcpPort::badTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, says);

    const NetworkAddress address = parseNetworkAddress(text);
    QVERIFY(!address.ok());
    QVERIFY2(address.error.contains(says), qPrintable(address.error));

    // Through the port box: the open message carries it, nothing is opened.
    Tool tool;
    QVERIFY(!tool.open(text));
    QCOMPARE(tool.controls, closedControls);
    QCOMPARE(tool.messages.size(), 1);
    QVERIFY(tool.messages.first().contains(says));
}

void TestTcpPort::goodTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("IPv4") << "tcp://127.0.0.1:502" << "127.0.0.1" << 502;
    QTest::newRow("name") << "tcp://gateway-3.plant:4001" << "gateway-3.plant" << 4001;
    QTest::newRow("IPv6") << "tcp://[::1]:1502" << "::1" << 1502;
    QTest::newRow("upper-case scheme, blanks") << " TCP://localhost:65535 " << "localhost" << 65535;
}

void TestTcpPort::goodTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);

    QVERIFY(isNetworkPortText(text));
    const NetworkAddress address = parseNetworkAddress(text);
    QVERIFY2(address.ok(), qPrintable(address.error));
    QCOMPARE(address.host, host);
    QCOMPARE(int(address.port), port);
}

void TestTcpPort::readThroughGateway()
{
    Gateway gateway;
    Tool tool;
    QVERIFY(tool.open(gateway.portText()));
    QCOMPARE(tool.controls, openControls);
    QCOMPARE(tool.port.baudRate(), 0);

    QSignalSpy decoded(&tool.tx, &Transaction::replyAccepted);
    QByteArray frame = QByteArray::fromHex("0003000600010000");
    tool.tx.SendFrame(frame, 8, 100, ReplyKind::ChannelCount);

    QCOMPARE(gateway.requests, sealed("000300060001"));
    QCOMPARE(decoded.size(), 1);
    const QByteArray reply = sealed("0003020006");
    QCOMPARE(decoded.first().first().toByteArray(), reply);
    QCOMPARE(tool.tx.monitorText(), sendLine(frame, 8) + receiveLine(reply));

    QVERIFY(tool.connection.close());
    QCOMPARE(tool.controls, closedControls);
    QVERIFY(tool.messages.isEmpty());
}

void TestTcpPort::refusedConnection()
{
    quint16 port;
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    Tool tool;
    const QString text = QStringLiteral("tcp://127.0.0.1:%1").arg(port);
    QVERIFY(!tool.open(text));
    QCOMPARE(tool.controls, closedControls);
    QCOMPARE(tool.messages.size(), 1);
    QVERIFY2(tool.messages.first().contains(QStringLiteral("连接被拒绝")), qPrintable(tool.messages.first()));
    QVERIFY(tool.messages.first().contains(text));
}

void TestTcpPort::unknownHost()
{
    // A name under .invalid is never resolved (RFC 6761): no network needed.
    Tool tool;
    QVERIFY(!tool.open(QStringLiteral("tcp://no-such-gateway.invalid:502")));
    QCOMPARE(tool.controls, closedControls);
    QCOMPARE(tool.messages.size(), 1);
    QVERIFY2(tool.messages.first().contains(QStringLiteral("找不到主机")), qPrintable(tool.messages.first()));
}

void TestTcpPort::silentGatewaySaysNoReply()
{
    // Over the network there is no wire time: the wait is the base 100 ms.
    Gateway gateway(Gateway::Behaviour::Silent);
    Tool tool;
    QVERIFY(tool.open(gateway.portText()));
    QByteArray frame = QByteArray::fromHex("0003000600010000");
    tool.tx.SendFrame(frame, 8, 100, ReplyKind::ChannelCount);
    QCOMPARE(tool.tx.monitorText(), sendLine(frame, 8) + QStringLiteral("无应答（100 ms）\r\n"));
    QCOMPARE(tool.controls, openControls);
}

void TestTcpPort::gatewayClosesMidReply()
{
    Gateway gateway(Gateway::Behaviour::CloseMidReply);
    Tool tool;
    QVERIFY(tool.open(gateway.portText()));
    QSignalSpy decoded(&tool.tx, &Transaction::replyAccepted);
    QByteArray frame = QByteArray::fromHex("0003000600010000");
    tool.tx.SendFrame(frame, 8, 500, ReplyKind::ChannelCount);

    QTRY_COMPARE(tool.messages.size(), 1);
    QVERIFY2(tool.messages.first().contains(QStringLiteral("网关已关闭连接")), qPrintable(tool.messages.first()));
    QCOMPARE(tool.controls, closedControls);
    QVERIFY(!tool.port.portOpen());
    QCOMPARE(decoded.size(), 0);
    // Told once; a later press is dropped quietly, the port being closed.
    tool.tx.SendFrame(frame, 8, 100, ReplyKind::ChannelCount);
    QTest::qWait(50);
    QCOMPARE(tool.messages.size(), 1);

    // And the port box can open the gateway again.
    QVERIFY(tool.open(gateway.portText()));
}

void TestTcpPort::serialTextsStillOpenSerialPorts()
{
    Tool tool;
    QVERIFY(!tool.open(QStringLiteral("/dev/qv27-no-such-port")));
    QCOMPARE(tool.messages.size(), 1);
    QVERIFY(tool.messages.first().contains(QStringLiteral("串口不存在")));
    QVERIFY(tool.port.baudRate() > 0);
}

QTEST_GUILESS_MAIN(TestTcpPort)
#include "tst_tcpport.moc"
