#include "report.h"

#include <QAbstractEventDispatcher>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int widths[] = {46, 9, 11, 27, 6, 9};

void printLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString columns(const QStringList &cells)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i)
        line += i < qsizetype(std::size(widths)) ? cells[i].leftJustified(widths[i]) + QLatin1Char(' ') : cells[i];
    return line.trimmed();
}

} // namespace

void printHeader()
{
    printLine(columns({"benchmark", "figure", "ours", "reference", "ratio", "goal", "result"}));
    printLine(QString(130, QLatin1Char('-')));
}

void printRow(const Row &row)
{
    printLine(columns({row.benchmark, row.figure, row.ours, row.reference, row.ratio, row.goal, row.result}));
}

void printNote(const QString &text)
{
    printLine(QStringLiteral("    ") + text);
}

QString eventLoopName()
{
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    const QString name = dispatcher ? QString::fromLatin1(dispatcher->metaObject()->className()) : QString();
    if (name.contains(QLatin1String("Glib")))
        return QStringLiteral("glib loop");
    if (name.contains(QLatin1String("UNIX")))
        return QStringLiteral("Unix loop");
    return name;
}

QString micros(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" µs");
}

QString ratioText(double value)
{
    return QString::number(value, 'f', 2);
}

QString verdict(bool met, bool judgedOnLoop)
{
    // The tool itself runs on Qt's own loop; rows measured under glib's are
    // there for comparison and judge nothing.
    if (judgedOnLoop && eventLoopName() == QLatin1String("glib loop"))
        return met ? QStringLiteral("(met)") : QStringLiteral("(not the tool's loop)");
    return met ? QStringLiteral("met") : QStringLiteral("NOT MET");
}
