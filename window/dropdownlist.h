#pragma once

#include <QComboBox>

// A list the operator may pick an item from or type into. Whether an item is
// picked is kept apart from what the box shows: a request that needs a
// channel or a baud rate asks for a picked item, and a typed text, even one
// that equals an item, is not a pick.
class DropDownList : public QComboBox
{
    Q_OBJECT

public:
    explicit DropDownList(QWidget *parent = nullptr);

    // The picked item's index; -1 before the first pick and after any typing.
    int selectedIndex() const;
    // Picks the item as the operator would; an index outside the list
    // leaves nothing picked and the box empty.
    void selectItem(int index);
    // Shows a text without picking anything ("请选择").
    void showUnpicked(const QString &text);

private:
    bool m_typed = false;
};
