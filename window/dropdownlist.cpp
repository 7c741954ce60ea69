#include "dropdownlist.h"

#include <QLineEdit>

DropDownList::DropDownList(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // QComboBox picks the item whose text equals the typed one when editing
    // ends; here typing never picks.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);

    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(this, &QComboBox::activated, this, [this] { m_typed = false; });
    connect(this, &QComboBox::currentIndexChanged, this, [this] { m_typed = false; });
}

int DropDownList::selectedIndex() const
{
    return m_typed ? -1 : currentIndex();
}

void DropDownList::selectItem(int index)
{
    if (index < 0 || index >= count())
        index = -1;
    setCurrentIndex(index);
    if (index >= 0)
        setEditText(itemText(index));
    m_typed = false;
}

void DropDownList::showUnpicked(const QString &text)
{
    setCurrentIndex(-1);
    setEditText(text);
    m_typed = false;
}
