// Arbitrary byte streams, in arbitrary pieces, through the receive handler
// with the reply decoder connected, under every reply kind.
//
// Input: byte 0 is the reply kind in force (mod 16; 15 is no kind at all),
// byte 1 holds the flags (bit 0: monitor log on; bits 1 to 3: the locale).
// Then records, each led by one byte r:
//   0x00 .. 0x7F      a piece of r bytes arrives (fewer at the end)
//   0x80 .. 0x8F      a new request's kind takes force: r & 0x0F
//   0x90 .. 0x9F      the log is switched: r & 1
//   0xA0 .. 0xFF      a piece of r & 0x7F bytes arrives, except:
//   0xC7              a flood: the next byte b, the one after it c;
//                     (c + 1) x 128 copies of b arrive in one piece
// (the flood's byte is none of those libFuzzer likes to repeat, so that
// few inputs spend their time on floods)
// The port is never opened, so no send empties the buffer in between.

#include "catalogue.h"
#include "crc.h"
#include "fieldstore.h"
#include "fuzzcheck.h"
#include "numberreading.h"
#include "serialport.h"
#include "transaction.h"

#include <QLocale>
#include <QSet>

#include <array>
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

// CRC-16/MODBUS of its own, kept apart from the link's code.
quint16 crcUpdate(quint16 crc, const char *bytes, qsizetype size)
{
    static const auto table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 value = quint16(i);
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
            t[i] = value;
        }
        return t;
    }();
    for (qsizetype i = 0; i < size; ++i)
        crc = quint16((crc >> 8) ^ table[(crc ^ quint8(bytes[i])) & 0xFF]);
    return crc;
}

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

    SerialPort port;
    Transaction tx(port);
    FieldStore fields;
    Catalogue catalogue(tx, fields);
    tx.setReplyKind(kindOf(data[0]));
    tx.setLogEnabled(data[1] & 1);
    bool everLogged = tx.logEnabled();
    int accepted = 0;
    QObject::connect(&tx, &Transaction::frameAccepted, [&] { ++accepted; });
    quint16 crc = 0xFFFF; // over everything kept in the buffer

    size_t at = 2;
    while (at < size) {
        const uint8_t record = data[at++];
        QByteArray piece;
        if (record < 0x80 || (record >= 0xA0 && record != floodRecord)) {
            const size_t n = std::min<size_t>(record & 0x7F, size - at);
            piece = QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(n));
            at += n;
        } else if (record < 0x90) {
            tx.setReplyKind(kindOf(record));
            continue;
        } else if (record < 0xA0) {
            tx.setLogEnabled(record & 1);
            everLogged = everLogged || tx.logEnabled();
            continue;
        } else {
            if (size - at < 2)
                break;
            piece = QByteArray(qsizetype(data[at + 1] + 1) * 128, char(data[at]));
            at += 2;
        }

        const int acceptedBefore = accepted;
        const qsizetype sizeBefore = tx.rxBuffer().size();
        tx.receive(piece);

        // The bytes are kept in arrival order up to the cap, the rest dropped.
        const QByteArray &buffer = tx.rxBuffer();
        const qsizetype taken = buffer.size() - sizeBefore;
        FUZZ_CHECK(taken == qMin(piece.size(), Transaction::maxBufferedBytes - sizeBefore));
        FUZZ_CHECK(QByteArrayView(buffer).sliced(sizeBefore) == QByteArrayView(piece).first(taken));
        FUZZ_CHECK(tx.rxBytes() == buffer);
        FUZZ_CHECK(tx.monitorText().size() <= Transaction::maxMonitorChars);
        FUZZ_CHECK(everLogged || tx.monitorText().isEmpty());
        FUZZ_CHECK(tx.replyDone() == (accepted > 0));
        // A piece that leaves the whole buffer carrying its CRC is a reply,
        // accepted on the event that brought its last byte, and only then.
        crc = crcUpdate(crc, buffer.constData() + sizeBefore, taken);
        const bool whole = buffer.size() >= 3 && crc == 0;
        FUZZ_CHECK((accepted > acceptedBefore) == (taken > 0 && whole));
    }
    // And the link's own whole-buffer check agrees.
    const QByteArray &buffer = tx.rxBuffer();
    FUZZ_CHECK(CheckCRC(buffer, qint16(buffer.size())) == (buffer.size() >= 3 && crc == 0));
    checkWrites(fields);
    return 0;
}
