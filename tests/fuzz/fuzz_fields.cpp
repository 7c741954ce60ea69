// Arbitrary texts in every field and arbitrary picks in every list, then a
// press of every request button with the port closed: nothing goes out, but
// every builder and value reader runs to the end and SendFrame seals the
// frame. The same texts go to the port connection's readers.
//
// Input: byte 0 picks the locale; byte 1 bit 0 reads the texts as UTF-16
// (any QChar, surrogates and full-width digits included) instead of UTF-8;
// bytes 2 to 5 and 6 to 9 are the picked items of T_ch and bt (little-endian
// int32, negative for none). The rest is texts, each ended by a backslash
// and one other byte (a doubled backslash stands for itself), given in turn
// to the fields below; fields left over keep the texts the window starts with.

#include "catalogue.h"
#include "fieldstore.h"
#include "fuzzcheck.h"
#include "numberreading.h"
#include "portname.h"
#include "requestbuilder.h"
#include "requesttable.h"
#include "serialport.h"
#include "transaction.h"

#include <QLocale>
#include <QSerialPortInfo>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const char *const locales[] = {"C", "en_US", "de_DE", "fr_FR", "ar_EG", "zh_CN", "hi_IN", "fa_IR", "de_CH", "he_IL"};

const char *const fieldNames[] = {"localAddr", "addrbok", "TCnx", "XSTIM", "T_ch", "high", "low", "wucai",
                                  "hightiam", "lowtiam", "idmun", "blidn", "EEPROMDATA", "ID1", "ID2", "ID3",
                                  "ID4", "ID5", "ID6", "ID7", "ID8", "bt"};

qint32 int32At(const uint8_t *bytes)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[i];
    return qint32(value);
}

QString textOf(const std::string &bytes, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
    std::memcpy(text.data(), bytes.data(), size_t(text.size()) * 2);
    return text;
}

quint16 wordAt(const QByteArray &frame, qsizetype at)
{
    return quint16(quint8(frame[at]) << 8 | quint8(frame[at + 1]));
}

// The number in a field as the locale reads it, scaled and rounded, when it
// lies in low .. high. The reading itself has its own tests; this checks
// what the builder makes of it.
std::optional<qint64> localeValue(const QString &text, double scale, double low, double high)
{
    const std::optional<double> value = readNumber(text);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value * scale);
    if (!(rounded >= low && rounded <= high))
        return std::nullopt;
    return qint64(rounded);
}

// A frame the builder made: its shape, station and written value.
void checkFrame(const Request &request, const QByteArray &frame, const FieldStore &fields)
{
    const bool block = request.function == 16;
    const qsizetype count = block ? (frame.size() - 9) / 2 : 1;
    FUZZ_CHECK(frame.size() == (block ? 9 + 2 * count : 8));
    FUZZ_CHECK(quint8(frame[1]) == request.function);
    if (block) {
        FUZZ_CHECK(wordAt(frame, 4) == count);
        FUZZ_CHECK(quint8(frame[6]) == 2 * count);
    }
    const auto station = localeValue(fields.text(QStringLiteral("localAddr")), 1, 0, 255);
    FUZZ_CHECK(station && quint8(frame[0]) == *station);

    const Value &value = request.value;
    if (!value.field || value.kind == Value::IndexOf)
        return;
    double scale = 1, low = 0, high = 65535;
    switch (value.kind) {
    case Value::ByteOf: high = 255; break;
    case Value::TenthsOf: scale = 10; low = -32768; high = 32767; break;
    case Value::WordOf: low = -32768; high = 32767; break;
    default: break;
    }
    // Delays and corrections take what their groups' captions document.
    const QLatin1String field(value.field);
    if (field == QLatin1String("hightiam") || field == QLatin1String("lowtiam")) {
        low = 1;
        high = 255;
    } else if (field == QLatin1String("wucai")) {
        low = -128;
        high = 127;
    }
    const auto expected = localeValue(fields.text(QString::fromLatin1(value.field)), scale, low, high);
    FUZZ_CHECK(expected.has_value());
    const qsizetype first = block ? 7 : 4;
    for (qsizetype i = 0; i < count; ++i)
        FUZZ_CHECK(wordAt(frame, first + 2 * i) == quint16(*expected & 0xFFFF));
}

void checkRefusal(const Request &request, const QString &refusal)
{
    FUZZ_CHECK(!refusal.isEmpty());
    if (refusal == selectionMessage())
        return;
    const QString caption = QString::fromUtf8(request.group);
    FUZZ_CHECK(refusal.startsWith(caption + QStringLiteral("：")) || refusal.startsWith(QStringLiteral("站地址："))
               || refusal.startsWith(QStringLiteral("读取探头ID号：ID")));
}

void portTexts(SerialPort &port, const QString &text)
{
    // The ports present are listed once: listing them walks the system's
    // device tree, which would take most of every run.
    static const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    const PortChoice choice = choosePort(text, ports);
    const double number = leadingNumber(text);
    const std::optional<qint16> portNo = portNumber(number);
    if (portNo)
        port.setCommPort(*portNo);
    portNumber(choice.number);
    port.setPortName(text);
    const qint32 baudBefore = port.baudRate();
    if (port.setSettings(text + QStringLiteral(",n,8,1")))
        FUZZ_CHECK(port.baudRate() > 0);
    else
        FUZZ_CHECK(port.baudRate() == baudBefore && !port.errorDescription().isEmpty());
    port.setSettings(text);
    FUZZ_CHECK(!port.portOpen());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    makeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 10)
        return 0;
    QLocale::setDefault(QLocale(QLatin1String(locales[data[0] % std::size(locales)])));
    const bool utf16 = data[1] & 1;

    FieldStore fields = FieldStore::window();
    fields.selections[QStringLiteral("T_ch")] = int32At(data + 2);
    fields.selections[QStringLiteral("bt")] = int32At(data + 6);

    SerialPort port;
    FuzzedDataProvider texts(data + 10, size - 10);
    for (const char *name : fieldNames) {
        if (texts.remaining_bytes() == 0)
            break;
        const QString text = textOf(texts.ConsumeRandomLengthString(), utf16);
        fields.texts[QString::fromLatin1(name)] = text;
        portTexts(port, text);
    }

    Transaction tx(port);
    Catalogue catalogue(tx, fields);
    constexpr ReplyKind before = ReplyKind(15);
    for (const Request &request : requestTable()) {
        const BuiltRequest built = buildRequest(request, fields);
        if (built.ok())
            checkFrame(request, built.frame, fields);
        else
            checkRefusal(request, built.refusal);

        tx.setReplyKind(before);
        const qsizetype messages = fields.messages.size();
        const QString monitorBefore = tx.monitorText();
        FUZZ_CHECK(catalogue.press(QString::fromLatin1(request.button)));
        if (built.ok()) {
            FUZZ_CHECK(fields.messages.size() == messages);
            FUZZ_CHECK(tx.replyKind() == request.replyKind);
        } else {
            FUZZ_CHECK(fields.messages.size() == messages + 1 && fields.messages.last() == built.refusal);
            FUZZ_CHECK(tx.replyKind() == before);
        }
        // The port is never open: a request built says in the monitor that
        // it was not sent; a refused one leaves the monitor as it was.
        FUZZ_CHECK(tx.monitorText() == (built.ok() ? QStringLiteral("串口未打开，请求未发送\r\n") : monitorBefore));
        FUZZ_CHECK(tx.rxBuffer().isEmpty());
    }
    return 0;
}
