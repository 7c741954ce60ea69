#include "crc.h"

#include <array>

namespace {

// The register after shifting each possible low byte through all eight
// bits, so that a byte costs one lookup instead of eight shifts.
constexpr std::array<quint16, 256> crcTable = [] {
    std::array<quint16, 256> table {};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned value = byte;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
        table[byte] = quint16(value);
    }
    return table;
}();

} // namespace

quint16 crc16Update(quint16 crc, const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        crc = quint16((crc >> 8) ^ crcTable[(crc ^ quint8(data[i])) & 0xFF]);
    return crc;
}

quint16 crc16(const QByteArray &Data, qint16 Nums)
{
    return crc16Update(0xFFFF, Data.constData(), qBound(qsizetype(0), qsizetype(Nums), Data.size()));
}

void GetCRC(const QByteArray &Data, qint16 Nums, quint8 &CRCL, quint8 &CRCH)
{
    const quint16 value = crc16(Data, Nums);
    CRCL = quint8(value & 0xFF);
    CRCH = quint8(value >> 8);
}

bool CheckCRC(const QByteArray &Data, qint16 Nums)
{
    if (Nums < 3 || Nums > Data.size())
        return false;
    quint8 crcl = 0, crch = 0;
    GetCRC(Data, qint16(Nums - 2), crcl, crch);
    return crcl == quint8(Data[Nums - 2]) && crch == quint8(Data[Nums - 1]);
}

void sealFrame(QByteArray &frame)
{
    const qsizetype n = frame.size();
    if (n < 2)
        return;
    quint8 crcl = 0, crch = 0;
    GetCRC(frame, qint16(qMin<qsizetype>(n - 2, 0x7FFF)), crcl, crch);
    frame[n - 2] = char(crcl);
    frame[n - 1] = char(crch);
}
