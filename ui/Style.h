#pragma once

#include <QProxyStyle>

// The platform's own style, except that the menu bar's overflow icon is only
// loaded when it is drawn. A menu bar asks for that icon as soon as it is made,
// and loading it probes every image plug-in on the system, which would cost
// the start-up more than the whole main window; the main window's menu never
// overflows, so the icon is normally never drawn at all.
class QuolmaStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
