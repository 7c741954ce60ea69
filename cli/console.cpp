/*
 * Sends results to standard output, and errors, notes and one rewritable progress line to standard
 * error, flushing after every write so the two streams stay in order. The progress line is drawn
 * after a carriage return and its width is remembered, so every other write to standard error
 * first blanks it through endProgress. Quiet mode silences notes and progress.
 */
#include "console.h"

#include <cstdio>
#include <unistd.h>

// Progress is decided once, here: only without --quiet and only while standard error is a
// terminal.
Console::Console(bool quiet) : m_quiet(quiet), m_showProgress(!quiet && isatty(STDERR_FILENO))
{
}

void Console::print(const QString &line)
{
    write((line + QLatin1Char('\n')).toUtf8());
}

void Console::write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void Console::error(const QString &sentence)
{
    toError(QStringLiteral("qv27ctl: ") + sentence);
}

void Console::note(const QString &line)
{
    if (!m_quiet)
        toError(line);
}

void Console::progress(const QString &line)
{
    if (!m_showProgress)
        return;
    // Spaces over what is left of a longer line before.
    const QString padded = line.leftJustified(m_progressWidth);
    // Keeps the visible length, not the padded one: lines of 12, 4 and 4 characters are padded to
    // 12, then 4, then 4.
    m_progressWidth = line.size();
    const QByteArray bytes = (QLatin1Char('\r') + padded).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void Console::milestone(const QString &line)
{
    if (m_showProgress)
        progress(line);
    else
        note(line);
}

void Console::endProgress()
{
    // A width of zero means no progress line is showing, so nothing is written.
    if (m_progressWidth == 0)
        return;
    const QByteArray bytes = (QLatin1Char('\r') + QString(m_progressWidth, QLatin1Char(' ')) + QLatin1Char('\r')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    m_progressWidth = 0;
}

void Console::toError(const QString &line)
{
    // Blanks the progress line first so the message does not land on top of it.
    endProgress();
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}
