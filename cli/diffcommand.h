#pragma once

#include "backup.h"
#include "ctlcommand.h"
#include "registerreader.h"

#include <memory>

// qv27ctl diff FILE --port P, or diff FILE1 FILE2: the settings that differ,
// in file units. Exit 0 when there are none, 3 when there are.
class DiffCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;

private:
    void controllerRead();
    void compare(const QMap<quint16, quint16> &second, const QString &secondName);

    Backup m_first;
};
