#pragma once

#include <QFile>
#include <QString>

#include "busframer.h"

// Every frame heard, with its time and its direction, in a pcapng file of
// link type 147 (DLT_USER0): Wireshark and tshark decode it as Modbus RTU
// once told that user DLT 0 is mbrtu (tshark -o
// 'uat:user_dlts:"User 0 (DLT=147)","mbrtu","0","","0",""').
//
// A classic pcap record has no room for a direction, and no link type of
// Modbus RTU carries one; pcapng keeps link type 147 and gives each frame
// the flags of its direction (a request outbound, from the master; a reply
// inbound) and a comment, "request" or "reply", which Wireshark shows. A
// frame the listener could not place has neither. Wireshark's Modbus RTU
// dissector itself does not read them: it still cannot tell a function 6
// request from its echo.
class PcapWriter
{
public:
    static constexpr quint16 linkType = 147;

    bool open(const QString &path, QString *error);
    // `wallUsecs`: microseconds since the epoch.
    bool write(const QByteArray &frame, qint64 wallUsecs, FrameRole role = FrameRole::Unknown);
    void close() { m_file.close(); }
    QString errorString() const { return m_file.errorString(); }

private:
    bool writeAll(const QByteArray &bytes);

    QFile m_file;
};
