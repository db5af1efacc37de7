/*
 * Two toolbar extension icons are handed out as placeholders; the first paint, pixmap or size
 * request made of one fetches the real icon from the base style and keeps it.
 */
#include "ui/Style.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace {

// Stands in for a standard icon and asks the style for it on first use.
class DeferredIconEngine : public QIconEngine {
  public:
    DeferredIconEngine(const QProxyStyle *style, QStyle::StandardPixmap which)
        : style_(const_cast<QProxyStyle *>(style)), which_(which)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    // A copy takes along an icon already loaded; one made earlier loads its own.
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

  private:
    const QIcon &icon()
    {
        // Asking the base style matters: `style_` itself would answer with another placeholder,
        // and so on without end. A null result is not remembered, so the next call asks again.
        if (icon_.isNull() && style_)
            icon_ = style_->baseStyle()->standardIcon(which_);
        return icon_;
    }

    // Becomes null when the style is destroyed, as an icon may outlive it.
    QPointer<QProxyStyle> style_;
    QStyle::StandardPixmap which_;
    QIcon icon_;
};

} // namespace

QIcon QuolmaStyle::standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const
{
    // The returned QIcon owns the engine.
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredIconEngine(this, which));
    return QProxyStyle::standardIcon(which, option, widget);
}
