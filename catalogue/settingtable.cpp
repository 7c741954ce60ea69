/*
 * Describes each controller setting by its register and maps between a setting plus an index and
 * the registers it occupies. A row gives the key, a caption translated in the "Setting" context,
 * scope, base register, kind, unit, scale, signedness, min and max in register units, and word
 * pairs where the kind uses them. Correction's -128 to 127 at scale 10 is -12.8 to 12.7 as typed.
 * Scope decides the indices: a device setting has only 0, a channel uses base + index, and an ID
 * slot covers R::idSlotRegisters registers. settingRegisters goes forward, settingAt goes back
 * from one register, and allSettings and backupRegisters list every pair.
 */
#include "settingtable.h"

#include "registers.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

namespace R = Register;
using enum SettingScope;
using enum SettingKind;

// Each pair gives a word and the register value it stands for, so a relay_mode register holding 0
// reads as manual.
constexpr SettingWord relayModes[] = {{"auto", 1}, {"manual", 0}};
constexpr SettingWord resolutions[] = {{"0.0625", 1}, {"0.1", 0}};
constexpr SettingWord conversions[] = {{"simultaneous", 1}, {"time-shared", 0}};
constexpr SettingWord displays[] = {{"on", 1}, {"off", 0}};

// The manual's numbers: limits and corrections in tenths of a degree,
// signed; delays 1 to 255 s; the ID table one byte per register.
// The name is what the window's captions call the setting.
constexpr Setting table[] = {
    // key           name                                              scope    register            kind      unit     scale signed  min     max    words
    {"address",     QT_TRANSLATE_NOOP("Setting", "通信地址"),         Device,  R::address,         Number,   "",      1,  false,      0,    255, {}},
    {"update_time", QT_TRANSLATE_NOOP("Setting", "数据显示更新时间"), Device,  R::updateTime,      Number,   "0.1 s", 1,  false,      0,    255, {}},
    {"baud",        QT_TRANSLATE_NOOP("Setting", "波特率"),           Device,  R::baud,            BaudRate, "bit/s", 1,  false,      0,     10, {}},
    {"channels",    QT_TRANSLATE_NOOP("Setting", "通道数"),           Device,  R::channels,        Number,   "",      1,  false,      1,     50, {}},
    {"relay_mode",  QT_TRANSLATE_NOOP("Setting", "继电器动作模式"),   Device,  R::relayMode,       Words,    "",      1,  false,      0,      1, relayModes},
    {"resolution",  QT_TRANSLATE_NOOP("Setting", "分辨率"),           Device,  R::resolution,      Choice,   "°C",    1,  false,      0,      1, resolutions},
    {"conversion",  QT_TRANSLATE_NOOP("Setting", "转换模式"),         Device,  R::conversion,      Words,    "",      1,  false,      0,      1, conversions},
    {"display",     QT_TRANSLATE_NOOP("Setting", "显示开关"),         Device,  R::display,         Words,    "",      1,  false,      0,      1, displays},
    {"upper_limit", QT_TRANSLATE_NOOP("Setting", "上限值"),           Channel, R::upperLimitBase,  Number,   "°C",    10, true,  -32768,  32767, {}},
    {"lower_limit", QT_TRANSLATE_NOOP("Setting", "下限值"),           Channel, R::lowerLimitBase,  Number,   "°C",    10, true,  -32768,  32767, {}},
    {"upper_delay", QT_TRANSLATE_NOOP("Setting", "上限延迟时间"),     Channel, R::upperDelayBase,  Number,   "s",     1,  false,      1,    255, {}},
    {"lower_delay", QT_TRANSLATE_NOOP("Setting", "下限延迟时间"),     Channel, R::lowerDelayBase,  Number,   "s",     1,  false,      1,    255, {}},
    {"correction",  QT_TRANSLATE_NOOP("Setting", "校正值"),           Channel, R::correctionBase,  Number,   "°C",    10, true,    -128,    127, {}},
    {"id_table",    QT_TRANSLATE_NOOP("Setting", "表内ID号"),         IdSlot,  R::idTable,         IdBytes,  "",      1,  false,      0,    255, {}},
};

} // namespace

std::span<const Setting> settingTable()
{
    return table;
}

QString settingName(const Setting &setting)
{
    // The names are marked in the "Setting" context, so the lookup must use that same context;
    // with no translation loaded, Qt returns the source text.
    return QCoreApplication::translate("Setting", setting.name);
}

const Setting *findSetting(const QString &key)
{
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [key](const Setting &s) { return key == QLatin1String(s.key); });
    // A linear search compares the key case-sensitively with the Latin-1 key. An unknown key gives
    // nullptr; otherwise the result points into the static table.
    return it == std::end(table) ? nullptr : it;
}

int firstIndex(const Setting &setting)
{
    // A device setting has the single index 0; channels start at firstChannel and ID slots at
    // firstIdSlot.
    switch (setting.scope) {
    case Device: return 0;
    case Channel: return firstChannel;
    case IdSlot: return firstIdSlot;
    }
    // Reached only for a scope value outside the enum.
    return 0;
}

int lastIndex(const Setting &setting)
{
    switch (setting.scope) {
    case Device: return 0;
    case Channel: return lastChannel;
    case IdSlot: return lastIdSlot;
    }
    return 0;
}

bool hasIndex(const Setting &setting, int index)
{
    // Both ends are inclusive, so a device setting accepts only 0.
    return index >= firstIndex(setting) && index <= lastIndex(setting);
}

QList<quint16> settingRegisters(const Setting &setting, int index)
{
    switch (setting.scope) {
    case Device:
        return {setting.reg};
    case Channel:
        // The index is the channel number itself, added to the base.
        return {quint16(setting.reg + index)};
    case IdSlot: {
        QList<quint16> regs;
        // Slot n spans R::idSlotRegisters consecutive registers from base + n ×
        // R::idSlotRegisters; the cast keeps the low 16 bits.
        const quint16 first = quint16(setting.reg + R::idSlotRegisters * index);
        for (quint16 i = 0; i < R::idSlotRegisters; ++i)
            regs.append(quint16(first + i));
        return regs;
    }
    }
    return {};
}

// The inverse of settingRegisters for one register, taking the first row in table order that
// covers it. The request builder passes base + firstChannel for a channel row. That finds the
// Channel setting at that base, such as correction with its -128 to 127 at scale 10.
SettingAt settingAt(quint16 reg)
{
    for (const Setting &setting : table) {
        switch (setting.scope) {
        case Device:
            if (reg == setting.reg)
                return {&setting, 0};
            break;
        case Channel:
            if (reg >= setting.reg + firstChannel && reg <= setting.reg + lastChannel)
                return {&setting, reg - setting.reg};
            break;
        case IdSlot:
            // Slots count from the base itself, with slot 0 at the base. A register inside a slot
            // gives that slot: base + R::idSlotRegisters + 2 gives slot 1.
            if (reg >= setting.reg && reg < setting.reg + R::idSlotRegisters * (lastIdSlot + 1))
                return {&setting, (reg - setting.reg) / R::idSlotRegisters};
            break;
        }
    }
    // No row covers the register, so this returns the empty SettingAt, which callers test with
    // isValid().
    return {};
}

QList<const Setting *> settingsOf(SettingScope scope)
{
    QList<const Setting *> settings;
    for (const Setting &setting : table)
        if (setting.scope == scope)
            settings.append(&setting);
    return settings;
}

QList<SettingAt> allSettings()
{
    QList<SettingAt> all;
    // The list is in table order, then ascending index, with one entry per device setting.
    for (const Setting &setting : table)
        for (int index = firstIndex(setting); index <= lastIndex(setting); ++index)
            all.append({&setting, index});
    return all;
}

QList<quint16> backupRegisters()
{
    QList<quint16> regs;
    for (const SettingAt &at : allSettings())
        regs += settingRegisters(*at.setting, at.index);
    // Sorted ascending by register number. Duplicates are not removed, so a register that two
    // settings share would appear twice.
    std::sort(regs.begin(), regs.end());
    return regs;
}
