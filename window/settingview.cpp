#include "settingview.h"

#include "settinggridmodel.h"
#include "settingtext.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QFont>
#include <QPainter>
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

    // A cell found different keeps a red frame, selected or not: selection
    // paints over its red text.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(SettingGridModel::DiffersRole).toBool())
            return;
        painter->save();
        painter->setPen(QPen(QColor(0xC0, 0, 0), 2));
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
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
        return at.isValid() ? settingChoices(*at.setting, ValueNotation::Operator) : QStringList();
    }
};

} // namespace

SettingView::SettingView(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new ChoiceDelegate(this));
}

bool SettingView::stepToNotice(bool forward)
{
    const QAbstractItemModel *grid = model();
    if (!grid || grid->rowCount() == 0 || grid->columnCount() == 0)
        return false;
    const int columns = grid->columnCount();
    const int cells = grid->rowCount() * columns;
    const QModelIndex current = currentIndex();
    const int from = current.isValid() ? current.row() * columns + current.column() : (forward ? -1 : cells);
    for (int step = 1; step <= cells; ++step) {
        const int at = ((forward ? from + step : from - step) % cells + cells) % cells;
        const QModelIndex cell = grid->index(at / columns, at % columns);
        if (cell.data(SettingGridModel::NoticeRole).toBool()) {
            setCurrentIndex(cell);
            scrollTo(cell);
            return true;
        }
    }
    return false;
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
    // Ctrl+Y as in a spreadsheet, whatever the desktop's redo key.
    const bool redo = event == QKeySequence::Redo
                      || (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier);
    if (event == QKeySequence::Undo || redo) {
        if (SettingGridModel *grid = settingModel())
            redo ? grid->redo() : grid->undo();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        stepToNotice(!(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void SettingView::contextMenuEvent(QContextMenuEvent *event)
{
    SettingGridModel *grid = settingModel();
    if (!grid)
        return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const bool hasEdit = std::any_of(selected.begin(), selected.end(), [](const QModelIndex &cell) {
        return cell.data(Qt::FontRole).value<QFont>().bold();
    });
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("settingMenu"));
    const auto add = [&menu](const QString &text, const QKeySequence &keys, bool enabled, auto &&slot) {
        QAction *action = menu.addAction(text, slot);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        return action;
    };
    add(tr("复制"), QKeySequence::Copy, !selected.isEmpty(), [this] { copy(); });
    add(tr("粘贴"), QKeySequence::Paste, !QApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    menu.addSeparator();
    add(tr("撤销"), QKeySequence::Undo, grid->canUndo(), [grid] { grid->undo(); });
    add(tr("重做"), QKeySequence::Redo, grid->canRedo(), [grid] { grid->redo(); });
    menu.addSeparator();
    add(tr("放弃此更改"), {}, hasEdit, [this, grid] { grid->discard(selectionModel()->selectedIndexes()); });
    add(tr("放弃全部更改"), {}, true, [grid] { grid->discardAll(); });
    menu.exec(event->globalPos());
}
