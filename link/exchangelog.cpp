#include "exchangelog.h"

#include "transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// A tab or line break inside a field would break the line into others.
QString field(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

QString exchangeLogLine(const QDateTime &time, const QString &program, const QString &portText,
                        const ExchangeResult &result, const QString &meaning)
{
    const bool replied = result.status == ExchangeResult::Answered || result.status == ExchangeResult::Exception;
    const QStringList fields{
        time.toString(Qt::ISODateWithMs),
        field(program),
        field(portText),
        hexBytes(result.request),
        replied ? hexBytes(result.reply) : QStringLiteral("无应答"),
        QString::number(replied ? result.elapsedMs : result.waitMs),
        field(meaning),
    };
    return fields.join(QLatin1Char('\t'));
}

ExchangeLog::ExchangeLog(const QString &program, QObject *parent)
    : QObject(parent), m_program(program), m_folder(defaultFolder()),
      m_clock([] { return QDateTime::currentDateTime(); })
{
}

ExchangeLog::~ExchangeLog() = default;

QString ExchangeLog::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qv27/log");
}

QString ExchangeLog::fileFor(const QDate &date) const
{
    return m_folder + QLatin1Char('/') + date.toString(Qt::ISODate) + QStringLiteral(".log");
}

void ExchangeLog::attach(Transaction &transaction)
{
    connect(&transaction, &Transaction::finished, this, &ExchangeLog::record);
    connect(&transaction, &Transaction::lateReply, this, &ExchangeLog::record);
}

bool ExchangeLog::fail(const QString &why)
{
    if (m_failed)
        return false;
    m_failed = true;
    m_file.close();
    emit unavailable(QStringLiteral("无法写入通信记录（%1）：%2。本次运行不再记录。").arg(m_folder, why));
    return false;
}

bool ExchangeLog::openFileFor(const QDate &date)
{
    if (m_file.isOpen() && m_fileDate == date)
        return true;
    m_file.close();
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("无法创建文件夹"));
    m_file.setFileName(fileFor(date));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return fail(m_file.errorString());
    m_fileDate = date;
    return true;
}

void ExchangeLog::record(const ExchangeResult &result)
{
    if (m_failed || result.status == ExchangeResult::Dropped)
        return;
    const QDateTime now = m_clock();
    if (!openFileFor(now.date()))
        return;
    const bool replied = result.status == ExchangeResult::Answered || result.status == ExchangeResult::Exception;
    const QString meaning = m_describe ? m_describe(result.request, replied ? result.reply : QByteArray()) : QString();
    const QByteArray line = exchangeLogLine(now, m_program, m_portText, result, meaning).toUtf8() + '\n';
    // Flushed line by line: what was sent is on record even if we crash.
    if (m_file.write(line) != line.size() || !m_file.flush())
        fail(m_file.errorString());
}

int ExchangeLog::removeOldFiles()
{
    const QDate today = m_clock().date();
    QDir dir(m_folder);
    int removed = 0;
    const QStringList names = dir.entryList({QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9].log")}, QDir::Files);
    for (const QString &name : names) {
        const QDate date = QDate::fromString(name.left(10), Qt::ISODate);
        if (date.isValid() && date.daysTo(today) > keepDays && dir.remove(name))
            ++removed;
    }
    return removed;
}
