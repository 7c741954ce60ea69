#pragma once

#include <QFile>
#include <QString>

#include "busframer.h"

// Every frame heard, with its time, in a pcap file of link type 147
// (DLT_USER0): Wireshark and tshark decode it as Modbus RTU once told that
// user DLT 0 is mbrtu (tshark -o 'uat:user_dlts:"User 0 (DLT=147)","mbrtu","0","","0",""').
class PcapWriter
{
public:
    static constexpr quint32 linkType = 147;

    bool open(const QString &path, QString *error);
    // `wallUsecs`: microseconds since the epoch.
    bool write(const QByteArray &frame, qint64 wallUsecs);
    void close() { m_file.close(); }
    QString errorString() const { return m_file.errorString(); }

private:
    bool writeAll(const QByteArray &bytes);

    QFile m_file;
};
