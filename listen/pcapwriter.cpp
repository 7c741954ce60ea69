#include "pcapwriter.h"

#include <QtEndian>

namespace {

// Little-endian, as the magic number below tells a reader.
void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

bool PcapWriter::open(const QString &path, QString *error)
{
    m_file.setFileName(path);
    // Each record goes out in one write of its own, so that a listener
    // stopped hard keeps what it heard, and a write that fails says why.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = m_file.errorString();
        return false;
    }
    QByteArray header;
    put32(header, 0xA1B2C3D4); // microsecond timestamps
    put16(header, 2);          // version 2.4
    put16(header, 4);
    put32(header, 0);          // times in UTC
    put32(header, 0);          // accuracy, unused
    put32(header, 65535);      // snapshot length
    put32(header, linkType);
    if (!writeAll(header)) {
        *error = m_file.errorString();
        return false;
    }
    return true;
}

bool PcapWriter::write(const QByteArray &frame, qint64 wallUsecs)
{
    QByteArray record;
    put32(record, quint32(wallUsecs / 1000000));
    put32(record, quint32(wallUsecs % 1000000));
    put32(record, quint32(frame.size()));
    put32(record, quint32(frame.size()));
    record += frame;
    return writeAll(record);
}

bool PcapWriter::writeAll(const QByteArray &bytes)
{
    // A write the system takes only part of is followed by one for the
    // rest, which then fails and says why (a full disk, a file too large).
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}
