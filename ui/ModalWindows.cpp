#include "ui/ModalWindows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// Where minimising a transient window takes its parent down too, the parent
// would vanish with a modal window minimised alone, and nothing would be left
// on screen to bring either back. Transient for the program as a whole, as a
// modal window without a parent is, the modal window goes down alone and the
// keeper brings it back. Its place over its parent stays: Qt sets that itself.
void MakeTransientForTheProgram(QWidget &modal)
{
    if (QWindow *window = modal.windowHandle())
        window->setTransientParent(nullptr);
}
} // namespace

void BringModalWindowBack()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (modal->isMinimized())
        modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
    modal->show();
    modal->raise();
    modal->activateWindow();
}

ModalWindowKeeper::TransientMinimising ModalWindowKeeper::PlatformTransientMinimising()
{
    return QGuiApplication::platformName() == u"xcb" ? TransientMinimising::WithParent
                                                     : TransientMinimising::Alone;
}

ModalWindowKeeper::ModalWindowKeeper(QWidget *owner, TransientMinimising minimising)
    : QObject(owner), owner_(owner), minimising_(minimising)
{
    qApp->installEventFilter(this);
}

ModalWindowKeeper::~ModalWindowKeeper()
{
    qApp->removeEventFilter(this);
}

bool ModalWindowKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the program passes here: the cheap tests come first.
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowStateChange && type != QEvent::WindowActivate && type != QEvent::Show)
        return false;
    if (!owner_ || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);

    if (type == QEvent::Show) {
        // Sent before the window reaches the screen, so the window manager sees the link as changed.
        if (minimising_ == TransientMinimising::WithParent && widget != owner_ && widget->isWindow() &&
            widget->isModal())
            MakeTransientForTheProgram(*widget);
        return false;
    }

    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == owner_)
        return false;
    if (type == QEvent::WindowStateChange && widget == modal && modal->isMinimized()) {
        // Minimised alone: back at once. The window manager may report this
        // before it reports the owner minimised too; that case is put right below.
        QTimer::singleShot(0, this, [this] {
            if (owner_ && owner_->isVisible() && !owner_->isMinimized())
                BringModalWindowBack();
        });
    } else if (type == QEvent::WindowStateChange && widget == owner_) {
        // The modal window goes down to the task bar with its owner, and comes back with it.
        if (owner_->isMinimized() && !modal->isMinimized())
            modal->showMinimized();
        else if (!owner_->isMinimized() && modal->isMinimized())
            QTimer::singleShot(0, this, &BringModalWindowBack);
    } else if (type == QEvent::WindowActivate && widget == owner_) {
        QTimer::singleShot(0, this, &BringModalWindowBack);
    }
    return false;
}
