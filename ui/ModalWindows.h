#pragma once

#include <QObject>
#include <QPointer>
#include <Qt>

class QWidget;

// Window flags for the program's modal windows (About and the message boxes):
// a title and a close box, no minimise or maximise button.
inline constexpr Qt::WindowFlags kModalWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                                     Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                     Qt::MSWindowsFixedSizeDialogHint;

// Keeps a modal window in sight while it blocks `owner`. A modal window that
// the window manager minimises anyway, or that falls behind, would leave the
// owner ignoring every click and key with nothing on screen to say why: the
// modal window comes back as soon as it is minimised while its owner is on
// screen, and whenever the owner is activated.
class ModalWindowKeeper : public QObject {
  public:
    explicit ModalWindowKeeper(QWidget *owner);
    ~ModalWindowKeeper() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QPointer<QWidget> owner_;
};

// Brings the modal window that blocks the program, if any, back to the front.
void BringModalWindowBack();
