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
    const double top = std::ceil(slowest / 10) * 10;
    const QFontMetrics metrics(font());
    const int markRow = 6;
    // Under the bars, what their colours are; at the left, the time axis.
    const int legendRow = metrics.height() + 2;
    const QRect area = rect().adjusted(2 + axisWidth(), metrics.height() + markRow, -2, -2 - legendRow);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(4, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, tr("%1 ms").arg(top));
    painter.drawLine(area.left() - 1, area.top(), area.left() - 1, area.bottom());
    painter.drawLine(area.left() - 4, area.top(), area.left() - 1, area.top());
    painter.drawLine(area.left() - 4, area.bottom(), area.left() - 1, area.bottom());
    painter.drawText(QRect(0, area.bottom() - metrics.height() / 2, area.left() - 5, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    int legendX = area.left();
    const int legendY = rect().bottom() - legendRow + 2;
    const auto legend = [&](const QColor &colour, const QString &text) {
        painter.fillRect(legendX, legendY + metrics.height() / 2 - 3, 8, 6, colour);
        legendX += 11;
        painter.drawText(QRect(legendX, legendY, metrics.horizontalAdvance(text) + 1, metrics.height()), Qt::AlignLeft,
                         text);
        legendX += metrics.horizontalAdvance(text) + 10;
    };
    legend(replyColour, tr("应答时间"));
    legend(noReplyColour, tr("无应答"));
    legend(spoiltColour, tr("坏帧"));

    const double step = double(area.width()) / double(kept);
    const int barWidth = std::max(1, int(step) - 1);
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const Point &p = m_points[i];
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
