#include "ui/about.h"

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

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About..."));
    setWindowFlags(kModalWindowFlags);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(UiFont(12));
    setFixedSize(214, 118);
    // Centred on the screen for the first showing, not over whichever window is active.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));

    Shape1 = new RoundedShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(56, 8, 153, 73);

    const QPixmap picture = WithGroundLeftOut(AboutPicture());
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture);
    Image1->setGeometry(QRect(QPoint(9, 8), picture.size())); // unscaled, at its own size

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(62, 18, 141, 54);
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    QPalette white = Memo1->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(white);
    Memo1->setPlainText(QStringLiteral("HTML辞書作成支援ソフト\n『クオルマ』 Version " QUOLMA_VERSION_TEXT "\nKORVANE SOFT"));
    Memo1->installEventFilter(this);

    btnOK = new QPushButton(QStringLiteral("閉じる"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(72, 88, 73, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(Memo1, btnOK);
    Memo1->setFocus(); // the first showing starts in the text; later ones where the user left off
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    // The text keeps Enter and Escape for itself: neither reaches the window's buttons.
    if (watched == Memo1 && event->type() == QEvent::KeyPress &&
        IsEnterOrEscape(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TForm3::keyPressEvent(QKeyEvent *event)
{
    // No cancel button: Escape never closes the window.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm3::hideEvent(QHideEvent *event)
{
    // Marks the place as chosen, so the next showing opens here rather than centred again.
    move(pos());
    QDialog::hideEvent(event);
}
