/*
 * Lists each request button of the window as one row: function 3, 6 or 16, the register or first
 * register, what is read or written, the reply kind to await, and the list pick that must be made
 * first. Short constexpr helpers build each row's Address and Value so that the table reads as
 * columns. The group captions are only marked for translation here; they are translated where a
 * refusal names them. findRequest turns a pressed button's name into its row for the builder, and
 * readReplyKind goes from a sent read frame back to the reply kind that tells the decoder which
 * field to fill.
 */
#include "requesttable.h"

#include "registers.h"

#include <QHash>
#include <QtGlobal>

namespace {

// A Fixed row carries the register itself. A Channel or AllChannels row carries a base: the
// builder adds the picked channel to it (base + 3 for channel 3), or 1 for the first register of
// the all-channel block.
constexpr Address reg(quint16 number) { return {Address::Fixed, number}; }
constexpr Address channel(quint16 base) { return {Address::Channel, base}; }
constexpr Address allChannels(quint16 base) { return {Address::AllChannels, base}; }
// Every slot row shares the ID table base. The slot number is read from the text box named by
// field when the button is pressed, so one row serves every slot.
constexpr Address tableSlot(const char *field) { return {Address::TableSlot, Register::idTable, field}; }

// For a read, number is the register count. readReplyKind compares it with the count in the sent
// frame, so a frame maps back to a row only when it asks for exactly this count.
constexpr Value registers(quint16 count) { return {Value::Count, count}; }
constexpr Value constant(quint16 value) { return {Value::Constant, value}; }
// Field-based values leave number at 0, and the builder reads the named box at the press. ByteOf
// is checked against 0 to 255. TenthsOf, WholeOf and WordOf are checked against their encoding or,
// for channel and all-channel rows, the setting table's min and max.
constexpr Value byteOf(const char *field) { return {Value::ByteOf, 0, field}; }
constexpr Value selectedIndexOf(const char *list) { return {Value::IndexOf, 0, list}; }
constexpr Value tenthsOf(const char *field) { return {Value::TenthsOf, 0, field}; }
constexpr Value wholeOf(const char *field) { return {Value::WholeOf, 0, field}; }
constexpr Value wordOf(const char *field) { return {Value::WordOf, 0, field}; }
// number holds the register count idByteCount, but the builder does not use it for this kind: it
// writes one register per box, ID1 to ID8.
constexpr Value idBytes() { return {Value::IdBytes, idByteCount}; }

using enum ReplyKind;
namespace R = Register;
// Short names for the selection column. A pickChannel row is refused until T_ch has a selected
// item, and a pickBaud row until bt has one.
constexpr Selection any = Selection::None;
constexpr Selection pickChannel = Selection::Channel;
constexpr Selection pickBaud = Selection::Baud;

// The groups' captions on the window, which the operator's messages name.
constexpr const char *addressGroup = QT_TRANSLATE_NOOP("Form1", "通信地址设置");
constexpr const char *channelCountGroup = QT_TRANSLATE_NOOP("Form1", "通道数设置");
constexpr const char *updateTimeGroup = QT_TRANSLATE_NOOP("Form1", "数据显示更新时间设置（0.1S）");
constexpr const char *baudGroup = QT_TRANSLATE_NOOP("Form1", "波特率");
constexpr const char *displayGroup = QT_TRANSLATE_NOOP("Form1", "显示开关");
constexpr const char *upperLimitGroup = QT_TRANSLATE_NOOP("Form1", "上限值设置(可输入一个小数位)");
constexpr const char *lowerLimitGroup = QT_TRANSLATE_NOOP("Form1", "下限值设置(可输入一个小数位)");
constexpr const char *correctionGroup = QT_TRANSLATE_NOOP("Form1", "校正值设置(-12.8-12.7)");
constexpr const char *upperDelayGroup = QT_TRANSLATE_NOOP("Form1", "上限延迟时间设置(1-255 S)");
constexpr const char *lowerDelayGroup = QT_TRANSLATE_NOOP("Form1", "下限延迟时间设置(1-255 S)");
constexpr const char *relayModeGroup = QT_TRANSLATE_NOOP("Form1", "继电器动作模式");
constexpr const char *relayTestGroup = QT_TRANSLATE_NOOP("Form1", "继电器动作测试");
constexpr const char *probeIdGroup = QT_TRANSLATE_NOOP("Form1", "读取探头ID号");
constexpr const char *idTableGroup = QT_TRANSLATE_NOOP("Form1", "设置通道的传感器编号");
// The caption of a button rather than of a group box; refusals of Command29 name it.
constexpr const char *tableIdButton = QT_TRANSLATE_NOOP("Form1", "读取表内ID号");
constexpr const char *eepromGroup = QT_TRANSLATE_NOOP("Form1", "传感器内置EEPROM(0-65535)");
constexpr const char *resolutionGroup = QT_TRANSLATE_NOOP("Form1", "分辨率设置");
constexpr const char *conversionGroup = QT_TRANSLATE_NOOP("Form1", "转换模式设置");

// Functions 3 read, 6 write one, 16 write a block.
constexpr Request table[] = {
    // button      group               fn  register                       count or value         reply kind     selection
    {"Command9",  addressGroup,        3, reg(R::address),                registers(1),          DeviceAddress, any},
    {"Command10", addressGroup,        6, reg(R::address),                byteOf("addrbok"),     None,          any},
    {"Command12", channelCountGroup,   3, reg(R::channels),               registers(1),          ChannelCount,  any},
    {"Command11", channelCountGroup,   6, reg(R::channels),               byteOf("TCnx"),        None,          any},
    {"Command2",  updateTimeGroup,     3, reg(R::updateTime),             registers(1),          UpdateTime,    any},
    {"Command3",  updateTimeGroup,     6, reg(R::updateTime),             byteOf("XSTIM"),       None,          any},
    {"Command15", baudGroup,           3, reg(R::baud),                   registers(1),          DeviceBaud,    any},
    {"Command16", baudGroup,           6, reg(R::baud),                   selectedIndexOf("bt"), None,          pickBaud},
    {"Command40", displayGroup,        6, reg(R::display),                constant(1),           None,          any},
    {"Command39", displayGroup,        6, reg(R::display),                constant(0),           None,          any},
    {"Command38", displayGroup,        3, reg(R::display),                registers(1),          DisplaySwitch, any},
    {"Command18", upperLimitGroup,     6, channel(R::upperLimitBase),     tenthsOf("high"),      None,          pickChannel},
    {"Command19", upperLimitGroup,     3, channel(R::upperLimitBase),     registers(1),          UpperLimit,    pickChannel},
    {"Command1",  upperLimitGroup,    16, allChannels(R::upperLimitBase), tenthsOf("high"),      None,          any},
    {"Command20", lowerLimitGroup,     6, channel(R::lowerLimitBase),     tenthsOf("low"),       None,          pickChannel},
    {"Command21", lowerLimitGroup,     3, channel(R::lowerLimitBase),     registers(1),          LowerLimit,    pickChannel},
    {"Command4",  lowerLimitGroup,    16, allChannels(R::lowerLimitBase), tenthsOf("low"),       None,          any},
    {"Command22", correctionGroup,     6, channel(R::correctionBase),     tenthsOf("wucai"),     None,          pickChannel},
    {"Command23", correctionGroup,     3, channel(R::correctionBase),     registers(1),          Correction,    pickChannel},
    {"Command7",  correctionGroup,    16, allChannels(R::correctionBase), tenthsOf("wucai"),     None,          any},
    {"Command24", upperDelayGroup,     6, channel(R::upperDelayBase),     wholeOf("hightiam"),   None,          pickChannel},
    {"Command25", upperDelayGroup,     3, channel(R::upperDelayBase),     registers(1),          UpperDelay,    pickChannel},
    {"Command5",  upperDelayGroup,    16, allChannels(R::upperDelayBase), wordOf("hightiam"),    None,          any},
    {"Command26", lowerDelayGroup,     6, channel(R::lowerDelayBase),     wholeOf("lowtiam"),    None,          pickChannel},
    {"Command27", lowerDelayGroup,     3, channel(R::lowerDelayBase),     registers(1),          LowerDelay,    pickChannel},
    {"Command6",  lowerDelayGroup,    16, allChannels(R::lowerDelayBase), wordOf("lowtiam"),     None,          any},
    {"Command8",  relayModeGroup,      6, reg(R::relayMode),              constant(1),           None,          any},
    {"Command13", relayModeGroup,      6, reg(R::relayMode),              constant(0),           None,          any},
    {"Command14", relayModeGroup,      3, reg(R::relayMode),              registers(1),          RelayMode,     any},
    {"Command66", relayTestGroup,      6, reg(R::relayTest),              constant(1),           None,          any},
    {"Command67", relayTestGroup,      6, reg(R::relayTest),              constant(0),           None,          any},
    {"Command28", probeIdGroup,        3, reg(R::probeId),                registers(idByteCount), ProbeId,       any},
    {"Command17", idTableGroup,       16, tableSlot("idmun"),             idBytes(),             None,          any},
    {"Command29", tableIdButton,       3, tableSlot("blidn"),             registers(idByteCount), TableId,       any},
    {"Command31", eepromGroup,         3, reg(R::eeprom),                 registers(1),          EepromData,    any},
    {"Command30", eepromGroup,         6, reg(R::eeprom),                 wholeOf("EEPROMDATA"), None,          any},
    {"Command33", resolutionGroup,     6, reg(R::resolution),             constant(1),           None,          any},
    {"Command32", resolutionGroup,     6, reg(R::resolution),             constant(0),           None,          any},
    {"Command35", conversionGroup,     6, reg(R::conversion),             constant(0),           None,          any},
    {"Command34", conversionGroup,     6, reg(R::conversion),             constant(1),           None,          any},
};

} // namespace

// The span views the static array, so it stays valid for the whole run, and its rows come in table
// order.
std::span<const Request> requestTable()
{
    return table;
}

// The hash is built from the table on the first call, after which each lookup is one hash probe.
// Its pointers stay valid because the table is static. An unknown name gives nullptr, and if a
// name were listed twice, insert would keep the later row.
const Request *findRequest(const QString &button)
{
    // Looked up on every press.
    static const QHash<QString, const Request *> byButton = [] {
        QHash<QString, const Request *> rows;
        for (const Request &request : table)
            rows.insert(QString::fromLatin1(request.button), &request);
        return rows;
    }();
    return byButton.value(button, nullptr);
}

// The register holds the index into this list, so the order is part of the protocol: index 5 is
// 9600. The setting table's baud row allows 0 to 10, the 11 indices of this list.
QStringList deviceBaudRates()
{
    return {QStringLiteral("300"),   QStringLiteral("600"),   QStringLiteral("1200"), QStringLiteral("2400"),
            QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
            QStringLiteral("43000"), QStringLiteral("57600"), QStringLiteral("115200")};
}

// The first row in table order wins if its function is 3, its count equals the frame's count, and
// its address covers the frame's first register.
std::optional<ReplyKind> readReplyKind(const QByteArray &request)
{
    // Six bytes reach the end of the count. Writes (function 6 or 16) and short frames await no
    // decoded reply.
    if (request.size() < 6 || quint8(request[1]) != 3)
        return std::nullopt;
    // The register and the count are big-endian: bytes 00 0A give 10.
    const quint16 first = quint16(quint8(request[2]) << 8 | quint8(request[3]));
    const quint16 count = quint16(quint8(request[4]) << 8 | quint8(request[5]));
    for (const Request &row : table) {
        // The count keeps a one-register frame from matching the idByteCount reads, and keeps an
        // idByteCount frame from matching the one-register rows.
        if (row.function != 3 || row.value.number != count)
            continue;
        const quint16 base = row.address.number;
        switch (row.address.kind) {
        case Address::Fixed:
            if (first == base)
                return row.replyKind;
            break;
        case Address::Channel:
            // Channels run from 1 to channelCount above the base. With channel 3 picked, the frame
            // names base + 3 and matches. A read of the base itself, channel 0, matches no row and
            // is not decoded.
            if (first > base && first <= base + channelCount)
                return row.replyKind;
            break;
        case Address::TableSlot:
            // Only a register that starts a slot matches, that is base + k × R::idSlotRegisters
            // with k ≥ 0; a start inside a slot does not.
            if (first >= base && (first - base) % R::idSlotRegisters == 0)
                return row.replyKind;
            break;
        // The all-channel rows are block writes, so no awaited reply comes from them.
        case Address::AllChannels:
            break;
        }
    }
    return std::nullopt;
}
