#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// pymodbus as a slave we did not write (pymodbus_slave.py), holding a
// factory controller's registers. Debian's pymodbus loads only under
// Debian's own Python, not the first python3 on the PATH.
namespace PymodbusSlave {

inline const QString python = QStringLiteral("/usr/bin/python3");

inline bool available()
{
    return QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import pymodbus.server, serial_asyncio")})
        == 0;
}

// Starts the slave on `where` (a serial device, or tcp:PORT for RTU frames
// over TCP) and waits until it says it is ready; returns what it printed.
inline QByteArray start(QProcess &slave, const QString &where)
{
    slave.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    slave.start(python, {QStringLiteral(QV27_PYMODBUS_SLAVE), where});
    QByteArray said;
    while (!said.contains("ready") && slave.waitForReadyRead(10000))
        said += slave.readAllStandardOutput();
    return said;
}

} // namespace PymodbusSlave
