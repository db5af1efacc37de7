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

// A window of the program that the user works in, as against a menu, a tool
// tip or the like.
bool IsProgramWindow(const QWidget &window)
{
    const Qt::WindowType kind = window.windowType();
    return kind == Qt::Window || kind == Qt::Dialog;
}

// A window of the program, other than `modal`, that the user can see, if any:
// the active one where it is in sight.
QWidget *WindowInSight(const QWidget &modal)
{
    const auto inSight = [&modal](const QWidget *window) {
        return window && window != &modal && IsProgramWindow(*window) && window->isVisible() &&
               !window->isMinimized();
    };
    if (QWidget *active = QApplication::activeWindow(); inSight(active))
        return active;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (inSight(window))
            return window;
    return nullptr;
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
    if (type != QEvent::WindowStateChange && type != QEvent::WindowActivate && type != QEvent::Show &&
        type != QEvent::Hide)
        return false;
    if (!owner_ || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;

    if (type == QEvent::Show) {
        // Sent before the window reaches the screen, so the window manager sees the link as changed.
        if (minimising_ == TransientMinimising::WithParent && widget != owner_ && widget->isModal())
            MakeTransientForTheProgram(*widget);
        return false;
    }

    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == owner_ || widget == modal) {
        if (modal && widget == modal && type == QEvent::WindowStateChange && modal->isMinimized())
            // Minimised alone: back at once. The window manager may report
            // this before it reports the last window in sight minimised too;
            // keepInSight() puts that case right.
            QTimer::singleShot(0, this, &ModalWindowKeeper::keepInSight);
        return false;
    }
    if (IsProgramWindow(*widget))
        QTimer::singleShot(0, this, &ModalWindowKeeper::keepInSight);
    return false;
}

void ModalWindowKeeper::keepInSight()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!owner_ || !modal || modal == owner_)
        return;
    QWidget *inSight = WindowInSight(*modal);
    if (!inSight) {
        // Nothing left on screen: the modal window waits in the task bar with the rest.
        if (!modal->isMinimized())
            modal->showMinimized();
        return;
    }
    // A modal window that stands over a window gone down would go with it
    // where the platform takes transient windows down with their parent.
    QWindow *window = modal->windowHandle();
    QWindow *parent = window ? window->transientParent() : nullptr;
    if (parent && (parent->visibility() == QWindow::Minimized || !parent->isVisible()))
        window->setTransientParent(inSight->windowHandle());
    BringModalWindowBack();
}
