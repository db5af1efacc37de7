#pragma once

#include <QFileDialog>

#include <optional>

// A file dialog that, within the run, starts from the name and filter the
// user last confirmed with OK; the first showing starts empty on the first filter.
class RememberingFileDialog : public QFileDialog {
    Q_OBJECT
  public:
    RememberingFileDialog(QWidget *parent, AcceptMode mode, const QStringList &nameFilters);

    // Shows the dialog modally: the chosen name, or nothing when the user cancels.
    std::optional<QString> execute();

  private:
    QString FullNameFilter(const QString &shown) const;

    QString lastName_;
    QString lastFilter_;
};
