#pragma once

#include <QTableView>

class SettingGridModel;

// A table of settings that copies its selected block to the clipboard as
// tab-separated text (Ctrl+C) and pastes such a block from the current cell
// on (Ctrl+V), as to and from a spreadsheet. Cells with a short list of
// values are edited with that list. F3 steps to the next cell to look at (an
// edit not yet written, or a difference a comparison found), Shift+F3 back;
// a cell found different keeps a red frame when it is selected. Ctrl+Z and
// Ctrl+Y undo and redo the operator's edits; the context menu has these and
// the discarding of edits.
class SettingView : public QTableView
{
    Q_OBJECT

public:
    explicit SettingView(QWidget *parent = nullptr);

    void copy();
    void paste();
    // Makes the next cell to look at after the current one current, from the
    // top again past the end; false when there is none.
    bool stepToNotice(bool forward = true);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    SettingGridModel *settingModel() const;
};
