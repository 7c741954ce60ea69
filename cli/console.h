#pragma once

#include <QByteArray>
#include <QString>

// Where qv27ctl's words go: results on standard output, errors and notes on
// standard error, and a progress line on standard error while it is a
// terminal (never into a file or a pipe, and not with --quiet).
class Console
{
public:
    explicit Console(bool quiet);

    void print(const QString &line);
    void write(const QByteArray &bytes);
    // One sentence about what went wrong, after "qv27ctl: ".
    void error(const QString &sentence);
    // Something done as asked that the person should check: a value the
    // controller takes but would not make sense. --quiet keeps it.
    void warning(const QString &sentence) { error(sentence); }
    // What was done, for the person at the terminal; --quiet silences it.
    void note(const QString &line);
    // Replaces the progress line.
    void progress(const QString &line);
    // A step of a long search: the progress line on a terminal; off one, a
    // note of its own, so that a log shows the search is going on.
    void milestone(const QString &line);
    void endProgress();
    // A line on standard error that was asked for (--stats): --quiet keeps it.
    void report(const QString &line) { toError(line); }

private:
    void toError(const QString &line);

    bool m_quiet = false;
    bool m_showProgress = false;
    qsizetype m_progressWidth = 0;
};
