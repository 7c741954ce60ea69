#include "responsechart.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ResponseChart::ResponseChart(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void ResponseChart::add(const Point &point)
{
    m_points.append(point);
    if (m_points.size() > kept)
        m_points.removeFirst();
    update();
}

void ResponseChart::clear()
{
    m_points.clear();
    update();
}

void ResponseChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The scale: the slowest reply shown, rounded up to a 10 ms step, and
    // written at the top left.
    double slowest = 10;
    for (const Point &p : std::as_const(m_points))
        if (p.kind == Point::Reply)
            slowest = std::max(slowest, p.ms);
    const double top = std::ceil(slowest / 10) * 10;
    const QFontMetrics metrics(font());
    const int markRow = 6;
    const QRect area = rect().adjusted(2, metrics.height() + markRow, -2, -2);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(4, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, tr("%1 ms").arg(top));

    const double step = double(area.width()) / double(kept);
    const int barWidth = std::max(1, int(step) - 1);
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const Point &p = m_points[i];
        const int x = area.left() + int(double(kept - m_points.size() + i) * step);
        switch (p.kind) {
        case Point::Reply: {
            const int height = std::max(1, int(std::lround(p.ms / top * area.height())));
            painter.fillRect(x, area.bottom() - height + 1, barWidth, height, QColor(0x30, 0x60, 0xC0));
            break;
        }
        case Point::NoReply:
            painter.fillRect(x, area.top() - markRow, barWidth, markRow - 1, QColor(0xC0, 0, 0));
            break;
        case Point::Spoilt:
            painter.fillRect(x, area.top() - markRow, barWidth, markRow - 1, QColor(0xE0, 0x80, 0));
            break;
        }
    }
}
