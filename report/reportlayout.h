#pragma once

#include <QList>
#include <QtGlobal>

// Which rows of which table go on which page. Pure arithmetic on heights, so
// that the breaks can be checked without painting: each section starts on a
// new page with its header; a table that does not fit continues on the next
// page under its heading and head again; a heading is never left at the
// foot of a page without a row under it.

struct PageRoom
{
    qreal height = 0;        // of the page's body, between the top margin and the footer
    qreal heading = 0;       // a table's heading line
    qreal head = 0;          // a table's column heads
    qreal row = 0;
    qreal gap = 0;           // between two tables
};

struct TableSlice
{
    int table = 0;
    int firstRow = 0;
    int rows = 0;            // 0 for a table without rows: its "none" line fills one row
    bool continued = false;  // the table began on an earlier page
};

struct ReportPage
{
    int section = 0;
    bool header = false;     // the section's first page
    QList<TableSlice> slices;
};

struct SectionShape
{
    qreal header = 0;        // the height of its header
    QList<int> tableRows;    // the number of rows of each of its tables
};

QList<ReportPage> layOutReport(const QList<SectionShape> &sections, const PageRoom &room);
