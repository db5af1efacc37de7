#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

// An open or save dialog that, within the run, starts from the name and filter
// the user last confirmed with OK; the first showing starts empty on the first
// filter. The window itself is made only while it is shown, so the program
// starts without the cost of the file system model behind it.
class RememberingFileDialog : public QObject {
    Q_OBJECT
  public:
    RememberingFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QStringList &nameFilters);

    const QStringList &nameFilters() const { return nameFilters_; }
    void setDefaultSuffix(const QString &suffix) { defaultSuffix_ = suffix; }
    void setOption(QFileDialog::Option option, bool on = true) { options_.setFlag(option, on); }

    // Shows the dialog modally: the chosen name, or nothing when the user cancels.
    std::optional<QString> execute();

    // The next showing starts with `fileName`, as if the user had confirmed it.
    void remember(const QString &fileName) { lastName_ = fileName; }

  private:
    QString FullNameFilter(const QString &shown) const;

    QPointer<QWidget> parent_;
    QFileDialog::AcceptMode mode_;
    QStringList nameFilters_;
    QString defaultSuffix_;
    QFileDialog::Options options_;
    QString lastName_;
    QString lastFilter_;
};
