#pragma once

#include <QString>
#include <QtGlobal>

// The window's fields as the catalogue sees them, keyed by control name
// ("high", "T_ch", "LEDOO", ...). The window implements it over its
// widgets; tests implement it over a map.
class Fields
{
public:
    virtual ~Fields() = default;

    // Text of a text box or of a list's edit box.
    virtual QString text(const QString &control) const = 0;
    virtual void setText(const QString &control, const QString &text) = 0;

    // Index of the selected item of a list, -1 when no item is selected
    // (whatever the operator has typed into the list's box).
    virtual int selectedIndex(const QString &list) const = 0;
    virtual void setSelectedIndex(const QString &list, int index) = 0;

    // Fill colour of a lamp, in the 0x00BBGGRR form (0xFF is red).
    virtual void setFillColour(const QString &lamp, quint32 bgr) = 0;

    // A modal message box with the application's title and one OK button.
    virtual void showMessage(const QString &text) = 0;
};
