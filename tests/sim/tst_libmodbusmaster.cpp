// qv27-sim checked by a master we did not write: libmodbus's RTU client.

#include "frames.h"
#include "simprocess.h"

#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <modbus.h>

namespace {

struct Op
{
    enum Kind { Read, ReadInput, Write, WriteMany };
    Kind kind;
    int station;
    int reg;
    QList<quint16> values; // written, or for a read only its length counts
};

Op read(int station, int reg, int count) { return {Op::Read, station, reg, QList<quint16>(count)}; }
Op write(int station, int reg, QList<quint16> values)
{
    return {values.size() == 1 ? Op::Write : Op::WriteMany, station, reg, values};
}

class Client
{
public:
    explicit Client(const QString &path, int baud = 9600)
        : m_ctx(modbus_new_rtu(path.toLocal8Bit().constData(), baud, 'N', 8, 1))
    {
        modbus_set_response_timeout(m_ctx, 1, 0);
        m_connected = modbus_connect(m_ctx) == 0;
    }
    ~Client()
    {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    bool connected() const { return m_connected; }

    // errno of the failure, or 0; a read leaves the registers in `got`.
    int run(const Op &op, QList<quint16> &got)
    {
        modbus_set_slave(m_ctx, op.station);
        got = QList<quint16>(op.values.size());
        const int n = int(op.values.size());
        int done = -1;
        switch (op.kind) {
        case Op::Read:
            done = modbus_read_registers(m_ctx, op.reg, n, got.data());
            break;
        case Op::ReadInput:
            done = modbus_read_input_registers(m_ctx, op.reg, n, got.data());
            break;
        case Op::Write:
            done = modbus_write_register(m_ctx, op.reg, op.values.first()) == 1 ? n : -1;
            break;
        case Op::WriteMany:
            done = modbus_write_registers(m_ctx, op.reg, n, op.values.data());
            break;
        }
        return done == n ? 0 : errno;
    }

private:
    modbus_t *m_ctx;
    bool m_connected = false;
};

QList<quint16> repeatedValue(quint16 value, int times) { return QList<quint16>(times, value); }

} // namespace

Q_DECLARE_METATYPE(QList<Op>)

class TestLibmodbusMaster : public QObject
{
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
    void logsEachExchangeAndStopsOnCtrlC();
};

void TestLibmodbusMaster::requests_data()
{
    QTest::addColumn<QStringList>("options");
    // Every step but the last must succeed; the last gives the result.
    QTest::addColumn<QList<Op>>("ops");
    QTest::addColumn<int>("error");
    QTest::addColumn<QList<quint16>>("registers");

    const QList<quint16> none;
    const QStringList factory;
    const QList<quint16> probeId{0x28, 0xFF, 0x4C, 0x60, 0x91, 0x16, 0x04, 0xB4};
    const QList<quint16> idBytes{0x28, 0xFF, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05};

    QTest::newRow("read 1 at station 1") << factory << QList{read(1, 1, 1)} << 0 << QList<quint16>{1};
    QTest::newRow("read 1 at --station 7") << QStringList{"--station", "7"} << QList{read(7, 1, 1)} << 0
                                            << QList<quint16>{7};
    QTest::newRow("read 30..37, the probe ID") << factory << QList{read(1, 30, 8)} << 0 << probeId;
    QTest::newRow("read 101..150") << factory << QList{read(1, 101, 50)} << 0 << repeatedValue(500, 50);
    QTest::newRow("write 6 = 12, read it") << factory << QList{write(1, 6, {12}), read(1, 6, 1)} << 0
                                            << QList<quint16>{12};
    QTest::newRow("write 201..250 = -35, read them")
        << factory << QList{write(1, 201, repeatedValue(0xFFDD, 50)), read(1, 201, 50)} << 0
        << repeatedValue(0xFFDD, 50);
    QTest::newRow("write ID table slot 50, read it")
        << factory << QList{write(1, 1400, idBytes), read(1, 1400, 8)} << 0 << idBytes;
    QTest::newRow("write 1 = 9, read at station 9") << factory << QList{write(1, 1, {9}), read(9, 1, 1)} << 0
                                                     << QList<quint16>{9};

    QTest::newRow("write 1 = 9, station 1 is silent")
        << factory << QList{write(1, 1, {9}), read(1, 1, 1)} << ETIMEDOUT << none;
    QTest::newRow("station 2 is silent") << factory << QList{read(2, 1, 1)} << ETIMEDOUT << none;
    QTest::newRow("read 4: exception 02") << factory << QList{read(1, 4, 1)} << int(EMBXILADD) << none;
    QTest::newRow("write 301 = 0: exception 03") << factory << QList{write(1, 301, {0})} << int(EMBXILVAL) << none;
    QTest::newRow("write 6 = 51: exception 03") << factory << QList{write(1, 6, {51})} << int(EMBXILVAL) << none;
    QTest::newRow("function 4: exception 01") << factory << QList{Op{Op::ReadInput, 1, 1, {0}}} << int(EMBXILFUN)
                                               << none;

    QTest::newRow("--delay 300") << QStringList{"--delay", "300"} << QList{read(1, 2, 1)} << 0 << QList<quint16>{10};
    QTest::newRow("--split 4") << QStringList{"--split", "4"} << QList{read(1, 2, 1)} << 0 << QList<quint16>{10};
    QTest::newRow("--zeros 3") << QStringList{"--zeros", "3"} << QList{read(1, 2, 1)} << 0 << QList<quint16>{10};
    QTest::newRow("--bad-crc") << QStringList{"--bad-crc"} << QList{read(1, 2, 1)} << int(EMBBADCRC) << none;
    QTest::newRow("--silent") << QStringList{"--silent"} << QList{read(1, 2, 1)} << ETIMEDOUT << none;

    const QStringList stations{"--station", "1,4,7-12"};
    QTest::newRow("--station 1,4,7-12: read 1 at 9") << stations << QList{read(9, 1, 1)} << 0 << QList<quint16>{9};
    QTest::newRow("--station 1,4,7-12: 4 keeps its own registers")
        << stations << QList{write(4, 6, {20}), read(12, 6, 1)} << 0 << QList<quint16>{6};
    QTest::newRow("--station 1,4,7-12: 2 is silent") << stations << QList{read(2, 1, 1)} << ETIMEDOUT << none;

    const QStringList maxBlock{"--max-block", "10"};
    QTest::newRow("--max-block 10: read 10") << maxBlock << QList{read(1, 101, 10)} << 0 << repeatedValue(500, 10);
    QTest::newRow("--max-block 10: read 11") << maxBlock << QList{read(1, 101, 11)} << int(EMBXILVAL) << none;
    QTest::newRow("--max-block 10: write 11")
        << maxBlock << QList{write(1, 301, repeatedValue(20, 11))} << int(EMBXILVAL) << none;
    QTest::newRow("--max-block 10: write 1 by function 16, read it")
        << maxBlock << QList{write(1, 301, {20}), Op{Op::WriteMany, 1, 302, {21}}, read(1, 301, 2)} << 0
        << QList<quint16>{20, 21};

    QTest::newRow("--silent-after 2") << QStringList{"--silent-after", "2"}
                                      << QList{read(1, 2, 1), read(1, 6, 1), read(1, 2, 1)} << ETIMEDOUT << none;

    QTest::newRow("--baud 9600: 125 registers, paced")
        << QStringList{"--baud", "9600"} << QList{read(1, 1000, 125)} << 0 << QList<quint16>(125, 0);
    QTest::newRow("--baud 1200 --split 3, paced")
        << QStringList{"--baud", "1200", "--split", "3"} << QList{read(1, 2, 1)} << 0 << QList<quint16>{10};
}

void TestLibmodbusMaster::requests()
{
    QFETCH(QStringList, options);
    QFETCH(QList<Op>, ops);
    QFETCH(int, error);
    QFETCH(QList<quint16>, registers);

    SimProcess sim(options);
    QVERIFY2(!sim.path().isEmpty(), qPrintable(sim.output()));
    // A paced simulator hears only a master at its own speed.
    const qsizetype baud = options.indexOf(QStringLiteral("--baud"));
    Client client(sim.path(), baud >= 0 ? options.at(baud + 1).toInt() : 9600);
    QVERIFY(client.connected());

    QList<quint16> got;
    for (const Op &op : ops.first(ops.size() - 1))
        QCOMPARE(client.run(op, got), 0);
    QCOMPARE(client.run(ops.last(), got), error);
    if (error == 0 && ops.last().kind == Op::Read)
        QCOMPARE(got, registers);
    QVERIFY2(sim.stop(SIGTERM), qPrintable(sim.output()));
}

void TestLibmodbusMaster::logsEachExchangeAndStopsOnCtrlC()
{
    // The log's fields are the same in every language; the last line's
    // words are compared in English.
    SimProcess sim({QStringLiteral("--lang"), QStringLiteral("en")});
    QVERIFY2(!sim.path().isEmpty(), qPrintable(sim.output()));
    {
        Client client(sim.path());
        QVERIFY(client.connected());
        QList<quint16> got;
        QCOMPARE(client.run(read(1, 6, 1), got), 0);
        QCOMPARE(client.run(read(1, 9, 1), got), int(EMBXILADD));
    }
    QVERIFY2(sim.stop(SIGINT), qPrintable(sim.output()));

    const QString stamp = QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ");
    const QStringList expected{
        "request " + hex(sealed("01 03 00 06 00 01")),
        "reply   " + hex(sealed("01 03 02 00 06")) + "  (station 1)",
        "request " + hex(sealed("01 03 00 09 00 01")),
        "reply   " + hex(sealed("01 83 02")) + "  (station 1, exception 02, illegal data address)",
    };
    QStringList lines = sim.output().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == expected.size() + 2, qPrintable(sim.output()));
    QVERIFY(lines.first().startsWith(QStringLiteral("qv27-sim: station 1 on /dev/pts/")));
    QVERIFY(lines.last().endsWith(QStringLiteral("stopping")));
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(QRegularExpression('^' + stamp + QRegularExpression::escape(expected[i]) + '$').match(lines[i + 1]).hasMatch(),
                 qPrintable(lines[i + 1]));
}

QTEST_GUILESS_MAIN(TestLibmodbusMaster)
#include "tst_libmodbusmaster.moc"
