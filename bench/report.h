#pragma once

#include <QString>

// The benchmarks' table on standard output, one row per figure:
// what was measured, our figure, the reference measured in the same run,
// their ratio and the goal.
struct Row
{
    QString benchmark;
    QString figure;
    QString ours;
    QString reference;
    QString ratio;
    QString goal;
    QString result; // "met", "NOT MET", or empty when there is no goal
};

void printHeader();
void printRow(const Row &row);
// A line under the table's rows: counts, failures, what was skipped.
void printNote(const QString &text);

// "glib loop" or "Unix loop": which event dispatcher Qt gave this thread.
// Qt takes glib's where it can; QT_NO_GLIB=1 gives its own poll() loop.
QString eventLoopName();

QString micros(double value);
QString ratioText(double value);
QString verdict(bool met, bool judgedOnLoop = true);
