#include "ui/AboutWindow.h"

#include "core/Version.h"

#include "ui/Fonts.h"
#include "ui/ModalWindows.h"
#include "ui/Pictures.h"
#include "ui/RoundedShape.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
// The picture's ground: every pixel of its bottom-left pixel's colour is left unpainted.
QPixmap WithGroundLeftOut(QPixmap picture)
{
    const QColor ground = picture.toImage().pixelColor(0, picture.height() - 1);
    picture.setMask(picture.createMaskFromColor(ground, Qt::MaskInColor));
    return picture;
}

bool IsEnterOrEscape(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
}
} // namespace

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About..."));
    setWindowFlags(kModalWindowFlags);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(UiFont(12));
    setFixedSize(214, 118);
    // Centred on the screen for the first showing, not over whichever window is active.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));

    auto *frame = new RoundedShape(this);
    frame->setGeometry(56, 8, 153, 73);

    const QPixmap picture = WithGroundLeftOut(AboutPicture());
    auto *pictureLabel = new QLabel(this);
    pictureLabel->setPixmap(picture);
    pictureLabel->setGeometry(QRect(QPoint(9, 8), picture.size())); // unscaled, at its own size

    nameAndVersion_ = new QPlainTextEdit(this);
    nameAndVersion_->setGeometry(62, 18, 141, 54);
    nameAndVersion_->setReadOnly(true);
    nameAndVersion_->setFrameStyle(QFrame::NoFrame);
    nameAndVersion_->setTabChangesFocus(true);
    nameAndVersion_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nameAndVersion_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nameAndVersion_->setLineWrapMode(QPlainTextEdit::NoWrap);
    nameAndVersion_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    QPalette white = nameAndVersion_->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    nameAndVersion_->setPalette(white);
    nameAndVersion_->setPlainText(
        QStringLiteral("HTML辞書作成支援ソフト\n『クオルマ』 Version " QUOLMA_VERSION_TEXT "\nKORVANE SOFT"));
    nameAndVersion_->installEventFilter(this);

    auto *closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setGeometry(72, 88, 73, 25);
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(nameAndVersion_, closeButton);
    nameAndVersion_->setFocus(); // the first showing starts in the text; later ones where the user left off
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The text keeps Enter and Escape for itself: neither reaches the window's buttons.
    if (watched == nameAndVersion_ && event->type() == QEvent::KeyPress &&
        IsEnterOrEscape(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    // No cancel button: Escape never closes the window.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutWindow::hideEvent(QHideEvent *event)
{
    // Marks the place as chosen, so the next showing opens here rather than centred again.
    move(pos());
    QDialog::hideEvent(event);
}
