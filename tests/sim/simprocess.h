#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <csignal>

// qv27-sim in a child process, stopped the way a terminal stops it.
class SimProcess
{
public:
    explicit SimProcess(const QStringList &args)
    {
        m_process.start(QStringLiteral(QV27_SIM_PROGRAM), args);
        static const QRegularExpression served(QStringLiteral(" on (\\S+) "));
        while (!m_output.contains('\n') && m_process.waitForReadyRead(5000))
            m_output += m_process.readAllStandardOutput();
        m_path = served.match(QString::fromLocal8Bit(m_output)).captured(1);
    }
    ~SimProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString path() const { return m_path; }

    // Sends the signal; true when the program then ended by itself with 0.
    bool stop(int signal)
    {
        ::kill(pid_t(m_process.processId()), signal);
        const bool ended = m_process.waitForFinished(5000);
        m_output += m_process.readAllStandardOutput();
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    QString output() const { return QString::fromLocal8Bit(m_output); }

private:
    QProcess m_process;
    QByteArray m_output;
    QString m_path;
};
