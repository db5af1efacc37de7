#include "ui/FileDialog.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {
// The nearest folder on the way up from `fileName` that exists. Walked by
// name: QDir::cdUp() refuses to leave a folder that does not exist.
QString NearestExistingFolder(const QString &fileName)
{
    QString folder = QFileInfo(fileName).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return QDir::rootPath();
        folder = parent;
    }
    return folder;
}

// Narrower than this, the name column would show too little of a name.
constexpr int kNarrowestNameColumn = 120;

// The dialog's frame within the screen's available area, no larger than it:
// on a small or scaled screen Qt's own size would reach past its edge.
void KeepOnScreen(QFileDialog &dialog)
{
    const QRect screen = dialog.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    const QSize frameExtra = frame.size() - dialog.size();
    const QSize size = dialog.size().boundedTo(screen.size() - frameExtra);
    if (size != dialog.size())
        dialog.resize(size);
    const QSize frameSize = size + frameExtra;
    const QPoint topLeft(std::clamp(frame.left(), screen.left(), screen.right() + 1 - frameSize.width()),
                         std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - frameSize.height()));
    if (topLeft != frame.topLeft())
        dialog.move(topLeft);
}

// The side bar as wide as its widest place name, so that none is cut.
void FitSideBar(QFileDialog &dialog)
{
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *sideBar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    if (!splitter || !sideBar || splitter->count() != 2 || splitter->widget(0) != sideBar)
        return;
    const int wanted =
        sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth() +
        (sideBar->verticalScrollBar()->isVisible() ? sideBar->verticalScrollBar()->width() : 0);
    QList<int> sizes = splitter->sizes();
    if (sizes.size() != 2 || sizes[0] >= wanted)
        return;
    const int total = sizes[0] + sizes[1];
    sizes = {std::min(wanted, total / 2), total - std::min(wanted, total / 2)};
    splitter->setSizes(sizes);
}

// Widens the file list's Size, Type and Date columns to their contents, and
// the dialog with them as far as the screen allows; what the screen does not
// allow comes off the name column, so that no column shows a cut text
// ("691…tes") or lies out of sight.
void FitColumns(QFileDialog &dialog)
{
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!details)
        return;
    QHeaderView *header = details->header();
    for (int column = 1; column < header->count(); ++column) {
        const int before = header->sectionSize(column);
        details->resizeColumnToContents(column);
        header->resizeSection(column, qMax(before, header->sectionSize(column)));
    }
    const int missing = header->length() - details->viewport()->width();
    if (missing <= 0)
        return;
    const int widest =
        dialog.screen()->availableGeometry().width() - (dialog.frameGeometry().width() - dialog.width());
    const int grown = std::max(0, std::min(widest, dialog.width() + missing) - dialog.width());
    if (grown > 0)
        dialog.resize(dialog.width() + grown, dialog.height());
    // The list grows with the dialog; the side bar keeps its width.
    const int stillMissing = missing - grown;
    if (stillMissing > 0)
        header->resizeSection(0, std::max(kNarrowestNameColumn, header->sectionSize(0) - stillMissing));
}

// Starts `fitting` whenever the watched widget changes size, as the file list
// does when its scroll bar comes or goes.
class FitOnResize : public QObject {
  public:
    explicit FitOnResize(QTimer *fitting) : QObject(fitting), fitting_(fitting) {}

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fitting_->start();
        return false;
    }

  private:
    QTimer *fitting_;
};

// Fits the dialog to the screen once it is shown, and its columns to their
// contents each time the files shown change; a burst of changes, as while a
// folder is read, is fitted once.
void FitToScreenOnceShown(QFileDialog &dialog)
{
    auto *fitting = new QTimer(&dialog);
    fitting->setSingleShot(true);
    fitting->setInterval(0);
    const auto fit = [&dialog] {
        if (!dialog.isVisible())
            return;
        KeepOnScreen(dialog);
        FitSideBar(dialog);
        FitColumns(dialog);
        KeepOnScreen(dialog);
    };
    QObject::connect(fitting, &QTimer::timeout, &dialog, fit);
    // First of all that waits for the dialog's own event loop.
    QTimer::singleShot(0, &dialog, fit);
    if (auto *model = dialog.findChild<QFileSystemModel *>()) {
        const auto fitAgain = [fitting] { fitting->start(); };
        QObject::connect(model, &QFileSystemModel::directoryLoaded, fitting, fitAgain);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, fitting, fitAgain);
        QObject::connect(model, &QAbstractItemModel::dataChanged, fitting, fitAgain);
    }
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        details->viewport()->installEventFilter(new FitOnResize(fitting));
}

} // namespace

RememberingFileDialog::RememberingFileDialog(QWidget *parent, QFileDialog::AcceptMode mode,
                                             const QStringList &nameFilters)
    : QObject(parent), parent_(parent), mode_(mode), nameFilters_(nameFilters),
      // Each filter shows its description alone, as the user knows it.
      options_(QFileDialog::HideNameFilterDetails)
{
}

QString RememberingFileDialog::FullNameFilter(const QString &shown) const
{
    // The dialog names the chosen filter as it shows it, without its patterns.
    for (const QString &filter : nameFilters_) {
        if (filter.startsWith(shown))
            return filter;
    }
    return shown;
}

std::optional<QString> RememberingFileDialog::execute()
{
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(mode_);
    // The name may be typed freely; the command itself reports a file it cannot use.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(options_);
    dialog.setNameFilters(nameFilters_);
    dialog.setDefaultSuffix(defaultSuffix_);
    if (!lastFilter_.isEmpty())
        dialog.selectNameFilter(lastFilter_);
    if (lastName_.isEmpty() || QFileInfo(lastName_).absoluteDir().exists()) {
        dialog.selectFile(lastName_);
    } else if (auto *nameBox = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        // The dialog cannot open a folder that does not exist, and would give the
        // name relative to another one: keep the confirmed name whole instead.
        dialog.setDirectory(NearestExistingFolder(lastName_));
        nameBox->setText(QDir::toNativeSeparators(lastName_));
    } else {
        dialog.selectFile(lastName_);
    }
    FitToScreenOnceShown(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    lastName_ = chosen.first();
    lastFilter_ = FullNameFilter(dialog.selectedNameFilter());
    return lastName_;
}
