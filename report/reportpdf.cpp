/*
 * Turns a Report into PDF pages in two passes over the same measurements. Sheet gives the heights
 * of headers, headings, heads and rows; layOutReport splits the tables into pages from those
 * heights; Sheet then paints each page with the same heights, so the breaks land where they were
 * planned. writeReportPdf builds the header and table texts first, with an optional summary
 * section in front. It then streams the pages through a QPdfWriter into a QSaveFile, which is
 * committed only after painting ends.
 */
#include "reportpdf.h"

#include "reportfont.h"
#include "reportlayout.h"
#include "reporttables.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace {

// Gives tr() the translation context Report, the same one reporttables.cpp uses, so the strings of
// both files are translated together.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Report)
};

// Device units are pixels at this resolution, and every measurement in Sheet is in them.
constexpr int dotsPerInch = 300;
const QColor markTint(255, 218, 160);
const QColor headTint(232, 232, 232);
const QColor ruleColour(140, 140, 140);
const QColor greyText(160, 160, 160);

struct Fonts
{
    QFont title;
    QFont body;
    QFont bold;
    QFont small;
};

// All four fonts come from one reportFont() family: a 9 pt body, its bold, a 16 pt bold title and
// a 7.5 pt footer size.
Fonts reportFonts()
{
    Fonts fonts;
    fonts.body = reportFont();
    fonts.body.setPointSizeF(9);
    fonts.bold = fonts.body;
    fonts.bold.setBold(true);
    fonts.title = fonts.bold;
    fonts.title.setPointSizeF(16);
    fonts.small = fonts.body;
    fonts.small.setPointSizeF(7.5);
    return fonts;
}

struct SectionContent
{
    ReportHeader header;
    QList<ReportTable> tables;
};

// Paints the pages of a report laid out by layOutReport(), in device units
// of the writer: the body from the top of the page's margins, the footer at
// the foot of them.
class Sheet
{
public:
    Sheet(QPainter &painter, QPdfWriter &writer)
        : m_painter(painter), m_fonts(reportFonts())
    {
        // The paint rect lies inside the page margins, so 0,0 is the top-left corner of the
        // margins and the height ends at the bottom margin.
        const QRect area = writer.pageLayout().paintRectPixels(dotsPerInch);
        m_width = area.width();
        m_height = area.height();
        // Every other spacing is a multiple of this body line, measured on the writer so that it
        // is in device pixels.
        m_line = QFontMetricsF(m_fonts.body, &writer).height();
        m_titleLine = QFontMetricsF(m_fonts.title, &writer).height() * 1.5;
        m_pad = m_line * 0.4;
        // A point is 1/72 inch, so half a point is 300/144, about 2.08 pixels.
        m_ruleWidth = dotsPerInch / 144.0; // half a point
    }

    // The body stops one line above the footer. paintSlice draws with these same heights, so
    // changing one here moves both the breaks and the painting.
    PageRoom room() const
    {
        return {m_height - footerHeight() - m_line, m_line * 2.0, m_line * 1.6, m_line * 1.45, m_line * 0.8};
    }

    // Must follow paintHeader's own steps. Facts sit two to a row, so 7 facts need (7+1)/2 = 4
    // rows.
    qreal headerHeight(const ReportHeader &header) const
    {
        const qsizetype factRows = (header.lines.size() + 1) / 2;
        return m_titleLine + m_line * 0.5 + factRows * factHeight() + (header.legend ? m_line * 1.6 : 0);
    }

    // The footer is painted at a fixed place whatever the body holds, after the header and slices
    // the layout assigned to this page.
    void paintPage(const ReportPage &page, const SectionContent &content, const QString &footerLeft, const QString &by,
                   int number, int pages)
    {
        qreal y = 0;
        if (page.header)
            y = paintHeader(content.header);
        for (const TableSlice &slice : page.slices) {
            // The gap goes in only when something is already above, just as layOutReport counts it
            // only on a page that is not empty.
            if (y > 0)
                y += room().gap;
            y = paintSlice(content.tables[slice.table], slice, y);
        }
        paintFooter(footerLeft, by, number, pages);
    }

private:
    qreal factHeight() const { return m_line * 1.35; }
    qreal footerHeight() const { return m_line * 4.6; }

    // A width of 0 selects the default half-point rule width.
    void setPen(const QColor &colour, qreal width = 0)
    {
        m_painter.setPen(QPen(colour, width > 0 ? width : m_ruleWidth));
    }

    // Long text is cut with an ellipsis at the box's width rather than spilling into the next
    // cell; vertical centring is always added.
    void text(const QRectF &box, int flags, const QString &words, const QFont &font, const QColor &colour = Qt::black)
    {
        m_painter.setFont(font);
        m_painter.setPen(colour);
        const QString fitted = QFontMetricsF(font, m_painter.device()).elidedText(words, Qt::ElideRight, box.width());
        m_painter.drawText(box, flags | Qt::AlignVCenter, fitted);
    }

    qreal paintHeader(const ReportHeader &header)
    {
        text(QRectF(0, 0, m_width, m_titleLine), Qt::AlignLeft, header.title, m_fonts.title);
        qreal y = m_titleLine;
        // The rule under the title is three rule widths, a point and a half.
        setPen(Qt::black, m_ruleWidth * 3);
        m_painter.drawLine(QPointF(0, y), QPointF(m_width, y));
        y += m_line * 0.5;
        const qreal column = m_width / 2;
        // Fact i goes in column i % 2 and row i / 2, so fact 3 sits in the right column of the
        // second row.
        for (qsizetype i = 0; i < header.lines.size(); ++i)
            text(QRectF((i % 2) * column, y + (i / 2) * factHeight(), column - m_pad, factHeight()), Qt::AlignLeft,
                 header.lines[i], m_fonts.body);
        y += (header.lines.size() + 1) / 2 * factHeight();
        if (header.legend) {
            // The swatch shows how a marked cell looks: the mark tint with bold sample text.
            const QRectF swatch(0, y + m_line * 0.35, m_line * 2.4, m_line * 1.1);
            m_painter.fillRect(swatch, markTint);
            setPen(ruleColour);
            m_painter.drawRect(swatch);
            text(swatch, Qt::AlignHCenter, QStringLiteral("12.3"), m_fonts.bold);
            text(QRectF(swatch.right() + m_pad, swatch.top(), m_width - swatch.right(), swatch.height()), Qt::AlignLeft,
                 legendText(), m_fonts.body);
            y += m_line * 1.6;
        }
        return y;
    }

    // Cumulative edges scaled to the page width: weights {34, 24, 24, 18} give 0, 0.34W, 0.58W,
    // 0.82W and W. With no weights only the 0 edge is returned and no cell is painted.
    QList<qreal> columnEdges(const ReportTable &table) const
    {
        qreal total = 0;
        for (int weight : table.weights)
            total += weight;
        QList<qreal> edges{0};
        for (int weight : table.weights)
            edges.append(edges.last() + m_width * weight / total);
        return edges;
    }

    void paintRow(const ReportTable &table, const QList<qreal> &edges, qreal y, qreal height, const QStringList &cells,
                  const QList<bool> &marked, bool head, bool greyed)
    {
        // One cell per pair of edges. `marked` and `cells` may be shorter, and value() then gives
        // false and an empty text.
        for (qsizetype c = 0; c + 1 < edges.size(); ++c) {
            const QRectF cell(edges[c], y, edges[c + 1] - edges[c], height);
            const bool mark = marked.value(c);
            if (head)
                m_painter.fillRect(cell, headTint);
            else if (mark)
                m_painter.fillRect(cell, markTint);
            setPen(ruleColour);
            m_painter.drawRect(cell);
            const int align = table.centred ? int(Qt::AlignHCenter) : int(Qt::AlignLeft);
            // A marked cell stays black on a greyed row, so a difference is not lost among unused
            // channels.
            text(cell.adjusted(m_pad, 0, -m_pad, 0), align, cells.value(c), head || mark ? m_fonts.bold : m_fonts.body,
                 greyed && !mark ? greyText : QColor(Qt::black));
        }
    }

    // Returns the y below the last row drawn, which paintPage uses as the top of the next slice.
    qreal paintSlice(const ReportTable &table, const TableSlice &slice, qreal y)
    {
        const PageRoom sizes = room();
        // A table carried over from the previous page repeats its heading, with a continuation
        // mark, and its column heads.
        const QString heading = slice.continued ? Text::tr("%1（续）").arg(table.heading) : table.heading;
        text(QRectF(0, y, m_width, sizes.heading), Qt::AlignLeft | Qt::AlignBottom, heading, m_fonts.bold);
        y += sizes.heading + m_line * 0.25;
        const QList<qreal> edges = columnEdges(table);
        paintRow(table, edges, y, sizes.head, table.head, {}, true, false);
        y += sizes.head;
        // A slice of 0 rows is a table with none: one full-width cell shows its `empty` text in
        // the single row layOutReport reserved.
        if (slice.rows == 0) {
            const QRectF cell(0, y, m_width, sizes.row);
            setPen(ruleColour);
            m_painter.drawRect(cell);
            text(cell.adjusted(m_pad, 0, -m_pad, 0), Qt::AlignLeft, table.empty, m_fonts.body);
            return y + sizes.row;
        }
        for (int r = slice.firstRow; r < slice.firstRow + slice.rows; ++r) {
            const ReportRow &row = table.rows[r];
            paintRow(table, edges, y, sizes.row, row.cells, row.marked, false, row.greyed);
            y += sizes.row;
        }
        return y;
    }

    void paintFooter(const QString &left, const QString &by, int number, int pages)
    {
        // The footer fills the last footerHeight() of the paint rect, the space room() keeps out
        // of the body.
        const qreal top = m_height - footerHeight();
        setPen(ruleColour);
        m_painter.drawLine(QPointF(0, top), QPointF(m_width, top));

        // The signature line: a label, then a rule to write on.
        const qreal signTop = top + m_line * 0.9;
        const qreal signHeight = m_line * 1.6;
        // The fractions sum to 1, so the three fields span the width. Each rule runs from the end
        // of its label to 1.5 lines short of the field's end.
        const QList<std::pair<QString, qreal>> fields{{technicianLabel(), 0.36}, {dateLabel(), 0.24}, {customerLabel(), 0.40}};
        // Only the technician field is filled in, from `by`; date and customer are left blank to
        // be written by hand.
        const QStringList filled{by, QString(), QString()};
        qreal x = 0;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const qreal width = m_width * fields[i].second;
            const qreal label = QFontMetricsF(m_fonts.body, m_painter.device()).horizontalAdvance(fields[i].first);
            text(QRectF(x, signTop, label + m_pad, signHeight), Qt::AlignLeft, fields[i].first, m_fonts.body);
            const qreal lineStart = x + label + m_pad;
            const qreal lineEnd = x + width - m_line * 1.5;
            setPen(Qt::black);
            m_painter.drawLine(QPointF(lineStart, signTop + signHeight), QPointF(lineEnd, signTop + signHeight));
            if (!filled[i].isEmpty())
                text(QRectF(lineStart + m_pad, signTop, lineEnd - lineStart - m_pad, signHeight), Qt::AlignLeft,
                     filled[i], m_fonts.body);
            x += width;
        }

        // The last 1.3 lines carry the page's footer text on the left and the page number on the
        // right.
        const QRectF pageLine(0, m_height - m_line * 1.3, m_width, m_line * 1.3);
        text(pageLine, Qt::AlignLeft, left, m_fonts.small, QColor(90, 90, 90));
        text(pageLine, Qt::AlignRight, pageNumberText(number, pages), m_fonts.small);
    }

    QPainter &m_painter;
    Fonts m_fonts;
    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_line = 0;
    qreal m_titleLine = 0;
    qreal m_pad = 0;
    qreal m_ruleWidth = 1;
};

} // namespace

bool writeReportPdf(const Report &report, const QString &path, QString *error)
{
    // Sets the message only when the caller passed somewhere to put it, and returns false so each
    // failure is a single return.
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (report.sections.isEmpty())
        return fail(Text::tr("报告中没有控制器"));

    // The summary, when there is one, is laid out as a section of its own
    // before the controllers'.
    QList<SectionContent> contents;
    if (report.summary)
        contents.append({summaryHeader(report), {summaryTable(report)}});
    // The offset from a layout section index to report.sections: with a summary, layout section 1
    // is report.sections[0].
    const int first = report.summary ? 1 : 0;
    for (const ReportSection &section : report.sections)
        contents.append({reportHeader(report, section), reportTables(section)});

    // Written to a temporary file beside the report and renamed over it
    // only once the last page is out.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(Text::tr("无法写入 %1：%2").arg(path, file.errorString()));

    QPdfWriter writer(&file);
    writer.setResolution(dotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 15, 18, 12),
                                     QPageLayout::Millimeter));
    // The summary header and every section header take the same title, so the first one gives the
    // document's title.
    const QString title = contents.first().header.title;
    writer.setTitle(title);
    // Trimmed so that an empty name or version leaves no stray space.
    writer.setCreator(QStringLiteral("%1 %2").arg(QCoreApplication::applicationName(),
                                                  QCoreApplication::applicationVersion()).trimmed());
    QPainter painter;
    if (!painter.begin(&writer)) {
        // Discards the temporary file, so any earlier report at `path` is left as it was.
        file.cancelWriting();
        return fail(Text::tr("无法写入 %1").arg(path));
    }
    Sheet sheet(painter, writer);

    QList<SectionShape> shapes;
    for (const SectionContent &content : contents) {
        // Only heights and row counts go to the layout; the texts stay in `contents` for painting.
        SectionShape shape{sheet.headerHeight(content.header), {}};
        for (const ReportTable &table : content.tables)
            shape.tableRows.append(int(table.rows.size()));
        shapes.append(shape);
    }
    const QList<ReportPage> pages = layOutReport(shapes, sheet.room());
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // The writer starts on a page of its own, so new pages are opened only from the second one
        // on.
        if (p > 0)
            writer.newPage();
        const ReportPage &page = pages[p];
        const QString footerLeft =
            page.section < first
                ? Text::tr("%1 · %2").arg(title, summaryFooterText())
                : Text::tr("%1 · 站 %2").arg(title).arg(report.sections[page.section - first].backup.station);
        sheet.paintPage(page, contents[page.section], footerLeft, report.by, int(p + 1), int(pages.size()));
    }
    // The PDF is completed when the painter ends, so this has to come before the commit that puts
    // the file at `path`.
    painter.end();
    if (!file.commit())
        return fail(Text::tr("无法写入 %1：%2").arg(path, file.errorString()));
    return true;
}
