#include "ui/FileDialog.h"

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
    dialog.setObjectName(objectName());
    dialog.setAcceptMode(mode_);
    // The name may be typed freely; the command itself reports a file it cannot use.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(options_);
    dialog.setNameFilters(nameFilters_);
    dialog.setDefaultSuffix(defaultSuffix_);
    if (!lastFilter_.isEmpty())
        dialog.selectNameFilter(lastFilter_);
    dialog.selectFile(lastName_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    lastName_ = chosen.first();
    lastFilter_ = FullNameFilter(dialog.selectedNameFilter());
    return lastName_;
}
