#include "exchangemeaning.h"
#include "frames.h"

#include <QTest>

// What the exchange log says an exchange meant.
class TestExchangeMeaning : public QObject
{
    Q_OBJECT

private slots:
    void meanings_data();
    void meanings();
};

void TestExchangeMeaning::meanings_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("meaning");

    const auto row = [](const char *tag, const QByteArray &request, const QByteArray &reply, const char *meaning) {
        QTest::newRow(tag) << sealed(request) << (reply.isEmpty() ? QByteArray() : sealed(reply))
                           << QString::fromUtf8(meaning);
    };
    row("read channel 7 upper limit: 00 03 02 FF 80", "0003006B0001", "000302FF80", "通道 7 上限值 = -12.8");
    row("read channel count: 01 03 02 00 0C", "010300060001", "010302000C", "通道数 = 12");
    row("read baud index 6", "010300030001", "0103020006", "波特率 = 19200");
    row("read relay mode 1", "000300070001", "0003020001", "继电器动作模式 = auto");
    row("read probe EEPROM", "0103000A0001", "010302000A", "探头EEPROM = 10");
    row("read, no reply", "0003006B0001", "", "读取通道 7 上限值");
    row("read of 50 upper limits", "000300650032", "", "读取通道 1–50 上限值");
    row("read of a register no setting holds", "000300040001", "", "读取寄存器 4");
    row("block read of device settings", "010300010003", "010306000500190007",
        "寄存器 1–3（通信地址 至 波特率）：通信地址 = 5，数据显示更新时间 = 25，波特率 = 38400");
    row("block read of two upper limits", "000300650002", "00030401F4FF88", "通道 1–2 上限值 = 50, -12");
    row("block read of 50 upper limits, the first eight said", "000300650032", "000364" + repeated("0177", 50),
        "通道 1–50 上限值 = 37.5, 37.5, 37.5, 37.5, 37.5, 37.5, 37.5, 37.5, …（共 50 个）");
    row("block read of two ID slots", "000303E80010", "000320" + repeated("0028", 8) + repeated("00FF", 8),
        "寄存器 1000–1015（表内ID号 0 至 表内ID号 1）：表内ID号 0 = 28 28 28 28 28 28 28 28，表内ID号 1 = FF FF FF FF FF FF FF FF");
    row("block write of two lower limits", "001000C9000204FFC90028", "001000C90002", "设置通道 1–2 下限值 = -5.5, 4");
    row("block write across settings", "0010000600020400030001", "001000060002",
        "设置寄存器 6–7（通道数 至 继电器动作模式）：通道数 = 3，继电器动作模式 = auto");
    row("a refused write names its register", "000600140001", "008603", "设置继电器动作测试 = 1：异常应答 03 非法数据值");
    row("set channel 7 upper limit 37.5", "0006006B0177", "0006006B0177", "设置通道 7 上限值 = 37.5");
    row("set, no reply", "00060200FFFB", "", "设置通道 12 校正值 = -0.5");
    row("ALL SET -3.5", "00100065003264" + repeated("FFDD", 50), "001000650032", "设置通道 1–50 上限值 = -3.5");
    row("an ID into table slot 2", "011003F8000810" "0028" "00FF" "0000" "0001" "0002" "0003" "0004" "0005",
        "011003F80008", "设置表内ID号 2 = 28 FF 00 01 02 03 04 05");
    row("exception 02 names the register asked", "0003006B0001", "008302", "读取通道 7 上限值：异常应答 02 非法数据地址");
    row("relay test on", "000600140001", "000600140001", "设置继电器动作测试 = 1");
}

void TestExchangeMeaning::meanings()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QString, meaning);
    QCOMPARE(describeExchange(request, reply), meaning);
}

QTEST_GUILESS_MAIN(TestExchangeMeaning)
#include "tst_exchangemeaning.moc"
