/*
 * Keeps a rolling list of exchange points and paints them as a strip chart. add appends a point
 * and drops the oldest past the limit, clear empties the list, and both schedule a repaint.
 * paintEvent then takes the scale from the slowest reply in the list, lays out the axis and legend
 * around the bar area, and gives each point a fixed slot so that the newest sits at the right
 * edge.
 */
#include "responsechart.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor replyColour(0x30, 0x60, 0xC0);
const QColor noReplyColour(0xC0, 0, 0);
const QColor spoiltColour(0xE0, 0x80, 0);

} // namespace

ResponseChart::ResponseChart(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void ResponseChart::add(const Point &point)
{
    m_points.append(point);
    // Each call adds only one point, so removing the single oldest one keeps the list at no more
    // than kept.
    if (m_points.size() > kept)
        m_points.removeFirst();
    update();
}

void ResponseChart::clear()
{
    m_points.clear();
    update();
}

int ResponseChart::axisWidth() const
{
    // Only the label "0" is drawn beside the axis, because the scale is written at the top left,
    // so one digit plus a margin is enough.
    return QFontMetrics(font()).horizontalAdvance(QStringLiteral("0")) + 6;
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
    // Example: a slowest reply of 23.4 ms gives a top of 30 ms. With no replies, or all of them
    // under 10 ms, the top stays at 10 ms, which also keeps the later division by top away from
    // zero.
    const double top = std::ceil(slowest / 10) * 10;
    const QFontMetrics metrics(font());
    const int markRow = 6;
    // Under the bars, what their colours are (on two rows where one is too
    // narrow for the words); at the left, the time axis.
    const QList<QPair<QColor, QString>> keys{
        {replyColour, tr("应答时间")}, {noReplyColour, tr("无应答")}, {spoiltColour, tr("坏帧")}};
    const auto keyWidth = [&metrics](const QString &text) { return 11 + metrics.horizontalAdvance(text) + 10; };
    int oneRow = 0;
    for (const auto &key : keys)
        oneRow += keyWidth(key.second);
    const int left = 2 + axisWidth();
    // Two rows are reserved when the three keys together are wider than the space beside the axis;
    // the loop below moves to the next row when a key would run past the edge.
    const int legendRows = oneRow <= width() - left - 2 ? 1 : 2;
    const int legendHeight = legendRows * metrics.height() + 2;
    const QRect area = rect().adjusted(left, metrics.height() + markRow, -2, -2 - legendHeight);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(4, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, tr("%1 ms").arg(top));
    painter.drawLine(area.left() - 1, area.top(), area.left() - 1, area.bottom());
    painter.drawLine(area.left() - 4, area.top(), area.left() - 1, area.top());
    painter.drawLine(area.left() - 4, area.bottom(), area.left() - 1, area.bottom());
    painter.drawText(QRect(0, area.bottom() - metrics.height() / 2, area.left() - 5, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    int legendX = area.left();
    int legendY = area.bottom() + 3;
    for (const auto &[colour, text] : keys) {
        if (legendX > area.left() && legendX + keyWidth(text) > width()) {
            legendX = area.left();
            legendY += metrics.height();
        }
        painter.fillRect(legendX, legendY + metrics.height() / 2 - 3, 8, 6, colour);
        painter.drawText(QRect(legendX + 11, legendY, metrics.horizontalAdvance(text) + 1, metrics.height()),
                         Qt::AlignLeft, text);
        legendX += keyWidth(text);
    }

    const double step = double(area.width()) / double(kept);
    const int barWidth = std::max(1, int(step) - 1);
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const Point &p = m_points[i];
        // Points are right-aligned. Example: with 50 points and kept at 200, the first goes to
        // slot 150 and the last to slot 199, so the chart fills in from the right.
        const int x = area.left() + int(double(kept - m_points.size() + i) * step);
        switch (p.kind) {
        case Point::Reply: {
            const int height = std::max(1, int(std::lround(p.ms / top * area.height())));
            painter.fillRect(x, area.bottom() - height + 1, barWidth, height, replyColour);
            break;
        }
        case Point::NoReply:
            painter.fillRect(x, area.top() - markRow, barWidth, markRow - 1, noReplyColour);
            break;
        case Point::Spoilt:
            painter.fillRect(x, area.top() - markRow, barWidth, markRow - 1, spoiltColour);
            break;
        }
    }
}
