#include "ui/FileDialog.h"

RememberingFileDialog::RememberingFileDialog(QWidget *parent, AcceptMode mode, const QStringList &nameFilters)
    : QFileDialog(parent)
{
    setAcceptMode(mode);
    // The name may be typed freely; the command itself reports a file it cannot use.
    setFileMode(AnyFile);
    setNameFilters(nameFilters);
    // Each filter shows its description alone, as the user knows it.
    setOption(HideNameFilterDetails);
}

QString RememberingFileDialog::FullNameFilter(const QString &shown) const
{
    // The dialog names the chosen filter as it shows it, without its patterns.
    for (const QString &filter : nameFilters()) {
        if (filter.startsWith(shown))
            return filter;
    }
    return shown;
}

std::optional<QString> RememberingFileDialog::execute()
{
    if (!lastFilter_.isEmpty())
        selectNameFilter(lastFilter_);
    selectFile(lastName_);
    if (exec() != Accepted)
        return std::nullopt;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    lastName_ = chosen.first();
    lastFilter_ = FullNameFilter(selectedNameFilter());
    return lastName_;
}
