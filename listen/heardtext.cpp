#include "heardtext.h"

#include "exchangemeaning.h"
#include "monitortext.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(HeardText)
};

// A master asks for the same registers again and again, and they mostly
// hold the same values: what a pair of frames meant is worked out once, for
// the last few hundred pairs heard.
QString describedExchange(const QByteArray &request, const QByteArray &reply)
{
    static QHash<QByteArray, QString> described;
    constexpr qsizetype kept = 256;
    QByteArray key;
    key.reserve(1 + request.size() + reply.size());
    key.append(char(request.size())).append(request).append(reply);
    if (const auto it = described.constFind(key); it != described.cend())
        return *it;
    if (described.size() >= kept)
        described.clear();
    return *described.insert(key, describeExchange(request, reply));
}

} // namespace

QString heardBytes(const QByteArray &bytes)
{
    QString text;
    appendHexText(text, bytes);
    return text;
}

QString heardReply(const HeardExchange &exchange)
{
    if (exchange.kind == HeardExchange::Answered)
        return heardBytes(exchange.reply.bytes);
    return exchange.kind == HeardExchange::NoReply ? QCoreApplication::translate("ExchangeLog", "无应答") : QString();
}

QString heardMeaning(const HeardExchange &exchange)
{
    const HeardFrame &request = exchange.request;
    if (!request.valid)
        return Text::tr("CRC 错误，未解读");
    if (exchange.kind == HeardExchange::Lone) {
        const quint8 function = request.bytes.size() >= 2 ? quint8(request.bytes[1]) : 0;
        return Text::tr("站 %1，功能码 %2").arg(quint8(request.bytes[0])).arg(hexByteText(function));
    }
    // A reply in doubt may be another request's: the request alone is said.
    const bool replied = exchange.kind == HeardExchange::Answered && exchange.reply.valid && !exchange.inDoubt;
    QString meaning = describedExchange(request.bytes, replied ? exchange.reply.bytes : QByteArray());
    if (meaning.isEmpty())
        meaning = Text::tr("功能码 %1").arg(hexByteText(quint8(request.bytes[1])));
    if (exchange.kind == HeardExchange::Answered && !exchange.reply.valid)
        meaning += Text::tr("；应答 CRC 错误");
    if (exchange.inDoubt)
        meaning += Text::tr("；应答存疑：也可能是之前一个未获应答请求的迟到应答，未解读");
    return meaning;
}

QString heardLine(const QString &time, const HeardExchange &exchange)
{
    QString line = time;
    const bool answered = exchange.kind == HeardExchange::Answered;
    line += QLatin1Char('\t') + QString::number(exchange.station()) + QLatin1Char('\t') + heardBytes(exchange.request.bytes)
            + QLatin1Char('\t') + heardReply(exchange) + QLatin1Char('\t') + (answered ? QString::number(std::lround(exchange.responseMs())) : QString())
            + QLatin1Char('\t') + heardMeaning(exchange);
    return line;
}

QJsonObject heardJson(const QString &time, const HeardExchange &exchange)
{
    const bool answered = exchange.kind == HeardExchange::Answered;
    QJsonObject object{{QStringLiteral("time"), time},
                       {QStringLiteral("station"), exchange.station()},
                       {QStringLiteral("request"), heardBytes(exchange.request.bytes)},
                       {QStringLiteral("request_crc_ok"), exchange.request.valid},
                       {QStringLiteral("meaning"), heardMeaning(exchange)}};
    object.insert(QStringLiteral("reply"), answered ? QJsonValue(heardBytes(exchange.reply.bytes)) : QJsonValue());
    object.insert(QStringLiteral("ms"), answered ? QJsonValue(qint64(std::lround(exchange.responseMs()))) : QJsonValue());
    if (answered)
        object.insert(QStringLiteral("reply_crc_ok"), exchange.reply.valid);
    if (exchange.kind == HeardExchange::Lone)
        object.insert(QStringLiteral("lone"), true);
    if (exchange.inDoubt)
        object.insert(QStringLiteral("in_doubt"), true);
    return object;
}
