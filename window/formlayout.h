#pragma once

#include <QString>
#include <QWidget>

// Builds every control of the main window on form, each named as in the
// window's design ("Command19", "T_ch", "LEDOO"), at its design position.
void buildForm1(QWidget *form);

// Design positions are in twips; at 96 dpi a pixel is 15 twips.
constexpr int twipsPerPixel = 15;

// A control of the form by its design name; the form builds every one.
template <typename T> T *controlOf(QWidget &form, const char *name)
{
    T *widget = form.findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT(widget);
    return widget;
}
