#pragma once

#include "registers.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <span>

// The controller's settings as a backup holds them: one row per setting,
// with its file key, its registers, its unit and scale and the range its
// manual documents. Live readings and actions (the probe ID on the bus, the
// probe's EEPROM, the relay test) are not settings.

// Where a setting lives: once per controller, once per channel (1 to 50), or
// once per ID table slot (0 to 50, 8 registers each).
enum class SettingScope : quint8 { Device, Channel, IdSlot };

// How the file writes a setting's value.
enum class SettingKind : quint8 {
    Number,   // register / scale, in the setting's unit
    Words,    // one of the words of the row
    Choice,   // one of the numbers of the row (resolution)
    BaudRate, // bits per second; the register holds the index into deviceBaudRates()
    IdBytes,  // eight bytes as "28 FF 4C 60 91 16 04 9A", one in the low byte of each register
};

// A word or number of the file and the register value it stands for.
struct SettingWord
{
    const char *text;
    quint16 value;
};

struct Setting
{
    const char *key;    // the file's key, also the name qv27ctl get and set take
    const char *name;   // what a person calls it (translated in the "Setting" context)
    SettingScope scope;
    quint16 reg;        // the register; for channel c base + c, for slot n reg + 8n
    SettingKind kind;
    const char *unit;   // "" when the value has none
    int scale;          // 10: the register holds tenths
    bool isSigned;      // two's complement register
    qint32 min;         // documented range, in register units (per register for ID bytes)
    qint32 max;
    std::span<const SettingWord> words;
};

inline constexpr int firstChannel = 1;
inline constexpr int lastChannel = channelCount;
inline constexpr int firstIdSlot = 0;
inline constexpr int lastIdSlot = 50;

// One setting of one channel or slot; index is 0 for device settings.
struct SettingAt
{
    const Setting *setting = nullptr;
    int index = 0;

    bool isValid() const { return setting != nullptr; }
    bool operator==(const SettingAt &other) const = default;
};

std::span<const Setting> settingTable();
// The setting's name in the operator's language: "上限值".
QString settingName(const Setting &setting);
const Setting *findSetting(const QString &key);
// The settings of one scope, in the table's order.
QList<const Setting *> settingsOf(SettingScope scope);

// The channels or slots a setting has: {0} for a device setting.
int firstIndex(const Setting &setting);
int lastIndex(const Setting &setting);
bool hasIndex(const Setting &setting, int index);

// The registers of one setting of one channel or slot, in order.
QList<quint16> settingRegisters(const Setting &setting, int index);
// The setting a register belongs to; invalid for a register no setting holds.
SettingAt settingAt(quint16 reg);
// Every setting of every channel and slot, in the table's order.
QList<SettingAt> allSettings();
// Every register a backup holds, ascending.
QList<quint16> backupRegisters();
