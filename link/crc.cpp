#include "crc.h"

quint16 crc16(const QByteArray &Data, qint16 Nums)
{
    const qsizetype n = qMin<qsizetype>(Nums, Data.size());
    quint32 value = 0xFFFF;
    for (qsizetype i = 0; i < n; ++i) {
        value ^= quint8(Data[i]);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
    }
    return quint16(value);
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
