#include "optiontext.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <bitset>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(OptionText)
};

} // namespace

QList<quint8> readStationList(const QString &text, QString *error)
{
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d{1,5})\\s*(?:-\\s*(\\d{1,5})\\s*)?$"));
    QList<quint8> stations;
    std::bitset<256> listed;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch()) {
            *error = Text::tr("“%1”不是站地址，也不是 7-12 这样的范围").arg(part.trimmed());
            return {};
        }
        const int first = match.captured(1).toInt();
        const int last = match.hasCaptured(2) ? match.captured(2).toInt() : first;
        if (first > 255 || last > 255) {
            *error = Text::tr("站 %1 不在 0 到 255 之间").arg(qMax(first, last));
            return {};
        }
        if (last < first) {
            *error = Text::tr("范围 %1-%2 是从大到小").arg(first).arg(last);
            return {};
        }
        for (int station = first; station <= last; ++station) {
            if (listed[station]) {
                *error = Text::tr("站 %1 列出了两次").arg(station);
                return {};
            }
            listed[station] = true;
            stations.append(quint8(station));
        }
    }
    return stations;
}

bool readListenAddress(const QString &text, QHostAddress *address, quint16 *port, QString *error)
{
    QString host = QStringLiteral("127.0.0.1");
    QString portText = text;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QStringLiteral("]:"));
        if (close < 0) {
            *error = Text::tr("方括号内的地址后面应为 :端口，如 [::1]:1502");
            return false;
        }
        host = text.mid(1, close - 1);
        portText = text.mid(close + 2);
    } else if (const qsizetype colon = text.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host = text.left(colon);
        portText = text.mid(colon + 1);
        if (host.contains(QLatin1Char(':'))) {
            *error = Text::tr("IPv6 地址须放在方括号内，如 [::1]:1502");
            return false;
        }
    }

    static const QRegularExpression digits(QStringLiteral("^\\d{1,5}$"));
    const uint number = portText.toUInt();
    if (!digits.match(portText).hasMatch() || number > 65535) {
        *error = Text::tr("“%1”不是 0 到 65535 之间的端口").arg(portText);
        return false;
    }
    if (!address->setAddress(host)) {
        *error = Text::tr("“%1”不是 IP 地址").arg(host);
        return false;
    }
    *port = quint16(number);
    return true;
}

std::optional<QSet<int>> readRequestList(const QString &text, QString *error)
{
    constexpr qint64 last = 1'000'000'000;
    constexpr qint64 most = 100'000;
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    QSet<int> requests;
    qint64 listed = 0;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch()) {
            *error = Text::tr("“%1”不是请求序号，也不是 7-9 这样的范围").arg(part.trimmed());
            return std::nullopt;
        }
        qint64 ends[2] = {};
        for (int i : {0, 1}) {
            const QString digits = match.captured(match.hasCaptured(2) ? i + 1 : 1);
            bool ok = false;
            ends[i] = digits.toLongLong(&ok);
            if (!ok || ends[i] < 1 || ends[i] > last) {
                *error = Text::tr("请求序号 %1 不在 1 到 %2 之间").arg(digits).arg(last);
                return std::nullopt;
            }
        }
        if (ends[1] < ends[0]) {
            *error = Text::tr("范围 %1-%2 是从大到小").arg(ends[0]).arg(ends[1]);
            return std::nullopt;
        }
        listed += ends[1] - ends[0] + 1;
        if (listed > most) {
            *error = Text::tr("列出的请求多于 %1 个").arg(most);
            return std::nullopt;
        }
        for (qint64 number = ends[0]; number <= ends[1]; ++number)
            requests.insert(int(number));
    }
    return requests;
}

std::optional<QByteArray> readHexBytes(const QString &text, QString *error)
{
    constexpr qsizetype most = 4096;
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    if (!hex.match(text).hasMatch()) {
        *error = Text::tr("“%1”不是十六进制字节，如 55AA").arg(text);
        return std::nullopt;
    }
    if (text.size() / 2 > most) {
        *error = Text::tr("多于 %1 个字节").arg(most);
        return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}
