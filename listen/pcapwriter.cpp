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

// A block's options, each padded to 4 bytes, and their end.
void putOption(QByteArray &out, quint16 code, const QByteArray &value)
{
    put16(out, code);
    put16(out, quint16(value.size()));
    out += value;
    out.append((4 - value.size() % 4) % 4, '\0');
}

// A whole block: its type, its length before and after the body.
QByteArray block(quint32 type, const QByteArray &body)
{
    QByteArray out;
    const quint32 length = quint32(12 + body.size());
    put32(out, type);
    put32(out, length);
    out += body;
    put32(out, length);
    return out;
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
    // Section header: little-endian, as its byte-order magic tells a
    // reader; version 1.0; a section of unknown length.
    QByteArray section;
    put32(section, 0x1A2B3C4D);
    put16(section, 1);
    put16(section, 0);
    put32(section, 0xFFFFFFFF);
    put32(section, 0xFFFFFFFF);
    // One interface: link type 147, whole frames, times in microseconds
    // (the format's default resolution).
    QByteArray interface;
    put16(interface, linkType);
    put16(interface, 0);
    put32(interface, 65535);
    if (!writeAll(block(0x0A0D0D0A, section) + block(1, interface))) {
        *error = m_file.errorString();
        return false;
    }
    return true;
}

bool PcapWriter::write(const QByteArray &frame, qint64 wallUsecs, FrameRole role)
{
    QByteArray body;
    put32(body, 0); // the interface
    put32(body, quint32(quint64(wallUsecs) >> 32));
    put32(body, quint32(quint64(wallUsecs) & 0xFFFFFFFF));
    put32(body, quint32(frame.size()));
    put32(body, quint32(frame.size()));
    body += frame;
    body.append((4 - frame.size() % 4) % 4, '\0');
    if (role != FrameRole::Unknown) {
        // epb_flags, bits 0-1: 1 inbound, 2 outbound.
        QByteArray flags;
        put32(flags, role == FrameRole::Request ? 2 : 1);
        putOption(body, 2, flags);
        putOption(body, 1, role == FrameRole::Request ? QByteArrayLiteral("request") : QByteArrayLiteral("reply"));
        putOption(body, 0, {});
    }
    return writeAll(block(6, body));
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
