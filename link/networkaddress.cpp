#include "networkaddress.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(NetworkAddress)
};

const QLatin1String scheme("tcp://");

NetworkAddress refused(const QString &why)
{
    NetworkAddress address;
    address.error = why;
    return address;
}

} // namespace

bool isNetworkPortText(const QString &portText)
{
    return portText.trimmed().startsWith(scheme, Qt::CaseInsensitive);
}

NetworkAddress parseNetworkAddress(const QString &portText)
{
    const QString rest = portText.trimmed().mid(scheme.size());
    if (rest.isEmpty())
        return refused(Text::tr("网络地址缺少主机和端口：应为 tcp://主机:端口"));

    QString host;
    QString portPart;
    bool hasPort = false;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return refused(Text::tr("IPv6 地址缺少“]”：应为 tcp://[地址]:端口"));
        host = rest.mid(1, close - 1);
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol)
            return refused(Text::tr("方括号内不是 IPv6 地址：%1").arg(host.left(40)));
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return refused(Text::tr("IPv6 地址的“]”后应为“:端口”"));
        hasPort = after.startsWith(QLatin1Char(':'));
        portPart = after.mid(1);
    } else {
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0 && rest.indexOf(QLatin1Char(':')) != colon)
            return refused(Text::tr("IPv6 地址须放在方括号内：tcp://[地址]:端口"));
        host = colon < 0 ? rest : rest.left(colon);
        hasPort = colon >= 0;
        portPart = rest.mid(colon + 1);
    }
    if (host.isEmpty())
        return refused(Text::tr("网络地址缺少主机：应为 tcp://主机:端口"));
    for (QChar c : host) {
        // A host name is letters, digits, '-', '.' and (for IPv6) ':'.
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(':')
              || c == QLatin1Char('_') || c == QLatin1Char('%')))
            return refused(Text::tr("主机名“%1”含有无效字符").arg(host.left(40)));
    }
    if (!hasPort || portPart.isEmpty())
        return refused(Text::tr("网络地址缺少端口：应为 tcp://%1:端口").arg(host.left(40)));

    bool numeric = true;
    for (QChar c : portPart)
        numeric = numeric && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    bool ok = false;
    const uint port = portPart.toUInt(&ok);
    if (!numeric || !ok || port < 1 || port > 65535)
        return refused(Text::tr("端口“%1”无效：须为 1 到 65535").arg(portPart.left(20)));

    NetworkAddress address;
    address.host = host;
    address.port = quint16(port);
    return address;
}
