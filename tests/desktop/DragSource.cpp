// A window that drags one file, as a file manager does: a press on it starts
// the drag of the file named on the command line, as its URL list and as
// text. The desktop run moves it onto the program's windows with xdotool.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {
class DragSource : public QLabel {
  public:
    explicit DragSource(const QString &fileName)
        : QLabel(QFileInfo(fileName).fileName()),
          url_(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()))
    {
        setWindowTitle(QStringLiteral("drag source"));
        setAlignment(Qt::AlignCenter);
        resize(160, 80);
    }

  protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *data = new QMimeData;
        data->setUrls({url_});
        data->setText(url_.toString());
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    }

  private:
    QUrl url_;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    DragSource source(QString::fromLocal8Bit(argv[1]));
    source.move(0, 0);
    source.show();
    return app.exec();
}
