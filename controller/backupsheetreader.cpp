// readBackupCsv: the sheet back into a backup, cell by cell.

#include "backupsheet.h"

#include "backupfile.h"
#include "backupsheetlayout.h"
#include "csvrecords.h"

#include <QCoreApplication>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

#include <optional>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(BackupSheet)
};

// "A", "B", ... "Z", "AA": the column as a spreadsheet names it.
QString columnLetter(int column)
{
    // Bijective base 26 from a 0-based column: column 0 gives n=1 and "A"; column 25 gives "Z";
    // column 26 gives n=27, so 'A'+(26%26) is "A", then n=(27-1)/26=1 prepends "A", giving "AA".
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// Row is 1-based, as read() counts it, so the text matches the row number a spreadsheet shows.
QString cellPlace(int row, int column, const QString &key)
{
    return Text::tr("第 %1 行 %2 列（%3）").arg(row).arg(key, columnLetter(column));
}

QString rowPlace(int row, int column)
{
    return Text::tr("第 %1 行 %2 列").arg(row).arg(columnLetter(column));
}

bool isBlank(const QString &cell)
{
    return cell.trimmed().isEmpty();
}

// A spreadsheet pads every row to the width of the widest: empty cells at
// the end say nothing.
QStringList withoutTrailingBlanks(QStringList cells)
{
    while (!cells.isEmpty() && isBlank(cells.last()))
        cells.removeLast();
    return cells;
}

// The separator is the one that follows the first cell of a header row.
QChar detectSeparator(const QString &text)
{
    // Multiline, so the first line anywhere that starts with key, channel or slot (quoted or not)
    // decides. When no such line exists, a comma is assumed, and read() then reports the first row
    // as being outside any table.
    static const QRegularExpression header(QStringLiteral("^\"?(key|channel|slot)\"?\\s*([,;])"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = header.match(text);
    return match.hasMatch() ? match.captured(2).at(0) : QLatin1Char(',');
}

// A sheet saved with semicolons comes from a locale that writes "37,5".
QString withDecimalPoint(const QString &cell)
{
    // Only a lone comma between digits is turned into a point: "-0,3" becomes "-0.3" and ",5"
    // becomes ".5", while "1,2,3" is left as it is and fails later as a number.
    static const QRegularExpression decimalComma(QStringLiteral("^([+-]?[0-9]*),([0-9]+)$"));
    return QString(cell).replace(decimalComma, QStringLiteral("\\1.\\2"));
}

// m_seen is indexed by int(m_table) - 1, so None must stay the first enumerator.
enum class Table : quint8 { None, Device, Channels, Slots };

// One reader per sheet. read() walks the records, header() switches the current table, and each
// row is sent to deviceRow or entryRow. Every cell lands in m_values by register. fail() stores
// the first problem and returns false, so checks chain with && and stop at the first fault.
class SheetReader
{
public:
    // A partial sheet holds what it holds; without one, a setting missing from
    // both the sheet and the base is a fault.
    SheetReader(QChar separator, const Backup *base, bool partial = false);
    BackupSheetRead read(const QList<QStringList> &records);

private:
    bool fail(const QString &problem);
    bool header(int row, const QStringList &cells);
    bool deviceRow(int row, const QStringList &cells);
    bool entryRow(int row, const QStringList &cells);
    bool outsideHeader(int row, const QStringList &cells);
    bool settingCell(int row, int column, const SettingAt &at, QString cell);
    std::optional<int> column(const QString &name) const;
    QString missing() const;

    const QChar m_separator;
    const Backup *m_base;
    const bool m_partial;
    QString m_problem;

    Table m_table = Table::None;
    QStringList m_columns; // the names of the current table's header row

    std::optional<int> m_station;
    QDateTime m_saved;
    // Register to value; read() seeds it with the base's values, so sheet cells overwrite them and
    // the rest stays the base's.
    QMap<quint16, quint16> m_values;
    QMap<QString, int> m_keyRows;  // device table: key -> its row
    QMap<int, int> m_channelRows;  // channel -> its row
    QMap<int, int> m_slotRows;     // slot -> its row
    bool m_seen[3] = {};           // a device, channel, slot table was found
};

SheetReader::SheetReader(QChar separator, const Backup *base, bool partial)
    : m_separator(separator), m_base(base), m_partial(partial)
{
}

bool SheetReader::fail(const QString &problem)
{
    m_problem = problem;
    return false;
}

std::optional<int> SheetReader::column(const QString &name) const
{
    const qsizetype at = m_columns.indexOf(name);
    return at < 0 ? std::nullopt : std::optional<int>(int(at));
}

// Called only when the first cell is key, channel or slot. Any first cell other than key or
// channel is taken as slot. Columns may come in any order and any subset, but each must belong to
// the table and appear once. The number column is always first, because it is the cell that made
// the row a header.
bool SheetReader::header(int row, const QStringList &cells)
{
    const QString first = cells.first().trimmed();
    QStringList allowed;
    if (first == SheetKey::key) {
        m_table = Table::Device;
        allowed = {SheetKey::key, SheetKey::value};
    } else {
        const SettingScope scope = first == BackupKey::channel ? SettingScope::Channel : SettingScope::IdSlot;
        m_table = scope == SettingScope::Channel ? Table::Channels : Table::Slots;
        allowed = sheetHeader(scope);
    }
    m_seen[int(m_table) - 1] = true;
    m_columns.clear();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString name = cells[i].trimmed();
        if (!allowed.contains(name))
            return fail(Text::tr("%1：表头“%2”不是 %3 表的列；列有 %4")
                            .arg(rowPlace(row, int(i)), name, first, allowed.join(QStringLiteral(", "))));
        if (const std::optional<int> earlier = column(name))
            return fail(Text::tr("%1：表头 %2 已在 %3 列").arg(rowPlace(row, int(i)), name, columnLetter(*earlier)));
        m_columns.append(name);
    }
    // deviceRow dereferences column(value) without a check; this is what guarantees it exists.
    if (m_table == Table::Device && !column(SheetKey::value))
        return fail(Text::tr("第 %1 行：key 之后缺少 value 列").arg(row));
    return true;
}

// Trailing blanks are already stripped, so any cell past the header's width that holds text fails
// here.
bool SheetReader::outsideHeader(int row, const QStringList &cells)
{
    for (qsizetype i = m_columns.size(); i < cells.size(); ++i)
        if (!isBlank(cells[i]))
            return fail(Text::tr("%1：“%2”在表头之外，这一列没有表头").arg(rowPlace(row, int(i)), cells[i].trimmed()));
    return true;
}

// An empty cell is a fault even in a partial sheet, because partial only skips missing().
// reading.registers is taken to run parallel to settingRegisters, one value per register of the
// setting at that index.
bool SheetReader::settingCell(int row, int column, const SettingAt &at, QString cell)
{
    const QString place = cellPlace(row, column, sheetColumn(*at.setting));
    cell = cell.trimmed();
    if (cell.isEmpty())
        return fail(Text::tr("%1：没有值，可取 %2").arg(place, settingRangeText(*at.setting, ValueNotation::File)));
    // Only semicolon sheets come from a decimal-comma locale. ID bytes are left alone, since they
    // are not a decimal number.
    if (m_separator == QLatin1Char(';') && at.setting->kind != SettingKind::IdBytes)
        cell = withDecimalPoint(cell);
    const SettingReading reading = readSettingText(at, cell, ValueNotation::File);
    if (!reading.ok())
        return fail(Text::tr("%1：%2").arg(place, reading.reason));
    const QList<quint16> regs = settingRegisters(*at.setting, at.index);
    for (qsizetype i = 0; i < regs.size(); ++i)
        m_values.insert(regs[i], reading.registers[i]);
    return true;
}

// Accepts station, saved, or the key of a Device-scope setting, each once. A key repeated on a
// later row fails and names the row that holds it first.
bool SheetReader::deviceRow(int row, const QStringList &cells)
{
    const int keyColumn = *column(SheetKey::key);
    const int valueColumn = *column(SheetKey::value);
    const QString key = cells.value(keyColumn).trimmed();
    const QString value = cells.value(valueColumn).trimmed();
    const QString keyPlace = cellPlace(row, keyColumn, SheetKey::key);
    const Setting *setting = findSetting(key);
    // findSetting may return a channel or slot setting with the same key, such as upper_limit; the
    // scope check rejects it here.
    if (key != BackupKey::station && key != BackupKey::saved && (!setting || setting->scope != SettingScope::Device)) {
        QStringList keys{BackupKey::station, BackupKey::saved};
        for (const Setting *device : settingsOf(SettingScope::Device))
            keys.append(QString::fromLatin1(device->key));
        return fail(key.isEmpty() ? Text::tr("%1：没有键；键有 %2").arg(keyPlace, keys.join(QStringLiteral(", ")))
                                  : Text::tr("%1：%2 不是 key,value 表的键；键有 %3")
                                        .arg(keyPlace, key, keys.join(QStringLiteral(", "))));
    }
    if (m_keyRows.contains(key))
        return fail(Text::tr("%1：%2 已在第 %3 行").arg(keyPlace, key).arg(m_keyRows.value(key)));
    m_keyRows.insert(key, row);

    const QString place = cellPlace(row, valueColumn, key);
    if (key == BackupKey::station) {
        bool ok = false;
        const int station = value.toInt(&ok);
        if (!ok || station < 0 || station > 255)
            return fail(Text::tr("%1：“%2”不是站地址，可取 0 到 255 的整数").arg(place, value));
        m_station = station;
        return true;
    }
    if (key == BackupKey::saved) {
        m_saved = readBackupSaved(value);
        if (!m_saved.isValid())
            return fail(Text::tr("%1：“%2”不是 ISO 8601 格式的日期时间，如 2026-12-13T10:46:00Z").arg(place, value));
        return true;
    }
    // Device settings sit at index 0.
    return settingCell(row, valueColumn, {setting, 0}, value);
}

// Only the columns the header named are read; settings in absent columns are left to missing() or
// the base. A row shorter than its header yields empty cells through value(), which fail in
// settingCell.
bool SheetReader::entryRow(int row, const QStringList &cells)
{
    const bool channels = m_table == Table::Channels;
    const SettingScope scope = channels ? SettingScope::Channel : SettingScope::IdSlot;
    const QString numberKey = m_columns.first();
    const QString place = cellPlace(row, 0, numberKey);
    const QString text = cells.first().trimmed();
    const int first = channels ? firstChannel : firstIdSlot;
    const int last = channels ? lastChannel : lastIdSlot;
    bool ok = false;
    const int number = text.toInt(&ok);
    // Channels and slots have different ranges (firstChannel..lastChannel,
    // firstIdSlot..lastIdSlot). A number that does not parse fails the same way as one outside the
    // range.
    if (!ok || number < first || number > last)
        return fail(channels ? Text::tr("%1：“%2”不是通道号，可取 %3 到 %4 的整数").arg(place, text).arg(first).arg(last)
                             : Text::tr("%1：“%2”不是槽位，可取 %3 到 %4 的整数").arg(place, text).arg(first).arg(last));
    QMap<int, int> &rows = channels ? m_channelRows : m_slotRows;
    if (rows.contains(number))
        return fail(channels ? Text::tr("%1：通道 %2 已在第 %3 行").arg(place).arg(number).arg(rows.value(number))
                             : Text::tr("%1：槽位 %2 已在第 %3 行").arg(place).arg(number).arg(rows.value(number)));
    rows.insert(number, row);

    for (const Setting *setting : settingsOf(scope)) {
        if (const std::optional<int> at = column(sheetColumn(*setting)))
            if (!settingCell(row, *at, {setting, number}, cells.value(*at)))
                return false;
    }
    return true;
}

// The first thing a backup holds that neither the sheet nor a base gave.
QString SheetReader::missing() const
{
    if (!m_base) {
        const QString table = Text::tr("key,value 表");
        if (!m_seen[int(Table::Device) - 1])
            return Text::tr("缺少 %1（station、saved 和控制器的参数）").arg(table);
        if (!m_station)
            return Text::tr("%1 缺少 %2 行").arg(table, BackupKey::station);
        if (!m_saved.isValid())
            return Text::tr("%1 缺少 %2 行").arg(table, BackupKey::saved);
    }
    for (const SettingAt &at : allSettings()) {
        const QList<quint16> regs = settingRegisters(*at.setting, at.index);
        if (std::all_of(regs.begin(), regs.end(), [&](quint16 reg) { return m_values.contains(reg); }))
            continue;
        const QString key = sheetColumn(*at.setting);
        switch (at.setting->scope) {
        case SettingScope::Device:
            return Text::tr("key,value 表缺少 %1 行").arg(key);
        case SettingScope::Channel:
            if (!m_seen[int(Table::Channels) - 1])
                return Text::tr("缺少通道表：表头为 %1").arg(sheetHeader(SettingScope::Channel).join(QLatin1Char(',')));
            if (!m_channelRows.contains(at.index))
                return Text::tr("通道表缺少通道 %1").arg(at.index);
            return Text::tr("第 %1 行（通道 %2）缺少 %3 列").arg(m_channelRows.value(at.index)).arg(at.index).arg(key);
        case SettingScope::IdSlot:
            if (!m_seen[int(Table::Slots) - 1])
                return Text::tr("缺少 ID 表：表头为 %1").arg(sheetHeader(SettingScope::IdSlot).join(QLatin1Char(',')));
            if (!m_slotRows.contains(at.index))
                return Text::tr("ID 表缺少槽位 %1").arg(at.index);
            return Text::tr("第 %1 行（槽位 %2）缺少 %3 列").arg(m_slotRows.value(at.index)).arg(at.index).arg(key);
        }
    }
    return {};
}

// Rows are numbered from 1. A blank row closes the current table, so any data after it needs a
// fresh header. A header row is recognised in any state, which is what lets the tables come in any
// order.
BackupSheetRead SheetReader::read(const QList<QStringList> &records)
{
    if (m_base)
        m_values = m_base->values;
    bool anything = false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const int row = int(i) + 1;
        const QStringList cells = withoutTrailingBlanks(records[i]);
        if (cells.isEmpty()) {
            // An empty row ends a table.
            m_table = Table::None;
            continue;
        }
        anything = true;
        const QString first = cells.first().trimmed();
        bool ok = true;
        if (first == SheetKey::key || first == BackupKey::channel || first == BackupKey::slot)
            ok = header(row, cells);
        else if (m_table == Table::None)
            ok = fail(Text::tr("%1：“%2”不在任何表中；表从表头行开始：key,value、%3 或 %4")
                          .arg(rowPlace(row, 0), first, sheetHeader(SettingScope::Channel).join(QLatin1Char(',')),
                               sheetHeader(SettingScope::IdSlot).join(QLatin1Char(','))));
        else
            ok = outsideHeader(row, cells) && (m_table == Table::Device ? deviceRow(row, cells) : entryRow(row, cells));
        if (!ok)
            return {{}, m_problem};
    }
    if (!anything)
        return {{}, Text::tr("表格是空的")};
    // A partial sheet skips the completeness check entirely and returns only what it holds.
    if (const QString absent = m_partial ? QString() : missing(); !absent.isEmpty())
        return {{}, absent};

    Backup backup;
    // Station comes from the sheet, else from the base, else is 1. Saved comes from the sheet,
    // else from the base, else is an invalid QDateTime.
    backup.station = m_station.value_or(m_base ? m_base->station : 1);
    backup.saved = m_saved.isValid() ? m_saved : (m_base ? m_base->saved : QDateTime());
    backup.values = m_values;
    return {backup, {}};
}

} // namespace

namespace {

// Decoding must come first because separator detection and CSV splitting work on text. A decoding
// error rejects the whole sheet, and so does an unbalanced quote, reported at records.badRow.
BackupSheetRead readSheet(const QByteArray &bytes, const Backup *base, bool partial)
{
    // A byte-order mark at the start is dropped by the decoder.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {{}, Text::tr("不是 UTF-8 文本：请把表格另存为 UTF-8 编码的 CSV")};
    const QChar separator = detectSeparator(text);
    const CsvRecords records = readCsvRecords(text, separator);
    if (!records.ok())
        return {{}, Text::tr("第 %1 行：引号没有配对").arg(records.badRow)};
    return SheetReader(separator, base, partial).read(records.records);
}

} // namespace

// A full read: with a base, the sheet's cells override it; without one, the sheet must be
// complete.
BackupSheetRead readBackupCsv(const QByteArray &bytes, const Backup *base)
{
    return readSheet(bytes, base, false);
}

// A partial read: no base, and missing() is skipped.
BackupSheetRead readPartialBackupCsv(const QByteArray &bytes)
{
    return readSheet(bytes, nullptr, true);
}
