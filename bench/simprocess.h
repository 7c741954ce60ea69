#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

// The qv27-sim program in a child process, so that its work is not counted
// in this process's CPU time nor seen by a profiler. Its log goes to a file:
// a pipe would wake this process on every line.
class SimProcess
{
public:
    explicit SimProcess(const QStringList &arguments);
    ~SimProcess();

    bool isValid() const { return !m_path.isEmpty(); }
    QString errorString() const { return m_error; }
    QString slavePath() const { return m_path; }

private:
    QTemporaryFile m_log;
    QProcess m_process;
    QString m_path;
    QString m_error;
};
