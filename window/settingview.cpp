#include "settingview.h"

#include "settinggridmodel.h"
#include "settingtext.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// A list for the cells that take one of a few values (baud rate, relay mode
// and the like), a line edit for the rest.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList choices = choicesAt(index);
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *list = new QComboBox(parent);
        list->addItems(choices);
        return list;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *list = qobject_cast<QComboBox *>(editor)) {
            list->setCurrentIndex(int(list->findText(index.data(Qt::EditRole).toString())));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *list = qobject_cast<QComboBox *>(editor)) {
            if (list->currentIndex() >= 0)
                model->setData(index, list->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    static QStringList choicesAt(const QModelIndex &index)
    {
        const auto *model = qobject_cast<const SettingGridModel *>(index.model());
        const SettingAt at = model ? model->settingAt(index) : SettingAt{};
        return at.isValid() ? settingChoices(*at.setting) : QStringList();
    }
};

} // namespace

SettingView::SettingView(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new ChoiceDelegate(this));
}

SettingGridModel *SettingView::settingModel() const
{
    return qobject_cast<SettingGridModel *>(model());
}

void SettingView::copy()
{
    if (SettingGridModel *grid = settingModel())
        QApplication::clipboard()->setText(grid->copyText(selectionModel()->selectedIndexes()));
}

void SettingView::paste()
{
    SettingGridModel *grid = settingModel();
    if (!grid)
        return;
    // The block goes from the current cell, or from the top left of the
    // one block of cells selected around it.
    QModelIndex from = currentIndex().isValid() ? currentIndex() : grid->index(0, 0);
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.contains(from)) {
        int top = from.row(), bottom = from.row(), left = from.column(), right = from.column();
        for (const QModelIndex &cell : selected) {
            top = std::min(top, cell.row());
            bottom = std::max(bottom, cell.row());
            left = std::min(left, cell.column());
            right = std::max(right, cell.column());
        }
        if (selected.size() == (bottom - top + 1) * (right - left + 1))
            from = grid->index(top, left);
    }
    grid->paste(from, QApplication::clipboard()->text());
}

void SettingView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    if (event == QKeySequence::Paste) {
        paste();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
