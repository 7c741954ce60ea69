#pragma once

#include "dropdownlist.h"

// The port list: COM1 to COM7 as on the controller's Windows PCs, then the
// other ports present on this machine (USB adapters come and go, so the list
// is read again each time it opens). A device path may also be typed.
class PortList : public DropDownList
{
    Q_OBJECT

public:
    explicit PortList(QWidget *parent = nullptr);

    static QStringList portNames();

    void showPopup() override;

private:
    void refresh();
};
