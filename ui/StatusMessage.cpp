#include "ui/StatusMessage.h"

#include <QPainter>

#include <algorithm>

namespace {
bool IsLineBreakOrTab(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\t';
}

// Line breaks would push the text out of a bar one line high.
QString OnOneLine(QString text)
{
    for (QChar &c : text) {
        if (IsLineBreakOrTab(c))
            c = u' ';
    }
    return text.simplified();
}

// A file's name is shown as it is, spaces and all; only breaks become spaces.
QString NameOnOneLine(QString name)
{
    std::replace_if(name.begin(), name.end(), IsLineBreakOrTab, u' ');
    return name;
}

// `text` shortened to `width`. Its last `keptEnd` characters (a file's
// name) stay whole wherever they fit: what leads up to them gives way first,
// down to "…". Only where the name does not fit beside that is the text
// shortened in its middle, so that its start and the name's end stay in sight.
QString Shortened(const QString &text, qsizetype keptEnd, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    if (keptEnd <= 0)
        return metrics.elidedText(text, Qt::ElideRight, width);
    const QString end = text.right(keptEnd);
    const QString lead = text.left(text.size() - end.size());
    const int leadRoom = width - metrics.horizontalAdvance(end);
    if (!lead.isEmpty() && leadRoom >= metrics.horizontalAdvance(QChar(u'…')))
        return metrics.elidedText(lead, Qt::ElideRight, leadRoom) + end;
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}
} // namespace

StatusMessage::StatusMessage(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken); // as the count panel beside it
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hide();
}

void StatusMessage::setMessage(const QString &text, const QString &details, qsizetype keptEnd)
{
    keptEnd = std::clamp<qsizetype>(keptEnd, 0, text.size());
    const QString lead = text.left(text.size() - keptEnd);
    const QString end = NameOnOneLine(text.right(keptEnd));
    // The space before the name would go with the rest of the lead's edges.
    const bool spaceBefore = !lead.isEmpty() && lead.back().isSpace() && !end.isEmpty();
    text_ = OnOneLine(lead) + (spaceBefore ? QStringLiteral(" ") : QString()) + end;
    keptEnd_ = end.size();
    setToolTip(details.isEmpty() ? text : details);
    show();
    update();
}

void StatusMessage::clear()
{
    text_.clear();
    keptEnd_ = 0;
    setToolTip({});
    hide();
}

QString StatusMessage::shownText() const
{
    return Shortened(text_, keptEnd_, fontMetrics(), textArea().width());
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

QRect StatusMessage::textArea() const
{
    return contentsRect().adjusted(2, 0, -2, 0);
}

void StatusMessage::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(textArea(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
