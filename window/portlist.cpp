#include "portlist.h"

#include "portname.h"

#include <QSerialPortInfo>
#include <QSignalBlocker>

PortList::PortList(QWidget *parent) : DropDownList(parent)
{
    refresh();
}

QStringList PortList::portNames()
{
    QStringList names;
    QStringList devices;
    for (qint16 n = 1; n <= 7; ++n) {
        names << QStringLiteral("COM%1").arg(n);
        devices << commPortDevice(n);
    }
    // COM1 to COM7 already stand for the first seven serial ports (ttyS0 to
    // ttyS6 here); the same port under its system name would be listed twice.
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports) {
        if (!names.contains(info.portName()) && !devices.contains(info.systemLocation()))
            names << info.portName();
    }
    return names;
}

void PortList::showPopup()
{
    refresh();
    DropDownList::showPopup();
}

void PortList::refresh()
{
    const QStringList names = portNames();
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown << itemText(i);
    if (shown == names)
        return;

    // Rebuilding the items must not change what the operator sees or has picked.
    const QString text = currentText();
    const int picked = selectedIndex();
    const QString pickedName = picked >= 0 ? itemText(picked) : QString();
    {
        const QSignalBlocker blocker(this);
        clear();
        addItems(names);
        setCurrentIndex(-1);
    }
    if (picked >= 0 && names.contains(pickedName))
        selectItem(int(names.indexOf(pickedName)));
    else
        showUnpicked(text);
    setEditText(text);
}
