#pragma once

#include "exchange.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>

#include <functional>

class Transaction;

// Every exchange on record: each request a program sends is appended, with
// its reply, to a plain UTF-8 text file of the day, one line per exchange:
//
//   time (ISO 8601, local, ms) TAB program TAB port TAB request bytes TAB
//   reply bytes or 无应答 TAB round trip in ms TAB what it meant
//
// Bytes are written as the monitor writes them: two upper-case hex digits,
// one space apart. Each line is flushed as it is written, so a crash of ours
// loses nothing. A folder that cannot be written never stops the tool: the
// log says so once (unavailable()) and goes on without writing.
class ExchangeLog : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    // What an exchange meant in words ("通道 7 上限值 = 37.5"); empty when
    // nothing is known of it.
    using Describe = std::function<QString(const QByteArray &request, const QByteArray &reply)>;

    // Files older than this are removed when a program starts.
    static constexpr int keepDays = 180;

    explicit ExchangeLog(const QString &program, QObject *parent = nullptr);
    ~ExchangeLog() override;

    // The log's folder: qv27/log under the user's data folder
    // (~/.local/share, or $XDG_DATA_HOME when set).
    static QString defaultFolder();
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const { return m_folder; }
    // The day's file: YYYY-MM-DD.log by the local date.
    QString fileFor(const QDate &date) const;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setDescribe(Describe describe) { m_describe = std::move(describe); }
    // The port text the exchanges go through (COM3, tcp://10.0.0.7:4001).
    void setPortText(const QString &portText) { m_portText = portText; }

    // Records every exchange the transaction finishes, and late replies.
    void attach(Transaction &transaction);
    // One exchange; a dropped request (never sent) is not recorded.
    void record(const ExchangeResult &result);

    // Removes the log files older than keepDays; returns how many.
    int removeOldFiles();

    // False once writing has failed; nothing more is written.
    bool isAvailable() const { return !m_failed; }

signals:
    // Writing failed: the message says where and why. Emitted once.
    void unavailable(const QString &message);

private:
    bool openFileFor(const QDate &date);
    bool fail(const QString &why);

    QString m_program;
    QString m_folder;
    QString m_portText;
    Clock m_clock;
    Describe m_describe;
    QFile m_file;
    QDate m_fileDate;
    bool m_failed = false;
};

// The log line for one exchange, without its line break.
QString exchangeLogLine(const QDateTime &time, const QString &program, const QString &portText,
                        const ExchangeResult &result, const QString &meaning);

// Appends the time as Qt::ISODateWithMs writes it ("2026-12-13T08:05:09.007").
void appendIsoTimeWithMs(QString &text, const QDateTime &time);
