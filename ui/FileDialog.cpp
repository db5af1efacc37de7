#include "ui/FileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>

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

// Widens the file list's Size, Type and Date columns to their contents once
// the folder is read, and the dialog with them as far as the screen allows,
// so that no column shows a cut text ("691…tes").
void FitColumnsOnceLoaded(QFileDialog &dialog)
{
    auto *model = dialog.findChild<QFileSystemModel *>();
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!model || !details)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, details, [&dialog, details] {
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
        dialog.resize(qMin(widest, dialog.width() + missing), dialog.height());
    });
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
    FitColumnsOnceLoaded(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    lastName_ = chosen.first();
    lastFilter_ = FullNameFilter(dialog.selectedNameFilter());
    return lastName_;
}
