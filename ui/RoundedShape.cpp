#include "ui/RoundedShape.h"

#include <QPainter>

#include <algorithm>

RoundedShape::RoundedShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoundedShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    const int corner = std::min(width(), height()) / 4; // the ellipse across each corner
    // Half a pixel in, so the one-pixel outline lies on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner / 2.0, corner / 2.0);
}
