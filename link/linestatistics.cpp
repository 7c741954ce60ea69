#include "linestatistics.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(LineStatistics)
};

} // namespace

QString milliseconds(double ms)
{
    return QString::number(ms, 'f', ms < 10 ? 1 : 0);
}

QString statisticsLine(const LineStatistics &s)
{
    QStringList parts{Text::tr("%1 个请求").arg(s.sent), Text::tr("%1 个有应答").arg(s.answered),
                      Text::tr("%1 个无应答").arg(s.noReply), Text::tr("%1 个坏帧").arg(s.spoilt)};
    if (s.exceptions)
        parts << Text::tr("%1 个异常应答").arg(s.exceptions);
    if (s.late)
        parts << Text::tr("%1 个迟到应答").arg(s.late);
    if (s.misfit)
        parts << Text::tr("%1 个不符的帧").arg(s.misfit);
    if (s.stray)
        parts << Text::tr("%1 段不成帧的字节").arg(s.stray);
    if (s.extra + s.doubtful)
        parts << Text::tr("%1 个多余的帧").arg(s.extra + s.doubtful);
    if (const std::optional<ResponseTimes::Summary> times = s.responses.summary())
        parts << Text::tr("应答时间 %1/%2/%3 ms（最小/中位/最大）")
                     .arg(milliseconds(times->min), milliseconds(times->median), milliseconds(times->max));
    return parts.join(Text::tr("，"));
}
