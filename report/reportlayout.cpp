/*
 * Splits sections' tables into per-page row ranges by tracking `used`, the height already filled
 * on the current page. Each section opens a page that starts at its header's height. Each table
 * takes as many rows as fit below its heading and head, and the page is closed when room runs out.
 */
#include "reportlayout.h"

#include <algorithm>
#include <cmath>

QList<ReportPage> layOutReport(const QList<SectionShape> &sections, const PageRoom &room)
{
    QList<ReportPage> pages;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const SectionShape &section = sections[s];
        ReportPage page{int(s), true, {}};
        qreal used = section.header;
        for (qsizetype t = 0; t < section.tableRows.size(); ++t) {
            const int rows = section.tableRows[t];
            // A table without rows still takes one line, for its "none".
            int left = std::max(rows, 1);
            int first = 0;
            bool continued = false;
            while (left > 0) {
                const bool pageEmpty = page.slices.isEmpty() && !page.header;
                const qreal top = (pageEmpty ? 0 : room.gap) + room.heading + room.head;
                // With height 100, header 20, gap 1, heading 4, head 3 and row 2, the first page
                // holds floor((100-20-8)/2) = 36 rows.
                int fit = room.row > 0 ? int(std::floor((room.height - used - top) / room.row)) : left;
                // Moving on before anything is placed keeps a heading from ending a page alone.
                if (fit < 1 && !pageEmpty) {
                    pages.append(page);
                    page = ReportPage{int(s), false, {}};
                    used = 0;
                    continue;
                }
                // A page too short for one row still takes one, or nothing would end.
                fit = std::max(fit, 1);
                const int take = std::min(fit, left);
                page.slices.append({int(t), first, rows > 0 ? take : 0, continued});
                used += top + take * room.row;
                left -= take;
                first += take;
                if (left > 0) {
                    pages.append(page);
                    page = ReportPage{int(s), false, {}};
                    used = 0;
                    continued = true;
                }
            }
        }
        pages.append(page);
    }
    return pages;
}
