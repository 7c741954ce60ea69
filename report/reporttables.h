#pragma once

#include "report.h"

#include <QList>
#include <QString>
#include <QStringList>

// The tables of one section as texts, ready to be laid out and painted: the
// differences from the design, the device settings, the channels and the ID
// slots in use. Values are in the operator's notation.

struct ReportRow
{
    QStringList cells;
    QList<bool> marked;  // per cell: differs from the design
    bool greyed = false; // a channel beyond the controller's channel count
};

struct ReportTable
{
    QString heading;
    QStringList head;
    QList<int> weights;  // the columns' relative widths
    QList<ReportRow> rows;
    QString empty;       // said in place of the rows when there are none
    bool centred = false; // columns of numbers and IDs: every cell centred
};

struct ReportHeader
{
    QString title;
    QStringList lines;   // "现场：…", "来源：…", one fact each
    bool legend = false; // a design is compared: say what a marked cell means
};

ReportHeader reportHeader(const Report &report, const ReportSection &section);
QList<ReportTable> reportTables(const ReportSection &section);

// The summary page of a bus: every station, in step with the design or how
// many settings differ.
ReportHeader summaryHeader(const Report &report);
ReportTable summaryTable(const Report &report);
// The settings of a section that differ from its design; none without one.
int differenceCount(const ReportSection &section);

// The title when the report is given none.
QString defaultReportTitle();
// "ID in use": neither all 00 nor all FF.
bool idSlotInUse(const Backup &backup, int slot);
// What a marked cell means, for the legend.
QString legendText();
// The words of the signature line and the page number.
QString technicianLabel();
QString dateLabel();
QString customerLabel();
QString pageNumberText(int page, int pages);
// The footer's words for the summary page, after the title.
QString summaryFooterText();
