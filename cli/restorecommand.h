#pragma once

#include "ctlcommand.h"
#include "restorejob.h"

#include <QMap>
#include <QStringList>

#include <memory>

// qv27ctl restore FILE, and qv27ctl set NAME VALUE, which restores one
// setting: reads the controller, writes what differs, reads it back, and
// prints what changed.
class RestoreCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;
    void cancel() override;

private:
    void showProgress(RestoreResult::Stage stage, int done, int total);
    void restored();
    QStringList problems();
    QString noDifferenceLine() const;

    std::unique_ptr<RestoreJob> m_job;
    QMap<quint16, quint16> m_target;
};
