/*
 * Builds the operator's sentences for probe binding from ProbeBinder's readings, bindings and
 * channel lists. Each sentence is translated under the BindCommand context.
 */
#include "bindingwords.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

struct Text
{
    // Gives tr() a translation context here without making any class a QObject.
    Q_DECLARE_TR_FUNCTIONS(BindCommand)
};

QString channelList(const QList<int> &channels)
{
    // An empty list reads as "无" rather than as an empty string.
    if (channels.isEmpty())
        return Text::tr("无");
    QStringList texts;
    for (const int channel : channels)
        texts.append(QString::number(channel));
    return texts.join(QLatin1Char(','));
}

} // namespace

QString connectAloneSentence(int channel)
{
    return Text::tr("请只连接通道 %1 的探头").arg(channel);
}

QString readingSentence(const ProbeBinder::Reading &reading)
{
    const QString id = probeIdText(reading.id);
    switch (reading.heard) {
    // An empty bus falls through to the empty string after the switch.
    case ProbeBinder::Heard::Nothing:
        break;
    case ProbeBinder::Heard::Misread:
        return Text::tr("读到 %1，CRC 不符：是误读。请检查探头的接线和上拉电阻，并确认没有连着第二个探头").arg(id);
    case ProbeBinder::Heard::Candidate:
        return Text::tr("读到 %1（%2），确认中").arg(id, probeFamilyText(reading.id.family()));
    case ProbeBinder::Heard::StillLast:
        return Text::tr("总线上仍是刚绑定的探头 %1：请取下它").arg(id);
    case ProbeBinder::Heard::BoundElsewhere:
        // The channel is %3 because the ID fills %1 and the other slot %2; each chained arg()
        // fills the lowest placeholder left.
        return Text::tr("%1 已绑定到通道 %2，不再绑定到通道 %3").arg(id).arg(reading.otherSlot).arg(reading.channel);
    case ProbeBinder::Heard::NotTemperature:
        return Text::tr("%1 的系列码 %2 不是温度探头，不予绑定").arg(id, probeFamilyText(reading.id.family()));
    }
    return {};
}

QString bindingSentence(const ProbeBinder::Binding &binding)
{
    const QString id = probeIdText(binding.id);
    const QString family = probeFamilyText(binding.id.family());
    // A replaced slot names the old probe before the arrow and the new one after it.
    if (binding.old)
        return Text::tr("通道 %1：%2 → %3（%4），已校验").arg(binding.channel).arg(probeIdText(*binding.old), id, family);
    return Text::tr("通道 %1 ← %2（%3），已校验").arg(binding.channel).arg(id, family);
}

QString bindingSummary(const ProbeBinder &binder)
{
    QList<int> bound;
    // Bound channels come only from this run's bindings, so a skipped channel counts as unbound
    // even when its slot held a probe before.
    for (const ProbeBinder::Binding &binding : binder.bindings())
        bound.append(binding.channel);
    QList<int> left;
    for (const int channel : binder.channels())
        if (!bound.contains(channel))
            left.append(channel);
    return Text::tr("已绑定 %1 个通道（共 %2 个）：%3；未绑定：%4")
        .arg(bound.size())
        .arg(binder.channels().size())
        .arg(channelList(bound), channelList(left));
}
