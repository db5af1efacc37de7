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

// Keeps every modal window of the program (the About window, the message
// boxes, the file dialogs) in sight while it blocks `owner`. A modal window
// that the window manager minimises anyway, or that falls behind, would leave
// the program's windows ignoring every click and key with nothing on screen to
// say why: the modal window comes back as soon as it is minimised while its
// owner is on screen, and whenever the owner is activated. Minimising the
// owner takes the modal window down with it, and back.
class ModalWindowKeeper : public QObject {
  public:
    // How the window manager minimises a window that is transient for another
    // one: alone, or taking that other window down with it, as X11 window
    // managers do.
    enum class TransientMinimising { Alone, WithParent };

    // What the platform the program runs on does.
    static TransientMinimising PlatformTransientMinimising();

    explicit ModalWindowKeeper(QWidget *owner,
                               TransientMinimising minimising = PlatformTransientMinimising());
    ~ModalWindowKeeper() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QPointer<QWidget> owner_;
    TransientMinimising minimising_;
};

// Brings the modal window that blocks the program, if any, back to the front.
void BringModalWindowBack();
