#include "logcommand.h"

#include "exchangelog.h"

void LogCommand::start()
{
    const QStringList lines = readExchangeLog(ExchangeLog::defaultFolder(), m_options.logQuery);
    for (const QString &line : lines)
        m_console.print(line);
    done(ExitOk);
}
