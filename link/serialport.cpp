#include "serialport.h"

#include "portname.h"

#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {

// A text as a description quotes it: cut short when long, so that a message
// box showing it stays readable.
QString quoted(const QString &text, qsizetype longest = 24)
{
    return text.size() <= longest ? text : text.left(longest) + QStringLiteral("…");
}

// Long enough for the paths under /dev/serial/by-id.
constexpr qsizetype longestPath = 80;

// QSerialPort reports a device this user may not open (EACCES) and one that
// another program holds (its lock file, or EBUSY) both as PermissionError;
// only the first has a fix the operator can make.
bool accessDenied(const QString &device)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0 && errno == EACCES;
#else
    Q_UNUSED(device);
    return false;
#endif
}

// The group whose members may read and write the device: dialout on Debian
// and Ubuntu, uucp on Arch. Where the group may not, or is root's, dialout is
// still the usual answer for a serial port.
QString deviceGroup(const QString &device)
{
    const QFileInfo info(device);
    constexpr QFile::Permissions groupAccess = QFile::ReadGroup | QFile::WriteGroup;
    if ((info.permissions() & groupAccess) == groupAccess && info.groupId() != 0 && !info.group().isEmpty())
        return info.group();
    return QStringLiteral("dialout");
}

} // namespace

SerialPort::SerialPort(QObject *parent) : Transport(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::received);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::handleError);
}

SerialPort::~SerialPort()
{
    // Closing here keeps QSerialPort from reporting errors into a half-destroyed object.
    m_port.blockSignals(true);
    m_port.close();
}

bool SerialPort::fail(const QString &description)
{
    m_error = description;
    return false;
}

bool SerialPort::setCommPort(qint16 number)
{
    if (m_port.isOpen())
        return fail(tr("串口打开时不能更换串口号"));
    if (number < 1)
        return fail(tr("串口号 %1 无效：须为 1 或更大").arg(number));
    m_portName = commPortDevice(number);
    m_port.setPortName(m_portName);
    return true;
}

bool SerialPort::setPortName(const QString &name)
{
    if (m_port.isOpen())
        return fail(tr("串口打开时不能更换串口"));
    if (name.trimmed().isEmpty())
        return fail(tr("串口名为空"));
    m_portName = name;
    m_port.setPortName(name);
    return true;
}

QString SerialPort::portName() const
{
    return m_portName;
}

bool SerialPort::setSettings(const QString &settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    if (parts.size() != 4)
        return fail(tr("串口设置“%1”无效：应为 波特率,校验,数据位,停止位").arg(quoted(settings)));

    const QString baudText = parts[0].trimmed();
    bool allDigits = !baudText.isEmpty();
    for (QChar c : baudText)
        allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    bool ok = false;
    const qint32 baud = baudText.toInt(&ok);
    if (!allDigits || !ok || baud <= 0)
        return fail(tr("波特率“%1”无效：须为正整数").arg(quoted(parts[0])));

    QSerialPort::Parity parity;
    const QString parityText = parts[1].trimmed().toLower();
    if (parityText == QLatin1String("n"))
        parity = QSerialPort::NoParity;
    else if (parityText == QLatin1String("e"))
        parity = QSerialPort::EvenParity;
    else if (parityText == QLatin1String("o"))
        parity = QSerialPort::OddParity;
    else if (parityText == QLatin1String("m"))
        parity = QSerialPort::MarkParity;
    else if (parityText == QLatin1String("s"))
        parity = QSerialPort::SpaceParity;
    else
        return fail(tr("校验方式“%1”无效：须为 n、e、o、m 或 s").arg(quoted(parts[1])));

    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return fail(tr("数据位“%1”无效：须为 5 到 8").arg(quoted(parts[2])));

    QSerialPort::StopBits stopBits;
    const QString stopText = parts[3].trimmed();
    if (stopText == QLatin1String("1"))
        stopBits = QSerialPort::OneStop;
    else if (stopText == QLatin1String("1.5"))
        stopBits = QSerialPort::OneAndHalfStop;
    else if (stopText == QLatin1String("2"))
        stopBits = QSerialPort::TwoStop;
    else
        return fail(tr("停止位“%1”无效：须为 1、1.5 或 2").arg(quoted(parts[3])));

    m_baudRate = baud;
    m_parity = parity;
    m_dataBits = QSerialPort::DataBits(dataBits);
    m_stopBits = stopBits;
    return true;
}

bool SerialPort::open(const QString &portText, const QString &baudText)
{
    const PortChoice choice = choosePort(portText);
    if (choice.byName()) {
        if (!setPortName(choice.name))
            return false;
    } else {
        const auto number = portNumber(choice.number);
        if (!number)
            return fail(tr("串口号超出范围：须为 1 到 32767"));
        if (!setCommPort(*number))
            return false;
    }
    return setSettings(baudText + QStringLiteral(",n,8,1")) && setPortOpen(true);
}

bool SerialPort::setPortOpen(bool open)
{
    if (!open) {
        if (m_port.isOpen())
            m_port.close();
        return true;
    }
    if (m_port.isOpen())
        return fail(tr("串口已经打开"));
    if (m_port.portName().isEmpty())
        return fail(tr("未选择串口"));

    m_port.setBaudRate(m_baudRate);
    m_port.setParity(m_parity);
    m_port.setDataBits(m_dataBits);
    m_port.setStopBits(m_stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_port.error();
        const QString systemText = m_port.errorString();
        m_port.clearError();
        if (error == QSerialPort::UnsupportedOperationError)
            return fail(tr("串口不支持波特率 %1 或所选设置（%2）").arg(m_baudRate).arg(systemText));
        if (error == QSerialPort::DeviceNotFoundError) {
            // The port list's text need not be the path (ttyUSB0, COM3): say
            // which device was looked for.
            const QString words = tr("串口不存在：%1").arg(quoted(m_portName, longestPath));
            return fail(systemText.isEmpty() ? words : tr("%1（%2）").arg(words, systemText));
        }
        if (error == QSerialPort::PermissionError) {
            // A bare name (ttyUSB0) is a device in /dev, as QSerialPort takes it.
            const QString device = m_portName.startsWith(QLatin1Char('/')) ? m_portName
                                                                          : QStringLiteral("/dev/") + m_portName;
            if (accessDenied(device))
                return fail(describeAccessDenied(quoted(device, longestPath), deviceGroup(device)));
            // This user may open it: another program holds it (its lock file,
            // or EBUSY), which the system's "Permission denied" would not say.
            return fail(tr("串口被其他程序占用或无权访问：%1 正由另一个程序使用，请先在那里关闭它")
                            .arg(quoted(device, longestPath)));
        }
        return fail(describeSerialError(error, systemText));
    }
    // Settings applied before open() can be refused silently by some drivers;
    // read back what the line really runs at.
    if (m_port.baudRate() != m_baudRate && !m_port.setBaudRate(m_baudRate)) {
        const QString systemText = m_port.errorString();
        m_port.clearError();
        m_port.close();
        return fail(tr("串口不支持波特率 %1（%2）").arg(m_baudRate).arg(systemText));
    }
    m_port.clear();
    return true;
}

bool SerialPort::portOpen() const
{
    return m_port.isOpen();
}

bool SerialPort::output(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return fail(tr("串口未打开"));
    if (!writeAll(m_port, bytes))
        return m_port.isOpen() ? fail(describeSerialError(QSerialPort::WriteError, m_port.errorString()))
                               : false;
    // Hand the bytes to the driver now instead of on the next event-loop pass:
    // the reply wait starts at once. QSerialPort closes a write only on the
    // next flush or write notification after the bytes have left (bytesWritten,
    // and it stops watching for room to write); the second flush does that
    // here, so the wait does not spend a pass of the event loop on it while
    // the reply is on its way.
    m_port.flush();
    if (m_port.isOpen())
        m_port.flush();
    return m_port.isOpen();
}

QByteArray SerialPort::input()
{
    return readAll(m_port);
}

void SerialPort::handleError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || !m_port.isOpen())
        return;
    // Only a resource error means the device is gone; a write error on a
    // vanished device arrives as one too on most drivers, but not all.
    if (error != QSerialPort::ResourceError && error != QSerialPort::WriteError && error != QSerialPort::ReadError)
        return;
    // The system's text at a hang-up is a stale errno (EAGAIN, "Resource
    // temporarily unavailable", left by an earlier non-blocking call), not
    // the cause; the words alone say what happened.
    const QString description = describeSerialError(QSerialPort::ResourceError, QString());
    m_port.blockSignals(true);
    m_port.clearError();
    m_port.close();
    m_port.blockSignals(false);
    m_error = description;
    emit lost(description);
}

QString describeSerialError(QSerialPort::SerialPortError error, const QString &systemText)
{
    QString words;
    switch (error) {
    case QSerialPort::DeviceNotFoundError: words = SerialPort::tr("串口不存在"); break;
    case QSerialPort::PermissionError: words = SerialPort::tr("串口被其他程序占用或无权访问"); break;
    case QSerialPort::OpenError: words = SerialPort::tr("串口已被打开"); break;
    case QSerialPort::WriteError: words = SerialPort::tr("向串口写入数据失败"); break;
    case QSerialPort::ReadError: words = SerialPort::tr("从串口读取数据失败"); break;
    case QSerialPort::ResourceError: words = SerialPort::tr("串口已断开（设备被拔出或对端已关闭）"); break;
    case QSerialPort::UnsupportedOperationError: words = SerialPort::tr("串口不支持该操作或设置"); break;
    case QSerialPort::TimeoutError: words = SerialPort::tr("串口操作超时"); break;
    case QSerialPort::NotOpenError: words = SerialPort::tr("串口未打开"); break;
    default: words = SerialPort::tr("串口出错"); break;
    }
    if (systemText.isEmpty())
        return words;
    return SerialPort::tr("%1（%2）").arg(words, systemText);
}

QString describeAccessDenied(const QString &device, const QString &group)
{
    return SerialPort::tr("无权访问串口 %1：请把用户加入 %2 组（sudo usermod -aG %2 $USER），然后重新登录")
        .arg(device, group);
}
