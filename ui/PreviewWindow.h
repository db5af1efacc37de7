#pragma once

#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

class QLabel;
class WordListSession;

// Shows a page in Qt's own rich text, and nothing beyond it: links move only
// within the page, and only images and style sheets a page names relative
// to its folder are read, from local files. Nothing is fetched from the network.
class PageBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    explicit PageBrowser(QWidget *parent = nullptr);

    // The folder a page's relative names start from; empty: none are read.
    void setPageFolder(const QString &folder) { pageFolder_ = folder; }

    QVariant loadResource(int type, const QUrl &name) override;

  private:
    QString pageFolder_;
};

// プレビュー: the page for the loaded list as it would be written now, with
// the tags as typed, 読みを出力しない, the kana index and the page's
// encoding. Writes nothing. A long list shows its first entries and says so.
class PreviewWindow : public QWidget {
    Q_OBJECT
  public:
    // How long typing in a tag box may pause before the page follows it.
    static constexpr int kTypingPauseMilliseconds = 250;

    explicit PreviewWindow(const WordListSession &session, QWidget *parent = nullptr);

    // Shows the page as the session would write it now, while the window is open.
    void refresh();
    // The same once typing has paused: each keystroke only restarts the wait.
    void refreshSoon();

    // What the window shows: the note above the page, and the page's text as given to the browser.
    QString note() const;
    const QString &pageText() const { return pageText_; }
    PageBrowser *browser() const { return browser_; }

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    const WordListSession &session_;
    QLabel *note_;
    PageBrowser *browser_;
    QString pageText_;
    QTimer typingPause_;
};
