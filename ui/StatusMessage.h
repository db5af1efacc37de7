#pragma once

#include <QFrame>
#include <QString>

// The status bar's second panel: how the last quiet command went (a page
// written again, or why an automatic update failed), on one line beside the
// count. It is hidden while it has nothing to say, so that the count panel
// then fills the bar alone. Text too long for the panel is shortened with
// "…": at its end, or, where the text ends with a file's name, before the
// name, which stays whole wherever it fits. The whole text is its tool tip.
class StatusMessage : public QFrame {
    Q_OBJECT
  public:
    explicit StatusMessage(QWidget *parent = nullptr);

    // Shows `text` on one line; `details`, or the text itself, is the tool
    // tip. The last `keptEnd` characters of `text` (a file's name) are what
    // tells one message from the next: a text too long for the panel is
    // shortened before them, down to "…", or, where they alone are too long,
    // in their middle, so that their end stays in sight. With no kept end,
    // the text is shortened at its end.
    void setMessage(const QString &text, const QString &details = {}, qsizetype keptEnd = 0);
    // Hides the panel.
    void clear();

    // What the panel says, whole, or nothing while it is hidden.
    QString text() const { return text_; }
    // What the panel shows at its present width: the text, shortened as needed.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QRect textArea() const;

    QString text_;
    qsizetype keptEnd_ = 0; // of text_
};
