#pragma once

#include "ctlcommand.h"
#include "probebinder.h"

#include <QSet>

#include <memory>

// qv27ctl bind: the guided binding of probes to channels, one channel after
// the other, each probe connected alone.
class BindCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;
    void cancel() override;

private:
    void waiting(int channel, const std::optional<ProbeId> &old);
    void heard(const ProbeBinder::Reading &reading);
    void bound(const ProbeBinder::Binding &binding);
    void finished();
    // Said once for each channel: a bus read every 300 ms would repeat it
    // otherwise. `kind` tells what counts as the same thing said.
    void sayOnce(const QString &kind, const QString &line);

    std::unique_ptr<ProbeBinder> m_binder;
    QSet<QString> m_said;
};
