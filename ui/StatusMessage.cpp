#include "ui/StatusMessage.h"

#include <QPainter>

namespace {
// Line breaks would push the text out of a bar one line high.
QString OnOneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return text.simplified();
}
} // namespace

StatusMessage::StatusMessage(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken); // as the count panel beside it
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hide();
}

void StatusMessage::setMessage(const QString &text, const QString &details)
{
    text_ = OnOneLine(text);
    setToolTip(details.isEmpty() ? text : details);
    show();
    update();
}

void StatusMessage::clear()
{
    text_.clear();
    setToolTip({});
    hide();
}

QSize StatusMessage::sizeHint() const
{
    const int margin = 2 * frameWidth() + 4;
    return {fontMetrics().horizontalAdvance(text_) + margin, fontMetrics().height() + margin};
}

QSize StatusMessage::minimumSizeHint() const
{
    return {0, fontMetrics().height() + 2 * frameWidth()};
}

void StatusMessage::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(2, 0, -2, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text_, Qt::ElideRight, area.width()));
}
