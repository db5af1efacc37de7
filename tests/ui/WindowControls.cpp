/*
 * Finds the controls of the main window and the about window for the tests, mostly by the captions
 * a user sees. MainWindowControls runs its lookups once, in its constructor, and keeps pointers to
 * widgets and actions that belong to the window, so it must not be used after the window is gone.
 * The lookups go through Found, which throws with the caption when nothing matches, so a changed
 * caption stops a test at the lookup. PageEncodingChoice returns null instead.
 */
#include "WindowControls.h"

#include "ui/AboutWindow.h"
#include "ui/MainWindow.h"
#include "ui/StatusMessage.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// `control`, or a failure that names the caption the test looked for.
template <typename Control> Control *Found(Control *control, const QString &caption)
{
    if (!control)
        throw std::runtime_error("no control \"" + caption.toStdString() + "\"");
    return control;
}

// The child of `parent` of kind `Control` that `matches`.
template <typename Control, typename Match>
Control *Child(const QObject &parent, const QString &caption, Match matches)
{
    // The search covers children at every depth and the first match wins, so a caption that occurs
    // twice needs a narrower `parent`.
    for (Control *control : parent.findChildren<Control *>()) {
        if (matches(*control))
            return control;
    }
    // Nothing matched, so this call throws. The kind is spelled out because it cannot be deduced
    // from nullptr.
    return Found<Control>(nullptr, caption);
}

const QGroupBox &GroupBox(const MainWindow &window, const QString &title)
{
    return *Child<QGroupBox>(window, title, [&](const QGroupBox &box) { return box.title() == title; });
}

// The title is compared as it is stored, access key included, as in "作業(&W)". A menu bar entry
// that has no menu fails just like a missing one.
QMenu *Menu(const MainWindow &window, const QString &title)
{
    const QList<QAction *> menus = window.menuBar()->actions();
    const auto found =
        std::find_if(menus.begin(), menus.end(), [&](const QAction *menu) { return menu->text() == title; });
    return Found(found == menus.end() ? nullptr : (*found)->menu(), title);
}

QAction *Action(const QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](const QAction *action) { return action->text() == text; });
    return Found(found == actions.end() ? nullptr : *found, text);
}
} // namespace

// Captions such as "タグ" occur in more than one group box, so the box is found first and the label
// within it. The edit is then the first one whose top is level with the label's and which lies to
// its right. Positions count from the parent widget, so label and edit must share one, and the
// layout must already have placed them.
QLineEdit *EditBesideLabel(const MainWindow &window, const QString &boxTitle, const QString &labelText)
{
    const QGroupBox &box = GroupBox(window, boxTitle);
    // Used only in the failure text, for example "読み / タグ".
    const QString caption = boxTitle + u" / "_s + labelText;
    const QLabel *label =
        Child<QLabel>(box, caption, [&](const QLabel &candidate) { return candidate.text() == labelText; });
    return Child<QLineEdit>(
        box, caption, [&](const QLineEdit &edit) { return edit.y() == label->y() && edit.x() > label->x(); });
}

// Members are initialised in the order of their declaration, so workMenu and viewMenu must be
// declared before the actions that are looked up in them. The title field is reached through its
// label's buddy, not by position.
MainWindowControls::MainWindowControls(const MainWindow &window)
    : readingTag(EditBesideLabel(window, u"読み"_s, u"タグ"_s)),
      readingClosingTag(EditBesideLabel(window, u"読み"_s, u"閉じタグ"_s)),
      headwordTag(EditBesideLabel(window, u"見出し語"_s, u"タグ"_s)),
      headwordClosingTag(EditBesideLabel(window, u"見出し語"_s, u"閉じタグ"_s)),
      title(qobject_cast<QLineEdit *>(
          Child<QLabel>(window, u"題名"_s, [](const QLabel &label) { return label.text() == u"題名"_s; })
              ->buddy())),
      omitReadings(
          Child<QCheckBox>(GroupBox(window, u"読み"_s), u"読みを出力しない(&P)"_s,
                           [](const QCheckBox &box) { return box.text() == u"読みを出力しない(&P)"_s; })),
      statusPanel(Found(window.statusBar()->findChild<QLabel *>(), u"status panel"_s)),
      statusMessage(Found(window.statusBar()->findChild<StatusMessage *>(), u"status message"_s)),
      workMenu(Menu(window, u"作業(&W)"_s)), openWordList(Action(workMenu, u"入力データを開く(&O)..."_s)),
      reload(Action(workMenu, u"再読み込み(&R)"_s)), writePage(Action(workMenu, u"&HTML出力..."_s)),
      overwritePage(Action(workMenu, u"上書き出力(&S)"_s)), autoUpdate(Action(workMenu, u"自動更新(&A)"_s)),
      exit(Action(workMenu, u"終了(&X)"_s)), viewMenu(Menu(window, u"表示(&V)"_s)),
      showList(Action(viewMenu, u"見出し語の一覧(&M)..."_s)),
      openInBrowser(Action(viewMenu, u"ブラウザで表示(&B)"_s)),
      about(Action(viewMenu, u"バージョン情報(&A)..."_s))
{
}

QString MainWindowControls::status() const
{
    return statusPanel->text();
}

QString MainWindowControls::message() const
{
    // A hidden message counts as empty, whatever text it still holds. isHidden() is true only for
    // a widget that was itself hidden, so this also works in tests that never show the window.
    return statusMessage->isHidden() ? QString() : statusMessage->text();
}

// Takes the first push button in the window; the caption is not compared and serves only the
// failure text.
QPushButton *CloseButton(const AboutWindow &about)
{
    return Found(about.findChild<QPushButton *>(), u"閉じる"_s);
}

QPlainTextEdit *NameAndVersion(const AboutWindow &about)
{
    return Found(about.findChild<QPlainTextEdit *>(), u"name and version"_s);
}

QString WithoutAccessKey(QString caption)
{
    // Removes an access key in brackets at the very end, then any other "&": "再読み込み(&R)" becomes
    // "再読み込み", and "&HTML出力..." becomes "HTML出力...". Brackets followed by dots are not at the end,
    // so they lose only their "&".
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)$"));
    return caption.remove(accessKey).remove(u'&');
}

// `caption` is given without its access key. Null comes back both when the submenu is absent and
// when it has no such choice.
QAction *PageEncodingChoice(const MainWindowControls &controls, const QString &caption)
{
    for (const QAction *item : controls.workMenu->actions())
        if (item->menu() && WithoutAccessKey(item->text()) == QStringLiteral("出力の文字コード"))
            for (QAction *choice : item->menu()->actions())
                if (WithoutAccessKey(choice->text()) == caption)
                    return choice;
    return nullptr;
}
