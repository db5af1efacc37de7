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
// boxes, the file dialogs) in sight while it blocks the program's windows. A
// modal window that the window manager minimises anyway, that falls behind,
// or that goes down with `owner` while the list window stays, would leave the
// windows on screen ignoring every click and key with nothing to say why:
// while any window of the program is on screen, the modal window comes back
// as soon as it is minimised, and over whichever window is activated. Only
// when the last window goes down does the modal window go down with it, and
// it comes back with the first one restored.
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
    // Brings the modal window back over a window in sight, or, where none is
    // left, takes it down with them.
    void keepInSight();

    QPointer<QWidget> owner_;
    TransientMinimising minimising_;
};

// Brings the modal window that blocks the program, if any, back to the front.
void BringModalWindowBack();
