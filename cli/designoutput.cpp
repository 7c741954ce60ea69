/*
 * Reads a design for check and apply, keeps the registers every station is to hold, and writes
 * differences as JSON and set-aside identity settings as a note. loadBusDesign tells the console
 * why and returns nothing when the file cannot be read or leaves no target, so the caller can stop
 * before any request is sent.
 */
#include "designoutput.h"

#include "console.h"
#include "settingtable.h"
#include "settingtext.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Gives tr() the DesignOutput translation context for these free functions.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(DesignOutput)
};

} // namespace

std::optional<BusDesign> loadBusDesign(const QString &path, const DesignScope &scope, Console &console,
                                       const QString &nothingLeft)
{
    const DesignRead read = loadDesign(path);
    if (!read.ok()) {
        console.error(Text::tr("%1：%2；未发送任何请求").arg(path, read.problem));
        return std::nullopt;
    }
    BusDesign bus{read.design, designTarget(read.design, scope)};
    if (bus.target.isEmpty()) {
        // The caller's sentence gets the path as %1 and the set-aside keys, comma-separated, as
        // %2.
        console.error(nothingLeft.arg(path, setAsideSettings(bus.design, scope).join(QStringLiteral(", "))));
        return std::nullopt;
    }
    // The note goes out only when some identity setting was set aside, and --quiet silences it.
    if (const QString note = setAsideNote(bus.design, scope); !note.isEmpty())
        console.note(note);
    return bus;
}

QJsonObject differenceJson(const SettingDifference &difference, const QMap<quint16, quint16> &design,
                           const QMap<quint16, quint16> &controller)
{
    QJsonObject entry{{QStringLiteral("setting"), QString::fromLatin1(difference.at.setting->key)}};
    // Only channel and slot settings get an index key; the others have neither.
    if (difference.at.setting->scope == SettingScope::Channel)
        entry.insert(QStringLiteral("channel"), difference.at.index);
    else if (difference.at.setting->scope == SettingScope::IdSlot)
        entry.insert(QStringLiteral("slot"), difference.at.index);
    entry.insert(QStringLiteral("design"), settingText(difference.at, design, ValueNotation::File));
    entry.insert(QStringLiteral("controller"), settingText(difference.at, controller, ValueNotation::File));
    return entry;
}

QString setAsideNote(const Design &design, const DesignScope &scope)
{
    const QStringList keys = setAsideSettings(design, scope);
    if (keys.isEmpty())
        return {};
    return Text::tr("设计中的 %1 不比较也不写入：每个控制器保留自己的").arg(keys.join(QStringLiteral(", ")));
}
