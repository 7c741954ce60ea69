#pragma once

#include "settingtable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QModelIndexList>
#include <QStringList>

class SettingSheet;

// A grid of settings over the sheet: the 50 channels by their five settings,
// or the device settings one to a row. Texts are read and checked here, so
// that typing, the form's choices and pasting all meet the same rules. An
// edited cell is bold on a tint until the controller holds its value; a cell
// a comparison found different is red; a cell another tab wrote without an
// answer is blue italic; a channel past the channel count is grey.
class SettingGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // True for a cell that is edited or that a comparison found different:
    // one the operator should look at.
    static constexpr int NoticeRole = Qt::UserRole + 1;
    // True for a cell a comparison found different.
    static constexpr int DiffersRole = Qt::UserRole + 2;

    // Columns of the channel settings, rows "1" to "50".
    static SettingGridModel *channels(SettingSheet &sheet, QObject *parent = nullptr);
    // One row per device setting, its caption as the row's header.
    static SettingGridModel *device(SettingSheet &sheet, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Takes a text only when it is a value in the setting's range; otherwise
    // refused() says why and the cell keeps its value.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    SettingAt settingAt(const QModelIndex &index) const;
    QList<SettingAt> settings() const;

    // While a run goes the controller's values are coming in: nothing is typed or pasted.
    void setReadOnly(bool readOnly);

    // The block the cells span, as tab-separated lines of their texts.
    QString copyText(const QModelIndexList &cells) const;
    // Tab-separated lines from a spreadsheet into the block from `at`. Every
    // value is checked first: one that is bad, or a block that runs past the
    // table, takes none.
    bool paste(const QModelIndex &at, const QString &text);

    // The edits among these cells show the controller's values again.
    void discard(const QModelIndexList &cells);
    // Every edit of the table, the other grid's too.
    void discardAll();
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

signals:
    void refused(const QString &message);

private:
    SettingGridModel(SettingSheet &sheet, QList<QList<SettingAt>> cells, QStringList rowCaptions,
                     QStringList columnCaptions, QObject *parent);
    void refresh();
    bool dimmed(const SettingAt &at) const;

    SettingSheet &m_sheet;
    QList<QList<SettingAt>> m_cells; // [row][column]
    QStringList m_rowCaptions;
    QStringList m_columnCaptions;
    bool m_readOnly = false;
};
