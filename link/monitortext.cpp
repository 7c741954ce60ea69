#include "monitortext.h"

QString hexByteText(quint8 byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString sendLine(const QByteArray &frame, qsizetype count)
{
    QString text = QStringLiteral("发送:\t");
    for (qsizetype i = 0; i < qMin(count, frame.size()); ++i)
        text += hexByteText(quint8(frame[i])) + QLatin1Char('\t');
    return text + QStringLiteral("\r\n");
}

QString receiveLine(const QByteArray &bytes)
{
    // Built in one pass: after a flood the buffer holds tens of thousands of
    // bytes, and a line is built on every event that completes a frame.
    QByteArray hex = bytes.toHex(' ').toUpper();
    if (!bytes.isEmpty())
        hex += ' ';
    return QStringLiteral("接收: ") + QString::fromLatin1(hex) + QStringLiteral("\r\n");
}

QString exceptionLine(quint8 function, quint8 code)
{
    QString words;
    switch (code) {
    case 0x01: words = QStringLiteral("非法功能"); break;
    case 0x02: words = QStringLiteral("非法数据地址"); break;
    case 0x03: words = QStringLiteral("非法数据值"); break;
    case 0x04: words = QStringLiteral("设备故障"); break;
    default: words = QStringLiteral("未知异常码"); break;
    }
    return QStringLiteral("异常应答: 功能码 %1, 异常码 %2 %3\r\n")
        .arg(hexByteText(function & 0x7F), hexByteText(code), words);
}
