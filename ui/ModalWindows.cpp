#include "ui/ModalWindows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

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

ModalWindowKeeper::ModalWindowKeeper(QWidget *owner) : QObject(owner), owner_(owner)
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
    if (event->type() != QEvent::WindowStateChange && event->type() != QEvent::WindowActivate)
        return false;
    if (!owner_ || !watched->isWidgetType())
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == owner_)
        return false;
    if (event->type() == QEvent::WindowStateChange && watched == modal && modal->isMinimized()) {
        // Minimised alone: back at once. The window manager may report this
        // before it reports the owner minimised too; that case is put right below.
        QTimer::singleShot(0, this, [this] {
            if (owner_ && owner_->isVisible() && !owner_->isMinimized())
                BringModalWindowBack();
        });
    } else if (event->type() == QEvent::WindowStateChange && watched == owner_) {
        // The modal window goes down to the task bar with its owner, and comes back with it.
        if (owner_->isMinimized() && !modal->isMinimized())
            modal->showMinimized();
        else if (!owner_->isMinimized() && modal->isMinimized())
            QTimer::singleShot(0, this, &BringModalWindowBack);
    } else if (event->type() == QEvent::WindowActivate && watched == owner_) {
        QTimer::singleShot(0, this, &BringModalWindowBack);
    }
    return false;
}
