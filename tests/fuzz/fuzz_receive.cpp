// Arbitrary byte streams, in arbitrary pieces, through the receive handler
// with the reply decoder connected, between requests of every reply kind.
//
// Input: byte 0 is the reply kind in force before any request (mod 16; 15
// is no kind at all), byte 1 holds the flags (bit 0: monitor log on; bits 1
// to 3: the locale). Then records, each led by one byte r:
//   0x00 .. 0x7F      a piece of r bytes arrives (fewer at the end)
//   0x80 .. 0x8F      a request goes out under kind r & 0x0F: station,
//                     function, register and count or value are the next
//                     six bytes, its CRC is added
//   0x90 .. 0x97      the log is switched: r & 1
//   0x98 .. 0x9F      pending events run: the wait of the request in force
//                     ends (a wait of 0 ms), a held one may leave
//   0xA0 .. 0xFF      a piece of r & 0x7F bytes arrives, except:
//   0xC7              a flood: the next byte b, the one after it c;
//                     (c + 1) x 128 copies of b arrive in one piece
// (the flood's byte is none of those libFuzzer likes to repeat, so that
// few inputs spend their time on floods)
//
// Whatever arrives, a frame is taken only for a request it fits, with a
// valid CRC, once: never for a request it does not answer.

#include "catalogue.h"
#include "crc.h"
#include "fieldstore.h"
#include "fuzzcheck.h"
#include "numberreading.h"
#include "replyfit.h"
#include "transaction.h"
#include "transport.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

const char *const locales[] = {"C", "en_US", "de_DE", "fr_FR", "ar_EG", "zh_CN", "he_IL", "fa_IR"};

// What each field may show after a reply: the decoder's texts must be ones
// the operator could send back unchanged.
void checkWrites(const FieldStore &fields)
{
    static const QSet<QString> known{"XSTIM", "addrbok", "TCnx", "blid", "EEPROMDATA", "high", "low", "wucai",
                                      "hightiam", "lowtiam", "ID1", "ID2", "ID3", "ID4", "ID5", "ID6", "ID7", "ID8"};
    for (auto it = fields.texts.begin(); it != fields.texts.end(); ++it) {
        const QString &name = it.key();
        const QString &text = it.value();
        FUZZ_CHECK(known.contains(name));
        if (name.startsWith(QLatin1String("ID"))) {
            FUZZ_CHECK(readHexByte(text).has_value());
        } else if (name == QLatin1String("blid")) {
            FUZZ_CHECK(text.size() <= 3 * 127);
        } else {
            const std::optional<double> value = readNumber(text);
            FUZZ_CHECK(value.has_value());
            FUZZ_CHECK(*value >= -32768 && *value <= 65535);
            if (name == QLatin1String("high") || name == QLatin1String("low") || name == QLatin1String("wucai"))
                FUZZ_CHECK(std::fabs(*value * 10 - std::nearbyint(*value * 10)) < 1e-6);
        }
    }
    for (auto it = fields.selections.begin(); it != fields.selections.end(); ++it) {
        FUZZ_CHECK(it.key() == QLatin1String("bt"));
        FUZZ_CHECK(it.value() >= 0 && it.value() <= 10);
    }
}

// A line that is always open and takes every request; what comes back is
// fed to the receive handler by the harness. It has no baud rate, as a
// gateway has none: no silence to keep, so a request leaves as soon as the
// harness lets the event loop run.
class OpenLine : public Transport
{
public:
    bool open(const QString &, const QString &) override { return true; }
    bool setPortOpen(bool) override { return true; }
    bool portOpen() const override { return true; }
    bool output(const QByteArray &) override { return true; }
    QByteArray input() override { return {}; }
    qint32 baudRate() const override { return 0; }
    QString errorDescription() const override { return {}; }
};

// What became of each request: its end, and a late reply after it.
struct Outcomes
{
    QHash<quint64, ExchangeResult::Status> ended;
    QSet<quint64> late;

    void check(const ExchangeResult &result)
    {
        if (result.replied()) {
            FUZZ_CHECK(CheckCRC(result.reply, qint16(result.reply.size())));
            FUZZ_CHECK(checkReplyFit(result.request, result.reply).fits);
        }
    }
    void finished(const ExchangeResult &result)
    {
        FUZZ_CHECK(!ended.contains(result.id));
        ended.insert(result.id, result.status);
        check(result);
    }
    void lateReply(const ExchangeResult &result)
    {
        // Only a request met by silence gets a late reply, and one at most.
        FUZZ_CHECK(ended.value(result.id, ExchangeResult::Answered) == ExchangeResult::NoReply);
        FUZZ_CHECK(!late.contains(result.id));
        late.insert(result.id);
        FUZZ_CHECK(result.replied());
        check(result);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    makeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    constexpr uint8_t floodRecord = 0xC7;
    const auto kindOf = [](uint8_t byte) { return ReplyKind(byte % 16); };
    QLocale::setDefault(QLocale(QLatin1String(locales[(data[1] >> 1) % std::size(locales)])));

    OpenLine port;
    Transaction tx(port);
    FieldStore fields;
    Catalogue catalogue(tx, fields);
    tx.setReplyKind(kindOf(data[0]));
    tx.setLogEnabled(data[1] & 1);
    bool everLogged = tx.logEnabled();
    int accepted = 0;
    Outcomes outcomes;
    QObject::connect(&tx, &Transaction::frameAccepted, [&] { ++accepted; });
    QObject::connect(&tx, &Transaction::replyAccepted, [](const QByteArray &frame, ReplyKind) {
        FUZZ_CHECK(CheckCRC(frame, qint16(frame.size())));
    });
    QObject::connect(&tx, &Transaction::finished, [&](const ExchangeResult &r) { outcomes.finished(r); });
    QObject::connect(&tx, &Transaction::lateReply, [&](const ExchangeResult &r) { outcomes.lateReply(r); });

    size_t at = 2;
    while (at < size) {
        const uint8_t record = data[at++];
        QByteArray piece;
        if (record < 0x80 || (record >= 0xA0 && record != floodRecord)) {
            const size_t n = std::min<size_t>(record & 0x7F, size - at);
            piece = QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(n));
            at += n;
        } else if (record < 0x90) {
            if (size - at < 6)
                break;
            Exchange request;
            request.frame = QByteArray(reinterpret_cast<const char *>(data + at), 6) + QByteArray(2, '\0');
            request.kind = kindOf(record);
            request.waitMs = 0;
            request.addWireTime = false;
            at += 6;
            tx.submit(request);
            continue;
        } else if (record < 0x98) {
            tx.setLogEnabled(record & 1);
            everLogged = everLogged || tx.logEnabled();
            continue;
        } else if (record < 0xA0) {
            QCoreApplication::processEvents();
            continue;
        } else {
            if (size - at < 2)
                break;
            piece = QByteArray(qsizetype(data[at + 1] + 1) * 128, char(data[at]));
            at += 2;
        }

        const qsizetype sizeBefore = tx.rxBuffer().size();
        tx.receive(piece);

        // The bytes are kept in arrival order up to the cap, the rest dropped.
        const QByteArray &buffer = tx.rxBuffer();
        const qsizetype taken = buffer.size() - sizeBefore;
        FUZZ_CHECK(taken == qMin(piece.size(), Transaction::maxBufferedBytes - sizeBefore));
        FUZZ_CHECK(QByteArrayView(buffer).sliced(sizeBefore) == QByteArrayView(piece).first(taken));
        FUZZ_CHECK(tx.monitorText().size() <= Transaction::maxMonitorChars);
        FUZZ_CHECK(everLogged || tx.monitorText().isEmpty());
        FUZZ_CHECK(!tx.replyDone() || accepted > 0);
    }
    // Nothing is accepted without a request that it fits: with none sent,
    // nothing at all.
    FUZZ_CHECK(!outcomes.ended.isEmpty() || accepted == 0);
    tx.abandon();
    checkWrites(fields);
    return 0;
}
