#pragma once

#include <QDialog>

class QPlainTextEdit;

// The About window: the tool's name and version beside a small illustration.
// Modal; it keeps its place and its focused control from one showing to the next.
class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget *parent = nullptr);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    QPlainTextEdit *nameAndVersion_;
};
