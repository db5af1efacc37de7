#pragma once

#include <QFrame>
#include <QString>

// The status bar's second panel: how the last quiet command went (a page
// written again, or why an automatic update failed), on one line beside the
// count. It is hidden while it has nothing to say, so that the count panel
// then fills the bar alone. Text too long for the panel is cut with "…";
// the whole text is its tool tip.
class StatusMessage : public QFrame {
    Q_OBJECT
  public:
    explicit StatusMessage(QWidget *parent = nullptr);

    // Shows `text` on one line; `details`, or the text itself, is the tool tip.
    void setMessage(const QString &text, const QString &details = {});
    // Hides the panel.
    void clear();

    // What the panel says, whole, or nothing while it is hidden.
    QString text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString text_;
};
