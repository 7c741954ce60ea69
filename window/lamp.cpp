/*
 * A round lamp, drawn as an antialiased ellipse filled with a colour packed with red in the low
 * byte and blue in bits 16 to 23. Setting the same colour again skips the repaint.
 */
#include "lamp.h"

#include <QPainter>

Lamp::Lamp(QWidget *parent) : QWidget(parent)
{
}

void Lamp::setFillColour(quint32 bgr)
{
    if (bgr == m_fillColour)
        return;
    m_fillColour = bgr;
    update();
}

QColor Lamp::toColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void Lamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Base), 1));
    painter.setBrush(toColor(m_fillColour));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
