// Linked into a Qt program, ends it once its first window has been painted
// whole, child controls and their text included, so that the process's time
// is the time from its start to its first complete paint.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class FirstPaintExit : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !leaving_)
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow()) {
                // The window paints first; its children paint in the same pass,
                // which ends before the event loop turns again.
                leaving_ = true;
                QTimer::singleShot(0, [] { std::_Exit(0); });
            }
        return false;
    }

  private:
    bool leaving_ = false;
};

void installFirstPaintExit()
{
    qApp->installEventFilter(new FirstPaintExit(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstPaintExit)
