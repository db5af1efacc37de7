#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/page/PageChoices.h"
#include "core/pipeline/WordListJob.h"
#include "session/Failure.h"
#include "session/PageTagTexts.h"
#include "session/RememberedSettings.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

class WordListWatcher;

// How a load went: the list loaded and carries `notices`, or `failure` says
// why nothing changed, or a recent list had `gone` and is forgotten. None of
// them: there was nothing to load.
struct LoadOutcome {
    bool loaded = false;
    std::optional<Failure> failure;
    std::vector<LoadNotice> notices;
    bool gone = false;
    // Whether the recent lists could be stored in the settings file.
    bool settingsStored = true;

    bool ok() const { return loaded; }
};

// How a write went: `page` was written, or `failure` says why nothing was.
// Neither: there was no page to write.
struct WriteOutcome {
    std::optional<Failure> failure;
    QString page; // the page's name, absolute
    // Whether the recent lists could be stored in the settings file.
    bool settingsStored = true;

    bool ok() const { return !page.isEmpty(); }
};

// The window's side of the word list's job (WordListJob, which loads, writes
// and renders): the name the list was loaded by, the page the window wrote
// last, the watch behind 自動更新, what is remembered between runs (the recent
// lists with their pages, and the start settings), and each command's
// outcome as the windows show it, with signals. A failed command changes
// nothing. The windows keep no state of their own.
class WordListSession : public QObject {
    Q_OBJECT
  public:
    // How long 自動更新 waits for a list that ends part-way through a
    // character to be saved whole, before it loads the list as it stands.
    static constexpr int kUnfinishedSaveMilliseconds = 2000;

    // `settingsFile` holds what is remembered between runs; empty: nothing is.
    explicit WordListSession(QObject *parent = nullptr, const QString &settingsFile = {});
    ~WordListSession() override;

    // Loads `fileName`. A list from another file than the one loaded now
    // forgets the page written for that one, and takes back the page
    // remembered for it, if any, with that page's encoding.
    LoadOutcome load(const QString &fileName);
    // 最近使った単語帳: loads `wordList` and takes back the page and the page
    // encoding remembered for it. A list that has gone is forgotten.
    LoadOutcome openRecentList(const QString &wordList);
    // Loads the list loaded last again; it keeps its page.
    LoadOutcome reload();
    // Writes the page for the list loaded now (an empty page with none) to
    // `fileName`, which becomes the list's page.
    WriteOutcome writePage(const QString &fileName);
    // Writes the list's page again; does nothing when it has none.
    WriteOutcome writeAgain();

    // 自動更新: follows the loaded list's file on disk; each change that has
    // settled reloads it and writes its page again (updatedFromDisk).
    void setAutoUpdate(bool on);
    bool autoUpdate() const { return autoUpdate_; }

    // 語数の制限をなくす: later loads read every entry instead of the first kMaxEntries.
    void setNoEntryLimit(bool on) { job_.choices().maxEntries = on ? 0 : kMaxEntries; }
    bool noEntryLimit() const { return job_.choices().maxEntries == 0; }

    // 五十音の索引を付ける: later pages carry an index of kana rows.
    void setKanaIndex(bool on) { job_.choices().kanaIndex = on; }
    bool kanaIndex() const { return job_.choices().kanaIndex; }

    void setTags(const PageTagTexts &tags);
    // 題名: the page's title; empty: none.
    void setTitle(const QString &title) { job_.choices().title = title.toStdString(); }
    PageTagTexts tags() const { return PageTagTextsOf(job_.choices().tags, job_.choices().omitReadings); }

    // The page's encoding as chosen; nothing: the list's own.
    void setPageEncodingChoice(std::optional<TextEncoding> choice) { job_.choices().pageEncoding = choice; }
    std::optional<TextEncoding> pageEncodingChoice() const { return job_.choices().pageEncoding; }

    // Everything that shapes the pages written from now on.
    const PageChoices &pageChoices() const { return job_.choices(); }

    // The page's template (ページのひな形), absolute; empty: the page as
    // described. It is read at each write, so that edits to it show.
    void setPageTemplate(const QString &fileName);
    QString pageTemplate() const;
    // What is wrong with the template as it stands now, if anything; the
    // choice stays either way.
    std::optional<Failure> checkPageTemplate() const;

    // The page as it would be written now, for the list's first `mostEntries`
    // entries (the preview). Raises what a write would raise before its first byte.
    RenderedPage renderPage(std::size_t mostEntries) const { return job_.render(mostEntries); }

    const std::optional<WordList> &list() const { return job_.list(); }
    // The name the list was loaded by, absolute; empty before the first load.
    const QString &listFileName() const { return listFileName_; }
    // The page written for the list loaded now, absolute; empty while it has none.
    QString page() const;
    // The page written last in this run, for whichever list.
    const QString &lastWrittenPage() const { return lastWrittenPage_; }
    // The file 自動更新 follows now, or nothing.
    QString watchedFileName() const;

    // The recent lists and the start settings, as remembered between runs.
    const RememberedSettings &remembered() const { return remembered_; }
    RememberedSettings &remembered() { return remembered_; }

  Q_SIGNALS:
    // A list was loaded: the list, its name or its page may have changed.
    void listChanged();
    // A page was written: which pages there are may have changed.
    void pageChanged();
    // The recent lists changed.
    void recentListsChanged();
    // 自動更新 reloaded the list, and wrote its page when it has one and the
    // load went well.
    void updatedFromDisk(const LoadOutcome &loaded, const std::optional<WriteOutcome> &written);

  private:
    // Loads `fileName`; `recalled`: the encoding remembered for it is taken
    // back even when no page is.
    LoadOutcome loadList(const QString &fileName, bool recalled);
    // Remembers the list loaded now, its page and the page's encoding among
    // the recent lists. Whether that was stored.
    bool rememberList();
    // Reloads the list that changed on disk and writes its page again;
    // `waitedEnough`: even if it still looks half-saved.
    void updateFromDisk(bool waitedEnough);
    // Whether the list's file looks half-saved: it ends inside a UTF-8 character.
    bool listFileLooksUnfinished() const;
    // Watches the list's file while 自動更新 is on, and nothing otherwise.
    void followListFile();

    WordListJob job_;
    QString listFileName_;
    QString lastWrittenPage_;
    bool autoUpdate_ = false;
    WordListWatcher *watcher_ = nullptr;
    // Runs while 自動更新 waits for a half-saved list to be saved whole.
    QTimer unfinishedSave_;
    RememberedSettings remembered_;
};
