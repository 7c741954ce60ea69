/*
 * Lets the catalogue read and set the window's controls by object name: each call looks the widget
 * up among the window's children, then acts according to what kind of control it turns out to be.
 * Messages go to the sink given at construction.
 */
#include "widgetfields.h"

#include "dropdownlist.h"
#include "lamp.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

WidgetFields::WidgetFields(QWidget &window, MessageSink message)
    : m_window(window), m_message(std::move(message))
{
}

// findChild searches all descendants, not just direct children, and returns the first match. When
// none matches, it warns and returns null, and every qobject_cast below then yields null, so the
// caller's call does nothing.
QWidget *WidgetFields::find(const QString &control) const
{
    QWidget *widget = m_window.findChild<QWidget *>(control);
    if (!widget)
        qWarning("No control named %s", qPrintable(control));
    return widget;
}

// Casts are tried in order: line edit, combo box, plain text. A missing control or any other kind
// gives an empty string.
QString WidgetFields::text(const QString &control) const
{
    QWidget *widget = find(control);
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        return box->text();
    if (auto *list = qobject_cast<QComboBox *>(widget))
        return list->currentText();
    if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
        return box->toPlainText();
    return QString();
}

void WidgetFields::setText(const QString &control, const QString &text)
{
    QWidget *widget = find(control);
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        box->setText(text);
    else if (auto *list = qobject_cast<QComboBox *>(widget))
        list->setEditText(text);
    else if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
        box->setPlainText(text);
}

// -1 means the control is missing or is not a DropDownList.
int WidgetFields::selectedIndex(const QString &list) const
{
    if (auto *dropDown = qobject_cast<DropDownList *>(find(list)))
        return dropDown->selectedIndex();
    return -1;
}

void WidgetFields::setSelectedIndex(const QString &list, int index)
{
    if (auto *dropDown = qobject_cast<DropDownList *>(find(list)))
        dropDown->selectItem(index);
}

void WidgetFields::setFillColour(const QString &lamp, quint32 bgr)
{
    if (auto *indicator = qobject_cast<Lamp *>(find(lamp)))
        indicator->setFillColour(bgr);
}

void WidgetFields::showMessage(const QString &text)
{
    m_message(text);
}
