// Linked into a Qt program, ends it at the first paint of any window, so that
// the process's wall time is the time from its start to its first paint.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdlib>

namespace {

class FirstPaintExit : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
                std::_Exit(0);
        return false;
    }
};

void installFirstPaintExit()
{
    qApp->installEventFilter(new FirstPaintExit(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstPaintExit)
