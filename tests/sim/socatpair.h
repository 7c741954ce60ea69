#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// Two pseudo-terminals joined back to back by socat, as a null-modem cable
// between two programs: whatever is written to one end is read at the other.
class SocatPair
{
public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(); }

    SocatPair()
    {
        m_socat.setReadChannel(QProcess::StandardError);
        m_socat.start(QStringLiteral("socat"),
                      {QStringLiteral("-d"), QStringLiteral("-d"), endpoint(first()), endpoint(second())});
        // With -d -d socat says when both ends exist and it copies bytes.
        QByteArray said;
        while (!said.contains("starting data transfer loop") && m_socat.waitForReadyRead(5000))
            said += m_socat.readAllStandardError();
        m_ready = said.contains("starting data transfer loop");
    }
    ~SocatPair()
    {
        m_socat.terminate();
        m_socat.waitForFinished(5000);
    }

    bool isReady() const { return m_ready; }
    QString first() const { return m_dir.filePath(QStringLiteral("first")); }
    QString second() const { return m_dir.filePath(QStringLiteral("second")); }

private:
    static QString endpoint(const QString &link) { return QStringLiteral("pty,raw,echo=0,link=") + link; }

    QTemporaryDir m_dir;
    QProcess m_socat;
    bool m_ready = false;
};
