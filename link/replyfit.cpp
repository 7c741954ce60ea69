#include "replyfit.h"

#include "monitortext.h"
#include "requestframes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ReplyFit)
};

QString registerText(quint16 reg)
{
    return QString::number(reg);
}

// Only 0x00 bytes after the frame's own length.
bool onlyZerosFrom(const QByteArray &bytes, qsizetype from)
{
    for (qsizetype i = from; i < bytes.size(); ++i)
        if (bytes[i] != '\0')
            return false;
    return true;
}

ReplyFit misfit(const QString &why)
{
    return {false, why};
}

} // namespace

qsizetype expectedReplyLength(const QByteArray &request)
{
    if (request.size() >= 6 && quint8(request[1]) == 3)
        return 5 + 2 * qsizetype(wordAt(request, 4));
    return 8;
}

qsizetype replyLengthAt(const QByteArray &request, QByteArrayView bytes)
{
    constexpr qsizetype tooFew = -1;
    constexpr qsizetype cannot = 0;
    if (request.size() < 6)
        return cannot;
    if (bytes.isEmpty())
        return tooFew;
    const quint8 station = quint8(request[0]);
    if (station != 0 && quint8(bytes[0]) != station)
        return cannot;
    if (bytes.size() < 2)
        return tooFew;
    const quint8 function = quint8(request[1]);
    const quint8 answered = quint8(bytes[1]);
    if (answered == (function | 0x80))
        return 5;
    if (answered != function)
        return cannot;
    switch (function) {
    case 3:
        if (bytes.size() < 3)
            return tooFew;
        return quint8(bytes[2]) == 2 * wordAt(request, 4) ? 5 + 2 * qsizetype(wordAt(request, 4)) : cannot;
    case 6:
    case 16:
        // The echo repeats the register and the value or count asked for.
        for (qsizetype i = 2; i < 6; ++i) {
            if (i >= bytes.size())
                return tooFew;
            if (bytes[i] != request[i])
                return cannot;
        }
        return 8;
    default:
        return expectedReplyLength(request);
    }
}

ReplyFit checkReplyFit(const QByteArray &request, const QByteArray &reply)
{
    if (request.size() < 6 || reply.size() < 4)
        return {};
    const quint8 station = quint8(request[0]);
    if (station != 0 && quint8(reply[0]) != station)
        return misfit(Text::tr("站号 %1，请求为 %2").arg(quint8(reply[0])).arg(station));
    const quint8 function = quint8(request[1]);
    const quint8 answered = quint8(reply[1]);

    if (answered == (function | 0x80)) {
        if (reply.size() < 5 || !onlyZerosFrom(reply, 5))
            return misfit(Text::tr("异常应答长度 %1 字节，应为 5").arg(reply.size()));
        return {};
    }
    if (answered != function)
        return misfit(Text::tr("功能码 %1，请求为 %2").arg(hexByteText(answered), hexByteText(function)));

    switch (function) {
    case 3: {
        const int count = wordAt(request, 4);
        const int byteCount = quint8(reply[2]);
        if (byteCount != 2 * count)
            return misfit(Text::tr("字节数 %1，请求 %2 个寄存器应为 %3").arg(byteCount).arg(count).arg(2 * count));
        if (reply.size() < 5 + byteCount || !onlyZerosFrom(reply, 5 + byteCount))
            return misfit(Text::tr("长度 %1 字节，应为 %2").arg(reply.size()).arg(5 + byteCount));
        return {};
    }
    case 6:
    case 16: {
        if (reply.size() < 8 || !onlyZerosFrom(reply, 8))
            return misfit(Text::tr("长度 %1 字节，应为 8").arg(reply.size()));
        const quint16 reg = wordAt(request, 2);
        if (wordAt(reply, 2) != reg)
            return misfit(Text::tr("寄存器 %1，请求为 %2").arg(registerText(wordAt(reply, 2)), registerText(reg)));
        const quint16 asked = wordAt(request, 4);
        if (wordAt(reply, 4) != asked)
            return misfit(function == 6
                              ? Text::tr("写入值 %1，请求为 %2").arg(wordAt(reply, 4)).arg(asked)
                              : Text::tr("寄存器数 %1，请求为 %2").arg(wordAt(reply, 4)).arg(asked));
        return {};
    }
    default:
        return {};
    }
}

double wireTimeMs(qsizetype bytes, qint32 baudRate)
{
    if (baudRate <= 0)
        return 0;
    return double(bytes) * 10 * 1000 / baudRate;
}

double responseAfterRequestMs(double heardMs, qsizetype requestBytes, qint32 baudRate)
{
    if (heardMs < 0)
        return -1;
    return std::max(0.0, heardMs - wireTimeMs(requestBytes, baudRate));
}

int replyWaitMs(const QByteArray &request, int baseMs, qint32 baudRate)
{
    const double wire = wireTimeMs(request.size() + expectedReplyLength(request), baudRate);
    // A hair below a whole millisecond is floating-point noise, not a wait.
    return baseMs + int(std::ceil(wire - 1e-9));
}
