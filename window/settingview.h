#pragma once

#include <QTableView>

class SettingGridModel;

// A table of settings that copies its selected block to the clipboard as
// tab-separated text (Ctrl+C) and pastes such a block from the current cell
// on (Ctrl+V), as to and from a spreadsheet. Cells with a short list of
// values are edited with that list.
class SettingView : public QTableView
{
    Q_OBJECT

public:
    explicit SettingView(QWidget *parent = nullptr);

    void copy();
    void paste();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    SettingGridModel *settingModel() const;
};
