/*
 * Turns heard exchanges into what a listener writes: hex for the frames, a line of tab-separated
 * columns, and a JSON object with the request's fields pulled out by function. heardMeaning
 * decides how much may be decoded. Nothing is decoded past a spoilt request, only station and
 * function are given for a lone frame, and the request is decoded without its reply when that
 * reply is spoilt or in doubt. Decoded meanings are cached by the exact bytes of the pair.
 */
#include "heardtext.h"

#include "exchangemeaning.h"
#include "monitortext.h"
#include "requestframes.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QHash>

#include <cmath>
#include <optional>

namespace {

// Lends tr() to the free functions below under the HeardText translation context.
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
    // The request's size goes first so that pairs splitting the same bytes differently, such as a
    // 3-byte request with a 5-byte reply and a 4-byte request with a 4-byte reply, get different
    // keys.
    key.append(char(request.size())).append(request).append(reply);
    if (const auto it = described.constFind(key); it != described.cend())
        return *it;
    // At 256 entries the whole cache is emptied rather than the oldest dropped, which bounds
    // memory at the cost of describing the next pairs again.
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
    // A NoReply exchange shows a translated note; a lone frame leaves the reply column empty.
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
    // Passing an empty reply decodes the request alone.
    QString meaning = describedExchange(request.bytes, replied ? exchange.reply.bytes : QByteArray());
    // When the describer has nothing to say, the function code in hex is shown instead.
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
    // Columns: time, station, request hex, reply, response time rounded to whole milliseconds
    // (empty unless answered), then meaning.
    line += QLatin1Char('\t') + QString::number(exchange.station()) + QLatin1Char('\t') + heardBytes(exchange.request.bytes)
            + QLatin1Char('\t') + heardReply(exchange) + QLatin1Char('\t') + (answered ? QString::number(std::lround(exchange.responseMs())) : QString())
            + QLatin1Char('\t') + heardMeaning(exchange);
    return line;
}

namespace {

// The request's own fields, by its function's layout: where it starts, how
// many registers (or coils), and the values it carries or its reply brought.
struct RequestFields
{
    std::optional<int> function;
    std::optional<int> start;
    std::optional<int> count;
    std::optional<QList<quint16>> values;
    std::optional<int> exception;
};

QList<quint16> wordsOf(const QByteArray &bytes, qsizetype at, qsizetype count)
{
    QList<quint16> words;
    // Stops at the end of the bytes, so a short frame yields fewer words than asked for.
    for (qsizetype i = 0; i < count && at + 2 * i + 1 < bytes.size(); ++i)
        words.append(wordAt(bytes, at + 2 * i));
    return words;
}

RequestFields requestFields(const HeardExchange &exchange)
{
    RequestFields fields;
    const QByteArray &request = exchange.request.bytes;
    if (request.size() < 4)
        return fields;
    const int function = quint8(request[1]);
    fields.function = function;
    // The function is still reported for a lone or spoilt request; nothing past it is.
    if (exchange.kind == HeardExchange::Lone || !exchange.request.valid)
        return fields;
    // A reply that came whole and is surely this request's.
    const bool replied = exchange.kind == HeardExchange::Answered && exchange.reply.valid && !exchange.inDoubt;
    const QByteArray &reply = exchange.reply.bytes;
    // An exception code is taken from byte 2 only of a reply that is surely this request's.
    if (replied && reply.size() >= 5 && (quint8(reply[1]) & 0x80))
        fields.exception = quint8(reply[2]);
    // Start and count sit at bytes 2-5, so a request shorter than 8 bytes yields only function and
    // exception.
    if (request.size() < 8)
        return fields;
    fields.start = wordAt(request, 2);
    switch (function) {
    case 3:
    case 4:
        fields.count = wordAt(request, 4);
        // Read values come from the reply after station, function and byte count; reading 2
        // registers needs a reply of at least 9 bytes.
        if (replied && !fields.exception && reply.size() >= 5 + 2 * *fields.count)
            fields.values = wordsOf(reply, 3, *fields.count);
        break;
    case 6:
        fields.count = 1;
        // A single write carries its value in the request, so it is known even with no reply.
        fields.values = QList<quint16>{wordAt(request, 4)};
        break;
    case 16:
        fields.count = wordAt(request, 4);
        // A multiple write's values follow its byte count at byte 7; the request must hold 9 + 2 ×
        // count bytes for all of them.
        if (request.size() >= 9 + 2 * *fields.count)
            fields.values = wordsOf(request, 7, *fields.count);
        break;
    default:
        // For other functions the word at bytes 4-5 is reported as the count, whatever it holds
        // for that function.
        fields.count = wordAt(request, 4);
        break;
    }
    return fields;
}

QJsonValue orNull(const std::optional<int> &value)
{
    // A field never found becomes JSON null rather than being left out.
    return value ? QJsonValue(*value) : QJsonValue();
}

} // namespace

QJsonObject heardJson(const QString &time, const HeardExchange &exchange)
{
    const bool answered = exchange.kind == HeardExchange::Answered;
    const RequestFields fields = requestFields(exchange);
    QJsonValue values;
    if (fields.values) {
        QJsonArray array;
        for (quint16 value : *fields.values)
            array.append(value);
        values = array;
    }
    // These keys are written for every exchange, null where unknown, so the objects share one
    // shape.
    QJsonObject object{{QStringLiteral("time"), time},
                       {QStringLiteral("station"), exchange.station()},
                       {QStringLiteral("function"), orNull(fields.function)},
                       {QStringLiteral("start"), orNull(fields.start)},
                       {QStringLiteral("count"), orNull(fields.count)},
                       {QStringLiteral("values"), values},
                       {QStringLiteral("exception"), orNull(fields.exception)},
                       {QStringLiteral("request"), heardBytes(exchange.request.bytes)},
                       {QStringLiteral("request_crc_ok"), exchange.request.valid},
                       {QStringLiteral("doubt"), exchange.inDoubt},
                       {QStringLiteral("meaning"), heardMeaning(exchange)}};
    object.insert(QStringLiteral("reply"), answered ? QJsonValue(heardBytes(exchange.reply.bytes)) : QJsonValue());
    // Rounded to a tenth of a millisecond: 12.34 becomes 12.3.
    object.insert(QStringLiteral("response_ms"),
                  answered ? QJsonValue(std::round(exchange.responseMs() * 10) / 10) : QJsonValue());
    // reply_crc_ok appears only for answered exchanges and lone only for lone frames.
    if (answered)
        object.insert(QStringLiteral("reply_crc_ok"), exchange.reply.valid);
    if (exchange.kind == HeardExchange::Lone)
        object.insert(QStringLiteral("lone"), true);
    return object;
}
