#include "exchangelog.h"

#include "exchangelogquery.h"
#include "monitortext.h"
#include "transaction.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Writes `value` as `width` decimal digits at `out`; returns the position after.
QChar *putDigits(QChar *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(u'0' + value % 10);
    return out + width;
}

// A tab or line break inside a field would break the line into others.
void appendField(QString &text, const QString &field)
{
    const qsizetype start = text.size();
    text.append(field);
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n')
            text[i] = QLatin1Char(' ');
    }
}

} // namespace

void appendIsoTimeWithMs(QString &text, const QDateTime &time)
{
    // What Qt::ISODateWithMs writes for a local time, digit by digit:
    // QDateTime::toString formats each field through a printf and cost more
    // than all the rest of a log line.
    const QDate date = time.date();
    const QTime clock = time.time();
    if (time.timeSpec() != Qt::LocalTime || !date.isValid() || !clock.isValid() || date.year() < 1000
        || date.year() > 9999) {
        text.append(time.toString(Qt::ISODateWithMs));
        return;
    }
    const qsizetype start = text.size();
    text.resize(start + 23);
    QChar *out = putDigits(text.data() + start, date.year(), 4);
    *out++ = QLatin1Char('-');
    out = putDigits(out, date.month(), 2);
    *out++ = QLatin1Char('-');
    out = putDigits(out, date.day(), 2);
    *out++ = QLatin1Char('T');
    out = putDigits(out, clock.hour(), 2);
    *out++ = QLatin1Char(':');
    out = putDigits(out, clock.minute(), 2);
    *out++ = QLatin1Char(':');
    out = putDigits(out, clock.second(), 2);
    *out++ = QLatin1Char('.');
    putDigits(out, clock.msec(), 3);
}

QString exchangeLogLine(const QDateTime &time, const QString &program, const QString &portText,
                        const ExchangeResult &result, const QString &meaning)
{
    QString line;
    line.reserve(64 + program.size() + portText.size() + 3 * (result.request.size() + result.reply.size())
                 + meaning.size());
    appendIsoTimeWithMs(line, time);
    line.append(QLatin1Char('\t'));
    appendField(line, program);
    line.append(QLatin1Char('\t'));
    appendField(line, portText);
    line.append(QLatin1Char('\t'));
    appendHexText(line, result.request);
    line.append(QLatin1Char('\t'));
    if (result.replied())
        appendHexText(line, result.reply);
    else
        line.append(ExchangeLog::tr("无应答"));
    line.append(QLatin1Char('\t'));
    line.append(QString::number(result.replied() ? result.elapsedMs : result.waitMs));
    line.append(QLatin1Char('\t'));
    appendField(line, meaning);
    return line;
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
    emit unavailable(tr("无法写入通信记录（%1）：%2。本次运行不再记录。").arg(m_folder, why));
    return false;
}

bool ExchangeLog::openFileFor(const QDate &date)
{
    if (m_file.isOpen() && m_fileDate == date)
        return true;
    m_file.close();
    if (!QDir().mkpath(m_folder))
        return fail(tr("无法创建文件夹"));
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
    const QString meaning = m_describe ? m_describe(result.request, result.replied() ? result.reply : QByteArray()) : QString();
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
    for (const ExchangeLogDay &day : exchangeLogDays(m_folder)) {
        if (day.date.isValid() && day.date.daysTo(today) > keepDays && dir.remove(day.fileName))
            ++removed;
    }
    return removed;
}
