#include "monitortext.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(MonitorText)
};

constexpr char hexDigits[] = "0123456789ABCDEF";

// Every request and reply is logged while the port is open, so the lines are
// written digit by digit into one allocation rather than by number formatting.
QString hexLine(const QString &head, const char *bytes, qsizetype count, QLatin1Char separator)
{
    QString text(head.size() + 3 * count + 2, Qt::Uninitialized);
    QChar *out = std::copy(head.cbegin(), head.cend(), text.begin());
    for (qsizetype i = 0; i < count; ++i) {
        const quint8 byte = quint8(bytes[i]);
        *out++ = QLatin1Char(hexDigits[byte >> 4]);
        *out++ = QLatin1Char(hexDigits[byte & 0x0F]);
        *out++ = separator;
    }
    *out++ = QLatin1Char('\r');
    *out = QLatin1Char('\n');
    return text;
}

} // namespace

QString hexByteText(quint8 byte)
{
    const QChar chars[] = {QLatin1Char(hexDigits[byte >> 4]), QLatin1Char(hexDigits[byte & 0x0F])};
    return QString(chars, 2);
}

void appendHexText(QString &text, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const qsizetype start = text.size();
    text.resize(start + 3 * bytes.size() - 1);
    QChar *out = text.data() + start;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            *out++ = QLatin1Char(' ');
        const quint8 byte = quint8(bytes[i]);
        *out++ = QLatin1Char(hexDigits[byte >> 4]);
        *out++ = QLatin1Char(hexDigits[byte & 0x0F]);
    }
}

QString sendLine(const QByteArray &frame, qsizetype count)
{
    return hexLine(Text::tr("发送") + QStringLiteral(":\t"), frame.constData(), qBound(qsizetype(0), count, frame.size()),
                   QLatin1Char('\t'));
}

QString receiveLine(const QByteArray &bytes)
{
    return hexLine(Text::tr("接收") + QStringLiteral(": "), bytes.constData(), bytes.size(), QLatin1Char(' '));
}

QString exceptionWords(quint8 code)
{
    switch (code) {
    case 0x01: return Text::tr("非法功能");
    case 0x02: return Text::tr("非法数据地址");
    case 0x03: return Text::tr("非法数据值");
    case 0x04: return Text::tr("设备故障");
    default: return Text::tr("未知异常码");
    }
}

QString exceptionLine(quint8 function, quint8 code)
{
    return Text::tr("异常应答: 功能码 %1, 异常码 %2 %3")
               .arg(hexByteText(function & 0x7F), hexByteText(code), exceptionWords(code))
           + QStringLiteral("\r\n");
}
