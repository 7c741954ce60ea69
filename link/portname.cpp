#include "portname.h"

#include "rounding.h"

#include <QSerialPortInfo>

#include <cmath>

double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };

    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (isDigit(i)) { ++i; ++digits; }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) { ++i; ++digits; }
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-')))
            ++k;
        if (isDigit(k)) {
            while (isDigit(k))
                ++k;
            end = k;
        }
    }
    return text.mid(start, end - start).toDouble();
}

std::optional<qint16> portNumber(double number)
{
    const double rounded = roundHalfEven(number);
    if (!std::isfinite(rounded) || rounded < -32768 || rounded > 32767)
        return std::nullopt;
    return qint16(rounded);
}

PortChoice choosePort(const QString &portText)
{
    const QString text = portText.trimmed();
    // Listing the ports walks the system's device tree; a path or an empty
    // text needs no list.
    if (text.isEmpty() || text.startsWith(QLatin1Char('/')))
        return choosePort(portText, {});
    return choosePort(portText, QSerialPortInfo::availablePorts());
}

PortChoice choosePort(const QString &portText, const QList<QSerialPortInfo> &ports)
{
    PortChoice choice;
    const QString text = portText.trimmed();
    if (text.startsWith(QLatin1Char('/'))) {
        choice.name = text;
        return choice;
    }
    if (!text.isEmpty()) {
        for (const QSerialPortInfo &info : ports) {
            if (info.portName() == text) {
                choice.name = info.systemLocation();
                return choice;
            }
        }
    }
    choice.number = leadingNumber(portText.mid(3));
    return choice;
}
