#include "requesttable.h"

namespace {

constexpr Station st0 = Station::Zero;
constexpr Station stA = Station::Typed;

constexpr Address reg(quint16 number) { return {Address::Fixed, number}; }
constexpr Address channel(quint16 base) { return {Address::Channel, base}; }
constexpr Address allChannels(quint16 base) { return {Address::AllChannels, base}; }
constexpr Address tableSlot(const char *field) { return {Address::TableSlot, 1000, field}; }

constexpr Value registers(quint16 count) { return {Value::Count, count}; }
constexpr Value constant(quint16 value) { return {Value::Constant, value}; }
constexpr Value byteOf(const char *field) { return {Value::ByteOf, 0, field}; }
constexpr Value selectedIndexOf(const char *list) { return {Value::IndexOf, 0, list}; }
constexpr Value tenthsOf(const char *field) { return {Value::TenthsOf, 0, field}; }
constexpr Value wholeOf(const char *field) { return {Value::WholeOf, 0, field}; }
constexpr Value wordOf(const char *field) { return {Value::WordOf, 0, field}; }
constexpr Value idBytes() { return {Value::IdBytes, idByteCount}; }

using enum ReplyKind;
constexpr Selection any = Selection::None;
constexpr Selection pickChannel = Selection::Channel;
constexpr Selection pickBaud = Selection::Baud;

// Station 0 or A (localAddr); functions 3 read, 6 write one, 16 write a block.
constexpr Request table[] = {
    // button      group                              station fn  register           count or value          reply kind     selection
    {"Command9",  "通信地址设置",                     stA,  3, reg(1),             registers(1),            DeviceAddress, any},
    {"Command10", "通信地址设置",                     stA,  6, reg(1),             byteOf("addrbok"),       None,          any},
    {"Command12", "通道数设置",                       stA,  3, reg(6),             registers(1),            ChannelCount,  any},
    {"Command11", "通道数设置",                       stA,  6, reg(6),             byteOf("TCnx"),          None,          any},
    {"Command2",  "数据显示更新时间设置（0.1S）",     stA,  3, reg(2),             registers(1),            UpdateTime,    any},
    {"Command3",  "数据显示更新时间设置（0.1S）",     stA,  6, reg(2),             byteOf("XSTIM"),         None,          any},
    {"Command15", "波特率",                           stA,  3, reg(3),             registers(1),            DeviceBaud,    any},
    {"Command16", "波特率",                           stA,  6, reg(3),             selectedIndexOf("bt"),   None,          pickBaud},
    {"Command40", "显示开关",                         st0,  6, reg(12),            constant(1),             None,          any},
    {"Command39", "显示开关",                         st0,  6, reg(12),            constant(0),             None,          any},
    {"Command38", "显示开关",                         st0,  3, reg(12),            registers(1),            DisplaySwitch, any},
    {"Command18", "上限值设置(可输入一个小数位)",     st0,  6, channel(100),       tenthsOf("high"),        None,          pickChannel},
    {"Command19", "上限值设置(可输入一个小数位)",     st0,  3, channel(100),       registers(1),            UpperLimit,    pickChannel},
    {"Command1",  "上限值设置(可输入一个小数位)",     st0, 16, allChannels(100),   tenthsOf("high"),        None,          any},
    {"Command20", "下限值设置(可输入一个小数位)",     st0,  6, channel(200),       tenthsOf("low"),         None,          pickChannel},
    {"Command21", "下限值设置(可输入一个小数位)",     st0,  3, channel(200),       registers(1),            LowerLimit,    pickChannel},
    {"Command4",  "下限值设置(可输入一个小数位)",     st0, 16, allChannels(200),   tenthsOf("low"),         None,          any},
    {"Command22", "校正值设置(-12.8-12.7)",           st0,  6, channel(500),       tenthsOf("wucai"),       None,          pickChannel},
    {"Command23", "校正值设置(-12.8-12.7)",           st0,  3, channel(500),       registers(1),            Correction,    pickChannel},
    {"Command7",  "校正值设置(-12.8-12.7)",           st0, 16, allChannels(500),   tenthsOf("wucai"),       None,          any},
    {"Command24", "上限延迟时间设置(1-255 S)",        st0,  6, channel(300),       wholeOf("hightiam"),     None,          pickChannel},
    {"Command25", "上限延迟时间设置(1-255 S)",        st0,  3, channel(300),       registers(1),            UpperDelay,    pickChannel},
    {"Command5",  "上限延迟时间设置(1-255 S)",        st0, 16, allChannels(300),   wordOf("hightiam"),      None,          any},
    {"Command26", "下限延迟时间设置(1-255 S)",        st0,  6, channel(400),       wholeOf("lowtiam"),      None,          pickChannel},
    {"Command27", "下限延迟时间设置(1-255 S)",        st0,  3, channel(400),       registers(1),            LowerDelay,    pickChannel},
    {"Command6",  "下限延迟时间设置(1-255 S)",        st0, 16, allChannels(400),   wordOf("lowtiam"),       None,          any},
    {"Command8",  "继电器动作模式",                   st0,  6, reg(7),             constant(1),             None,          any},
    {"Command13", "继电器动作模式",                   st0,  6, reg(7),             constant(0),             None,          any},
    {"Command14", "继电器动作模式",                   st0,  3, reg(7),             registers(1),            RelayMode,     any},
    {"Command66", "继电器动作测试",                   st0,  6, reg(20),            constant(1),             None,          any},
    {"Command67", "继电器动作测试",                   st0,  6, reg(20),            constant(0),             None,          any},
    {"Command28", "读取探头ID号",                     stA,  3, reg(30),            registers(8),            ProbeId,       any},
    {"Command17", "设置通道的传感器编号",             stA, 16, tableSlot("idmun"), idBytes(),               None,          any},
    {"Command29", "读取表内ID号",                     st0,  3, tableSlot("blidn"), registers(8),            TableId,       any},
    {"Command31", "传感器内置EEPROM(0-65535)",        stA,  3, reg(10),            registers(1),            EepromData,    any},
    {"Command30", "传感器内置EEPROM(0-65535)",        stA,  6, reg(10),            wholeOf("EEPROMDATA"),   None,          any},
    {"Command33", "分辨率设置",                       stA,  6, reg(8),             constant(1),             None,          any},
    {"Command32", "分辨率设置",                       stA,  6, reg(8),             constant(0),             None,          any},
    {"Command35", "转换模式设置",                     stA,  6, reg(11),            constant(0),             None,          any},
    {"Command34", "转换模式设置",                     stA,  6, reg(11),            constant(1),             None,          any},
};

} // namespace

std::span<const Request> requestTable()
{
    return table;
}

const Request *findRequest(const QString &button)
{
    for (const Request &request : table) {
        if (button == QLatin1String(request.button))
            return &request;
    }
    return nullptr;
}

QStringList deviceBaudRates()
{
    return {QStringLiteral("300"),   QStringLiteral("600"),   QStringLiteral("1200"), QStringLiteral("2400"),
            QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
            QStringLiteral("43000"), QStringLiteral("57600"), QStringLiteral("115200")};
}
