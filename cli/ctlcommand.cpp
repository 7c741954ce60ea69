#include "ctlcommand.h"

#include "backup.h"
#include "exchangelog.h"
#include "exchangemeaning.h"
#include "settingtable.h"

#include <QCoreApplication>
#include <QTimer>

CtlCommand::CtlCommand(const CtlOptions &options, Console &console, QObject *parent)
    : QObject(parent), m_options(options), m_console(console)
{
}

CtlCommand::~CtlCommand() = default;

bool CtlCommand::openLine()
{
    if (m_session.open(m_options.port, m_options.baud)) {
        // No monitor box to show the lines in.
        m_session.transaction().setLogEnabled(false);
        if (!m_options.noLog)
            startExchangeLog();
        return true;
    }
    m_console.error(tr("cannot open port %1: %2").arg(m_options.port, m_session.error()));
    return false;
}

void CtlCommand::startExchangeLog()
{
    if (m_log)
        return;
    m_log = std::make_unique<ExchangeLog>(QStringLiteral("qv27ctl"));
    m_log->removeOldFiles();
    m_log->setPortText(m_options.port.trimmed());
    m_log->setDescribe(describeExchange);
    m_log->attach(m_session.transaction());
    // Said once; the command goes on without a log.
    connect(m_log.get(), &ExchangeLog::unavailable, this, [this](const QString &message) { m_console.error(message); });
}

LineTiming CtlCommand::timing(int retries, int marginMs) const
{
    if (m_options.timeoutMs > 0)
        return LineTiming::fixed(m_options.timeoutMs, retries);
    return LineTiming::forPort(m_session.isNetwork(), retries, marginMs);
}

QString CtlCommand::place(int station) const
{
    return tr("station %1 on %2").arg(station).arg(m_session.portText());
}

QString CtlCommand::stopSentence(int station, LineStop stop, quint16 reg) const
{
    switch (stop) {
    case LineStop::None:
        break;
    case LineStop::Silent:
        return tr("%1 did not answer about %2 after %3 tries")
            .arg(place(station), registerName(reg))
            .arg(timing().retries + 1);
    case LineStop::Lost:
        return tr("port %1 was lost while %2 was asked about %3: %4")
            .arg(m_session.portText(), tr("station %1").arg(station), registerName(reg), m_session.error());
    case LineStop::Cancelled:
        return tr("cancelled; %1 was left as shown").arg(place(station));
    }
    return {};
}

void CtlCommand::done(int exitCode)
{
    m_console.endProgress();
    QTimer::singleShot(0, this, [this, exitCode] { emit finished(exitCode); });
}

QString registerName(quint16 reg)
{
    const SettingAt at = settingAt(reg);
    if (!at.isValid())
        return QCoreApplication::translate("CtlCommand", "register %1").arg(reg);
    return QCoreApplication::translate("CtlCommand", "%1 (register %2)").arg(settingLabel(at)).arg(reg);
}
