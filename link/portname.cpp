#include "portname.h"

#include "rounding.h"

#include <QDir>
#include <QFileInfo>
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

QString devicePath(const QString &text)
{
#ifdef Q_OS_WIN
    Q_UNUSED(text);
    return {};
#else
    const QString name = text.trimmed();
    if (name.isEmpty() || name.contains(QChar::Null))
        return {};
    const QString path = QDir::cleanPath(QStringLiteral("/dev/") + name);
    // "../etc/passwd" names no device.
    if (!path.startsWith(QLatin1String("/dev/")))
        return {};
    if (name.startsWith(QLatin1String("tty")) || QFileInfo::exists(path))
        return path;
    return {};
#endif
}

QString commPortDevice(qint16 number)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

PortChoice choosePort(const QString &portText)
{
    const QString text = portText.trimmed();
    // Listing the ports walks the system's device tree; a path, a device
    // name or an empty text needs no list.
    if (text.isEmpty() || text.startsWith(QLatin1Char('/')) || !devicePath(text).isEmpty())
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
    choice.name = devicePath(text);
    if (!choice.byName())
        choice.number = leadingNumber(portText.mid(3));
    return choice;
}
