#include "ui/PreviewWindow.h"

#include "core/words/WindowWords.h"
#include "session/PagePreview.h"
#include "session/WordListSession.h"
#include "ui/Fonts.h"
#include "ui/Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <exception>

namespace {
// An image or a style sheet larger than this is not shown: the preview would stall reading it.
constexpr qint64 kMostResourceBytes = qint64{32} << 20;

QString Counted(std::size_t count)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(static_cast<qulonglong>(count));
}
} // namespace

PageBrowser::PageBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // A link is followed here only to an anchor of the page itself; nothing else opens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment())
            scrollToAnchor(link.fragment());
    });
}

QVariant PageBrowser::loadResource(int type, const QUrl &name)
{
    // Refused with an empty value rather than none, so that the document
    // looks for the resource nowhere else.
    const QVariant refused = QByteArray();
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return refused;
    const QString path = name.path();
    if (pageFolder_.isEmpty() || !name.scheme().isEmpty() || !name.host().isEmpty() || path.isEmpty() ||
        QDir::isAbsolutePath(path))
        return refused;
    const QFileInfo file(QDir(pageFolder_).filePath(path));
    // A device or a pipe named by the page would never end.
    if (!file.isFile() || file.size() > kMostResourceBytes)
        return refused;
    QFile resource(file.filePath());
    if (!resource.open(QIODevice::ReadOnly))
        return refused;
    return resource.read(kMostResourceBytes);
}

PreviewWindow::PreviewWindow(const WordListSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window), session_(session)
{
    setWindowTitle(QStringLiteral("プレビュー"));
    setWindowIcon(ProgramIcon());
    setFont(UiFont(12));
    setAttribute(Qt::WA_QuitOnClose, false); // the main window alone decides when the run ends
    resize(560, 480);

    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setContentsMargins(4, 2, 4, 2);
    note_->hide();
    browser_ = new PageBrowser(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(note_);
    layout->addWidget(browser_);

    typingPause_.setSingleShot(true);
    typingPause_.setInterval(kTypingPauseMilliseconds);
    connect(&typingPause_, &QTimer::timeout, this, &PreviewWindow::refresh);
}

QString PreviewWindow::note() const
{
    return note_->isHidden() ? QString() : note_->text();
}

void PreviewWindow::refreshSoon()
{
    if (isVisible())
        typingPause_.start();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void PreviewWindow::refresh()
{
    typingPause_.stop();
    if (!isVisible())
        return; // shown again, it starts from the session as it is then
    QString note;
    QString text;
    try {
        const RenderedPage preview = session_.renderPage(kPreviewEntries);
        text = PageText(preview);
        if (preview.shortened())
            note = QString::fromStdString(PreviewShortenedText(Counted(preview.allEntries).toStdString(),
                                                               Counted(preview.shownEntries).toStdString()));
    } catch (const std::exception &failure) {
        note = BoxText(Failure::From(failure));
    }
    // The page's names of images and style sheets start from its folder, or the list's while it has none.
    const QString page = !session_.page().isEmpty() ? session_.page() : session_.listFileName();
    browser_->setPageFolder(page.isEmpty() ? QString() : QFileInfo(page).absolutePath());
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    if (text == pageText_)
        return;
    pageText_ = text;
    // The place the user was reading stays in view as the tags change.
    const int scrolled = browser_->verticalScrollBar()->value();
    browser_->document()->clear(); // forgets the images read for the page before
    browser_->setHtml(text);
    browser_->verticalScrollBar()->setValue(scrolled);
}
