/*
 * Drives a ProbeBinder for one station over the open line and turns its signals into console text.
 * waiting asks for a probe to be connected alone on a channel, heard reports what each bus read
 * found, bound prints each finished binding, and finished maps the binder's end to an exit code.
 * m_said is emptied at each new channel, so each distinct thing heard is said once per channel.
 * --replace decides whether channels that already hold a probe are replaced or refused.
 */
#include "bindcommand.h"

#include "bindingwords.h"

#include <QStringList>

void BindCommand::start()
{
    if (!openLine()) {
        done(ExitFailed);
        return;
    }
    // The binder works through the session's transaction, so it is only made after openLine has
    // succeeded.
    m_binder = std::make_unique<ProbeBinder>(m_session.transaction(), timing());
    connect(m_binder.get(), &ProbeBinder::waiting, this, &BindCommand::waiting);
    connect(m_binder.get(), &ProbeBinder::heard, this, &BindCommand::heard);
    connect(m_binder.get(), &ProbeBinder::bound, this, &BindCommand::bound);
    connect(m_binder.get(), &ProbeBinder::finished, this, &BindCommand::finished);
    m_console.progress(tr("站 %1：正在读取 ID 表").arg(m_options.station()));
    m_binder->start(quint8(m_options.station()), m_options.channels,
                    m_options.replace ? ProbeBinder::Occupied::Replace : ProbeBinder::Occupied::Refuse);
}

void BindCommand::cancel()
{
    if (m_binder)
        m_binder->cancel();
}

void BindCommand::waiting(int channel, const std::optional<ProbeId> &old)
{
    m_console.endProgress();
    // Emptying the set here makes sayOnce's memory last one channel. The same probe heard on the
    // next channel is reported again.
    m_said.clear();
    if (old)
        m_console.note(tr("通道 %1 现在是 %2：请取下它，只连接新的探头").arg(channel).arg(probeIdText(*old)));
    m_console.note(connectAloneSentence(channel));
}

void BindCommand::heard(const ProbeBinder::Reading &reading)
{
    switch (reading.heard) {
    case ProbeBinder::Heard::Nothing:
        return;
    case ProbeBinder::Heard::Misread:
        // One misread is much like the next: the causes are said once.
        sayOnce(QStringLiteral("misread"), readingSentence(reading));
        return;
    case ProbeBinder::Heard::Candidate:
    case ProbeBinder::Heard::StillLast:
    case ProbeBinder::Heard::BoundElsewhere:
    case ProbeBinder::Heard::NotTemperature:
        // Keyed by the probe's ID text: two different probes heard on one channel are each
        // reported once, and the same probe heard on every read is reported only the first time.
        sayOnce(probeIdText(reading.id), readingSentence(reading));
        return;
    }
}

void BindCommand::sayOnce(const QString &kind, const QString &line)
{
    if (m_said.contains(kind))
        return;
    m_said.insert(kind);
    m_console.note(line);
}

void BindCommand::bound(const ProbeBinder::Binding &binding)
{
    m_console.print(bindingSentence(binding));
}

void BindCommand::finished()
{
    m_console.endProgress();
    const int station = m_options.station();
    // Only Done exits with ExitOk. Every other end prints its reason and falls through to
    // ExitFailed.
    switch (m_binder->end()) {
    case ProbeBinder::End::Done:
        done(ExitOk);
        return;
    case ProbeBinder::End::Cancelled:
        m_console.error(tr("已停止；%1").arg(bindingSummary(*m_binder)));
        break;
    case ProbeBinder::End::Occupied: {
        QStringList held;
        for (const int channel : m_binder->occupiedChannels())
            held.append(tr("通道 %1 是 %2").arg(channel).arg(probeIdText(m_binder->table().value(channel))));
        m_console.error(tr("%1：已经绑定了探头，未写入任何内容；换探头请用 --replace，一次一个通道")
                            .arg(held.join(tr("，"))));
        break;
    }
    case ProbeBinder::End::Failed:
        // The cause is told by the first one found: a failed read, then a write that stopped on
        // the line, and otherwise a slot whose read-back did not match.
        if (const std::optional<RegisterRead> &read = m_binder->failedRead())
            m_console.error(readFailure(*read, station));
        else if (m_binder->writeStop() != LineStop::None)
            m_console.error(stopSentence(station, m_binder->writeStop(), m_binder->stoppedAt(), m_binder->stoppedTries()));
        else
            m_console.error(tr("%1 的通道 %2 的槽位写入后读回不符").arg(place(station)).arg(m_binder->unverifiedChannel()));
        // The summary of bindings made so far is added when something was bound or several
        // channels were asked for. A single-channel failure with nothing bound gets no summary.
        if (!m_binder->bindings().isEmpty() || m_binder->channels().size() > 1)
            m_console.error(bindingSummary(*m_binder));
        break;
    }
    done(ExitFailed);
}
