#include "simprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

SimProcess::SimProcess(const QStringList &arguments)
{
    if (!m_log.open()) {
        m_error = m_log.errorString();
        return;
    }
    m_process.setStandardOutputFile(m_log.fileName());
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.start(QStringLiteral(QV27_SIM_PROGRAM), arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return;
    }
    // The first line names the port: "qv27-sim: station 1 on /dev/pts/4 (...)".
    static const QRegularExpression served(QStringLiteral(" on (\\S+) "));
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_log.seek(0);
        const QByteArray text = m_log.readAll();
        if (text.contains('\n')) {
            m_path = served.match(QString::fromLocal8Bit(text)).captured(1);
            break;
        }
        QThread::msleep(5);
    }
    if (m_path.isEmpty())
        m_error = QStringLiteral("qv27-sim did not name its port");
}

SimProcess::~SimProcess()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
