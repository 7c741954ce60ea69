/*
 * Presents a SettingSheet as a Qt table model in which each cell is one setting at one index. The
 * channels factory lays out a row per channel and a column per channel setting; the device factory
 * lays out a row per device setting in a single column. Text, fonts, colours and tips are worked
 * out on each call from the sheet's shown values and its edited, stale, unverified and differing
 * states. Edits, pastes, discards and undo go back to the sheet, and its changed signal makes the
 * model repaint every cell and row header. setReadOnly blocks all of these while a run holds the
 * table.
 */
#include "settinggridmodel.h"

#include "backup.h"
#include "settingsheet.h"
#include "settingtext.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

namespace {

// A cell stays empty until every register of its setting is read.
QString cellText(const SettingAt &at, const QMap<quint16, quint16> &values)
{
    // The empty result is what the edited-cell tip checks before quoting the controller's value,
    // and it is what copyText copies for an unread cell.
    for (quint16 reg : settingRegisters(*at.setting, at.index))
        if (!values.contains(reg))
            return QString();
    return settingText(at, values, ValueNotation::Operator);
}

const QColor editedTint(255, 236, 170);
const QColor differingText(200, 0, 0);
const QColor dimmedText(150, 150, 150);
const QColor staleText(40, 90, 200);

// The caption with its unit under it, as the report has it beside.
QString withUnit(const Setting &setting, const QString &between)
{
    const QString unit = settingUnit(setting);
    // Channel columns pass a newline here, so the unit sits under the caption in the header.
    return unit.isEmpty() ? settingCaption(setting)
                          : SettingGridModel::tr("%1%2（%3）").arg(settingCaption(setting), between, unit);
}

} // namespace

SettingGridModel *SettingGridModel::channels(SettingSheet &sheet, QObject *parent)
{
    const QList<const Setting *> columns = settingsOf(SettingScope::Channel);
    QList<QList<SettingAt>> cells;
    QStringList rows;
    for (int channel = firstChannel; channel <= lastChannel; ++channel) {
        QList<SettingAt> row;
        for (const Setting *setting : columns)
            row.append({setting, channel});
        cells.append(row);
        rows.append(QString::number(channel));
    }
    QStringList captions;
    for (const Setting *setting : columns)
        captions.append(withUnit(*setting, QStringLiteral("\n")));
    return new SettingGridModel(sheet, cells, rows, captions, parent);
}

SettingGridModel *SettingGridModel::device(SettingSheet &sheet, QObject *parent)
{
    QList<QList<SettingAt>> cells;
    QStringList rows;
    for (const Setting *setting : settingsOf(SettingScope::Device)) {
        // Every device setting sits at index 0. The single empty column caption leaves the column
        // header blank, while the row headers carry the captions.
        cells.append({SettingAt{setting, 0}});
        rows.append(settingCaption(*setting));
    }
    return new SettingGridModel(sheet, cells, rows, {QString()}, parent);
}

SettingGridModel::SettingGridModel(SettingSheet &sheet, QList<QList<SettingAt>> cells, QStringList rowCaptions,
                                   QStringList columnCaptions, QObject *parent)
    : QAbstractTableModel(parent),
      m_sheet(sheet),
      m_cells(std::move(cells)),
      m_rowCaptions(std::move(rowCaptions)),
      m_columnCaptions(std::move(columnCaptions))
{
    connect(&m_sheet, &SettingSheet::changed, this, &SettingGridModel::refresh);
}

int SettingGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

int SettingGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columnCaptions.size());
}

SettingAt SettingGridModel::settingAt(const QModelIndex &index) const
{
    // An invalid or out-of-range index yields a default SettingAt, which data and setData turn
    // away through isValid.
    if (!index.isValid() || index.row() >= m_cells.size() || index.column() >= m_cells[index.row()].size())
        return {};
    return m_cells[index.row()][index.column()];
}

QList<SettingAt> SettingGridModel::settings() const
{
    QList<SettingAt> all;
    for (const QList<SettingAt> &row : m_cells)
        all += row;
    return all;
}

bool SettingGridModel::dimmed(const SettingAt &at) const
{
    if (at.setting->scope != SettingScope::Channel)
        return false;
    // Channels past the count held in the shown values are greyed, and when no count is known,
    // none are. Example: a count of 8 dims channels 9 and up.
    const std::optional<int> count = channelsInUse(m_sheet.shown());
    return count && at.index > *count;
}

QVariant SettingGridModel::data(const QModelIndex &index, int role) const
{
    const SettingAt at = settingAt(index);
    if (!at.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(at, m_sheet.shown());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::FontRole:
        // Bold marks an edit that has not been written and italic marks a stale write; a cell can
        // carry both.
        if (m_sheet.isEdited(at) || m_sheet.isStale(at)) {
            QFont font;
            font.setBold(m_sheet.isEdited(at));
            font.setItalic(m_sheet.isStale(at));
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        return m_sheet.isEdited(at) ? QVariant(QBrush(editedTint)) : QVariant();
    case Qt::ForegroundRole:
        // The first colour that applies wins: red for differing, then blue for stale, then grey
        // for dimmed.
        if (m_sheet.differs(at))
            return QBrush(differingText);
        if (m_sheet.isStale(at))
            return QBrush(staleText);
        return dimmed(at) ? QVariant(QBrush(dimmedText)) : QVariant();
    case Qt::ToolTipRole: {
        QStringList tips;
        if (m_sheet.differs(at))
            tips.append(m_sheet.comparedText(at));
        // One account of a write, as the status tells it.
        if (m_sheet.isStale(at)) {
            tips.append(tr("写入后没有应答：不知控制器是否已改用此值，请重新读取"));
        } else if (m_sheet.isUnverified(at)) {
            tips.append(tr("控制器已确认写入，但未读回校验"));
        } else if (m_sheet.isEdited(at)) {
            // For an edited cell, the tip also quotes the controller's own value, but only once
            // every register of it has been read.
            const QString held = cellText(at, m_sheet.controller());
            tips.append(held.isEmpty() ? tr("未写入控制器")
                                       : tr("未写入控制器（控制器：%1）").arg(held));
        }
        if (dimmed(at))
            tips.append(tr("超出通道数"));
        return tips.isEmpty() ? QVariant() : QVariant(tips.join(QLatin1Char('\n')));
    }
    case NoticeRole:
        // Covers the same three states that the row header marks with a dot.
        return m_sheet.isEdited(at) || m_sheet.differs(at) || m_sheet.isStale(at);
    case DiffersRole:
        return m_sheet.differs(at);
    default:
        return {};
    }
}

QVariant SettingGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QStringList &captions = orientation == Qt::Horizontal ? m_columnCaptions : m_rowCaptions;
    // A row holding a cell to look at says so in its header, so that one far
    // down the 50 channels shows while scrolling.
    if (orientation == Qt::Vertical && section >= 0 && section < m_cells.size()
        && std::any_of(m_cells[section].cbegin(), m_cells[section].cend(),
                       [this](const SettingAt &at) {
                           return m_sheet.isEdited(at) || m_sheet.differs(at) || m_sheet.isStale(at);
                       }))
        return captions.value(section) + QStringLiteral(" •");
    return captions.value(section);
}

Qt::ItemFlags SettingGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool SettingGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const SettingAt at = settingAt(index);
    if (role != Qt::EditRole || !at.isValid() || m_readOnly)
        return false;
    const QString text = value.toString();
    // An editor closed on the text it opened with changes nothing.
    if (text == cellText(at, m_sheet.shown()))
        return true;
    const SettingReading reading = readSettingText(at, text, ValueNotation::Operator);
    if (!reading.ok()) {
        emit refused(reading.message);
        return false;
    }
    // A single valid cell goes to the sheet as a batch of one change, the same path that paste
    // uses for many.
    m_sheet.edit({{at, reading.registers}});
    return true;
}

void SettingGridModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

QString SettingGridModel::copyText(const QModelIndexList &cells) const
{
    if (cells.isEmpty())
        return QString();
    // The box starts inverted and is widened to cover every selected cell. The copy is the whole
    // bounding rectangle, so cells lying between parts of a scattered selection come along too.
    // Example: cells (2,1) and (4,3) copy rows 2 to 4 and columns 1 to 3.
    int top = rowCount(), left = columnCount(), bottom = -1, right = -1;
    for (const QModelIndex &cell : cells) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        QStringList line;
        for (int column = left; column <= right; ++column)
            line.append(data(index(row, column)).toString());
        text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

bool SettingGridModel::paste(const QModelIndex &at, const QString &text)
{
    if (m_readOnly || !at.isValid())
        return false;
    // Carriage returns are dropped, so Windows line endings split the same way as plain newlines.
    QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    // Spreadsheets end the last row with a newline too.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> block;
    qsizetype width = 0;
    for (const QString &line : std::as_const(lines)) {
        block.append(line.split(QLatin1Char('\t')));
        // Rows of different lengths are allowed; the widest one decides whether the block fits.
        width = std::max(width, block.last().size());
    }
    // Example: pasting 3 rows at row 48 of 50 would need rows 48 to 50, so it is refused before
    // any cell is read.
    if (at.row() + block.size() > rowCount() || at.column() + width > columnCount()) {
        emit refused(tr("粘贴的 %1 行 %2 列超出表格（从%3起），未粘贴任何值")
                         .arg(block.size())
                         .arg(width)
                         .arg(settingPlace(settingAt(at))));
        return false;
    }
    // Every cell is parsed first and only the complete list goes to the sheet, so one bad value
    // leaves all the cells unchanged.
    QList<QPair<SettingAt, QList<quint16>>> changes;
    for (qsizetype r = 0; r < block.size(); ++r) {
        for (qsizetype c = 0; c < block[r].size(); ++c) {
            const SettingAt cell = settingAt(index(at.row() + int(r), at.column() + int(c)));
            const SettingReading reading = readSettingText(cell, block[r][c], ValueNotation::Operator);
            if (!reading.ok()) {
                emit refused(reading.message + QStringLiteral("\r\n") + tr("未粘贴任何值"));
                return false;
            }
            changes.append({cell, reading.registers});
        }
    }
    m_sheet.edit(changes);
    return true;
}

void SettingGridModel::refresh()
{
    if (rowCount() > 0) {
        // A change in the sheet may touch any cell and any row mark, so the whole grid and every
        // row header are reported as changed.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
}

void SettingGridModel::discard(const QModelIndexList &cells)
{
    if (m_readOnly)
        return;
    QList<SettingAt> settings;
    for (const QModelIndex &cell : cells)
        if (const SettingAt at = settingAt(cell); at.isValid() && !settings.contains(at))
            settings.append(at);
    m_sheet.discard(settings);
}

void SettingGridModel::discardAll()
{
    if (m_readOnly)
        return;
    QList<SettingAt> settings;
    // Only edited settings are passed, so the sheet is asked to drop just what was changed.
    for (const SettingAt &at : allSettings())
        if (m_sheet.isEdited(at))
            settings.append(at);
    m_sheet.discard(settings);
}

// While a run goes the table is the run's: no step is undone under it.
bool SettingGridModel::canUndo() const
{
    return !m_readOnly && m_sheet.undoStack().canUndo();
}

bool SettingGridModel::canRedo() const
{
    return !m_readOnly && m_sheet.undoStack().canRedo();
}

void SettingGridModel::undo()
{
    // The check is repeated here, so an action fired without asking canUndo first still does
    // nothing.
    if (canUndo())
        m_sheet.undoStack().undo();
}

void SettingGridModel::redo()
{
    if (canRedo())
        m_sheet.undoStack().redo();
}
