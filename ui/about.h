#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class RoundedShape;

// The About window: the tool's name and version beside a small illustration.
// Modal; it keeps its place and its focused control from one showing to the next.
class TForm3 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm3(QWidget *parent = nullptr);

    RoundedShape *Shape1;
    QLabel *Image1;
    QPlainTextEdit *Memo1;
    QPushButton *btnOK;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
