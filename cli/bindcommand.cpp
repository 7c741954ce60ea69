#include "bindcommand.h"

#include <QStringList>

namespace {

QString channelList(const QList<int> &channels)
{
    QStringList texts;
    for (const int channel : channels)
        texts.append(QString::number(channel));
    return texts.join(QLatin1Char(','));
}

} // namespace

void BindCommand::start()
{
    if (!openLine()) {
        done(ExitFailed);
        return;
    }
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
    m_said.clear();
    if (old)
        m_console.note(tr("通道 %1 现在是 %2：请取下它，只连接新的探头").arg(channel).arg(probeIdText(*old)));
    m_console.note(tr("请只连接通道 %1 的探头").arg(channel));
}

void BindCommand::heard(const ProbeBinder::Reading &reading)
{
    const QString id = probeIdText(reading.id);
    switch (reading.heard) {
    case ProbeBinder::Heard::Nothing:
        break;
    case ProbeBinder::Heard::Misread:
        // One misread is much like the next: the causes are said once.
        sayOnce(QStringLiteral("misread"), tr("读到 %1，CRC 不符：是误读。请检查探头的接线和上拉电阻，并确认没有连着第二个探头").arg(id));
        break;
    case ProbeBinder::Heard::Candidate:
        sayOnce(id, tr("读到 %1（%2），确认中").arg(id, probeFamilyText(reading.id.family())));
        break;
    case ProbeBinder::Heard::StillLast:
        sayOnce(id, tr("总线上仍是刚绑定的探头 %1：请取下它").arg(id));
        break;
    case ProbeBinder::Heard::BoundElsewhere:
        sayOnce(id, tr("%1 已绑定到通道 %2，不再绑定到通道 %3").arg(id).arg(reading.otherSlot).arg(reading.channel));
        break;
    case ProbeBinder::Heard::NotTemperature:
        sayOnce(id, tr("%1 的系列码 %2 不是温度探头，不予绑定").arg(id, probeFamilyText(reading.id.family())));
        break;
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
    const QString id = probeIdText(binding.id);
    const QString family = probeFamilyText(binding.id.family());
    if (binding.old)
        m_console.print(tr("通道 %1：%2 → %3（%4），已校验").arg(binding.channel).arg(probeIdText(*binding.old), id, family));
    else
        m_console.print(tr("通道 %1 ← %2（%3），已校验").arg(binding.channel).arg(id, family));
}

QString BindCommand::summary() const
{
    QList<int> bound;
    for (const ProbeBinder::Binding &binding : m_binder->bindings())
        bound.append(binding.channel);
    QList<int> left;
    for (const int channel : m_binder->channels())
        if (!bound.contains(channel))
            left.append(channel);
    return tr("已绑定 %1 个通道（共 %2 个）：%3；未绑定：%4")
        .arg(bound.size())
        .arg(m_binder->channels().size())
        .arg(bound.isEmpty() ? tr("无") : channelList(bound), left.isEmpty() ? tr("无") : channelList(left));
}

void BindCommand::finished()
{
    m_console.endProgress();
    const int station = m_options.station();
    switch (m_binder->end()) {
    case ProbeBinder::End::Done:
        done(ExitOk);
        return;
    case ProbeBinder::End::Cancelled:
        m_console.error(tr("已停止；%1").arg(summary()));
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
        if (const std::optional<RegisterRead> &read = m_binder->failedRead())
            m_console.error(readFailure(*read, station));
        else if (m_binder->writeStop() != LineStop::None)
            m_console.error(stopSentence(station, m_binder->writeStop(), m_binder->stoppedAt(), m_binder->stoppedTries()));
        else
            m_console.error(tr("%1 的通道 %2 的槽位写入后读回不符").arg(place(station)).arg(m_binder->unverifiedChannel()));
        if (!m_binder->bindings().isEmpty() || m_binder->channels().size() > 1)
            m_console.error(summary());
        break;
    }
    done(ExitFailed);
}
