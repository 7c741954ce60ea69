// Stands in for the catalogue library while it is not part of the build: the
// request buttons are known by name, and pressing one sends nothing.
#include "catalogue.h"

Catalogue::Catalogue(Transaction &, Fields &, QObject *parent) : QObject(parent)
{
}

bool Catalogue::press(const QString &)
{
    return false;
}

QStringList Catalogue::buttons()
{
    return {"Command9",  "Command10", "Command12", "Command11", "Command2",  "Command3",  "Command15",
            "Command16", "Command40", "Command39", "Command38", "Command18", "Command19", "Command1",
            "Command20", "Command21", "Command4",  "Command22", "Command23", "Command7",  "Command24",
            "Command25", "Command5",  "Command26", "Command27", "Command6",  "Command8",  "Command13",
            "Command14", "Command66", "Command67", "Command28", "Command17", "Command29", "Command31",
            "Command30", "Command33", "Command32", "Command35", "Command34"};
}
