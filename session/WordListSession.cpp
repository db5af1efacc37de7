/*
 * Carries out the window's commands on one word list and turns exceptions from loading and writing
 * into outcomes. Loading, opening a recent list and reloading meet in loadList, which decides
 * whether the page is kept, taken back from the remembered lists or dropped; both kinds of write
 * meet in writePage. A change on disk runs reload and then writeAgain, at once or after a wait.
 * The job's page and listFileName_ must belong to the same list.
 */
#include "session/WordListSession.h"

#include "core/list/UnfinishedText.h"
#include "core/list/WordListReader.h"
#include "session/SameList.h"
#include "session/WordListWatcher.h"
#include "text/FilePath.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

WordListSession::WordListSession(QObject *parent, const QString &settingsFile)
    : QObject(parent), watcher_(new WordListWatcher(this)), remembered_(settingsFile)
{
    // A change may find the list half-saved, so this call checks for that first; the timer's call
    // below loads it regardless.
    connect(watcher_, &WordListWatcher::changed, this, [this] { updateFromDisk(false); });
    unfinishedSave_.setSingleShot(true);
    unfinishedSave_.setInterval(kUnfinishedSaveMilliseconds);
    connect(&unfinishedSave_, &QTimer::timeout, this, [this] { updateFromDisk(true); });
}

WordListSession::~WordListSession() = default;

void WordListSession::setTags(const PageTagTexts &tags)
{
    job_.choices().tags = PageTagsOf(tags);
    job_.choices().omitReadings = tags.omitReadings;
}

QString WordListSession::page() const
{
    const std::optional<PageOutput> &page = job_.page();
    return page && *page ? FileNameOf(**page) : QString();
}

QString WordListSession::pageTemplate() const
{
    const std::filesystem::path &file = job_.choices().pageTemplate;
    return file.empty() ? QString() : FileNameOf(file);
}

LoadOutcome WordListSession::load(const QString &fileName)
{
    return loadList(fileName, false);
}

LoadOutcome WordListSession::openRecentList(const QString &wordList)
{
    // Checked before loading, so that a list that has gone is forgotten while the one loaded now
    // stays.
    if (!QFileInfo::exists(wordList)) {
        LoadOutcome gone;
        gone.gone = true;
        gone.settingsStored = remembered_.forgetList(wordList);
        Q_EMIT recentListsChanged();
        return gone;
    }
    return loadList(wordList, true);
}

LoadOutcome WordListSession::loadList(const QString &fileName, bool recalled)
{
    const QString absoluteName = QFileInfo(fileName).absoluteFilePath();
    const std::optional<FileIdentity> before =
        job_.list() ? std::optional(job_.list()->source().identity) : std::nullopt;
    // The window's loads refuse nothing: a page is held against its list when it is written.
    const std::optional<PageOutput> page = job_.page();
    job_.setPage(std::nullopt);
    try {
        job_.load(ListInput{ToPath(fileName)});
    } catch (const std::exception &failure) {
        // The page was cleared only for the load; after a failure the list gets it back.
        job_.setPage(page);
        return {false, Failure::From(failure), {}};
    }
    // The page belongs to the list it was written from: another list's page
    // is never written over by this one.
    const bool sameList =
        before && IsSameList({listFileName_, *before}, {absoluteName, job_.list()->source().identity},
                             IdentityOf(ToPath(listFileName_)));
    // A list that is neither the same nor remembered with a page is left without one, so
    // writeAgain does nothing until writePage names one.
    if (sameList) {
        job_.setPage(page);
    } else if (const std::optional<RecentList> recent = remembered_.recentList(absoluteName)) {
        // What was remembered for this list: its page, and the encoding that page was written in.
        if (recalled || !recent->page.isEmpty())
            job_.choices().pageEncoding = recent->pageEncoding;
        if (!recent->page.isEmpty()) {
            lastWrittenPage_ = QFileInfo(recent->page).absoluteFilePath();
            job_.setPage(ToPath(lastWrittenPage_));
        }
    }
    // Set only now because IsSameList above needs the earlier name, and no later because
    // followListFile and rememberList both read the new one.
    listFileName_ = absoluteName;
    followListFile();
    const bool stored = rememberList();
    Q_EMIT listChanged();
    const WordList &list = *job_.list();
    LoadOutcome outcome{true, std::nullopt, {list.notices().begin(), list.notices().end()}};
    outcome.settingsStored = stored;
    return outcome;
}

// Reads the name and page() as they stand, so both must be set before the call. The signal goes
// out whether or not the store succeeded.
bool WordListSession::rememberList()
{
    const bool stored = remembered_.rememberList({listFileName_, page(), job_.choices().pageEncoding});
    Q_EMIT recentListsChanged();
    return stored;
}

LoadOutcome WordListSession::reload()
{
    if (listFileName_.isEmpty())
        return {};
    return load(listFileName_);
}

WriteOutcome WordListSession::writePage(const QString &fileName)
{
    const QString absoluteName = QFileInfo(fileName).absoluteFilePath();
    try {
        job_.write(ToPath(fileName)); // messages name the page as it was given
    } catch (const std::exception &failure) {
        return {Failure::From(failure), {}};
    }
    // Reached only after the write went through, so a failed one leaves the earlier page in place.
    // rememberList below reads this page.
    job_.setPage(ToPath(absoluteName));
    lastWrittenPage_ = absoluteName;
    const bool stored = listFileName_.isEmpty() || rememberList();
    Q_EMIT pageChanged();
    return {std::nullopt, absoluteName, stored};
}

void WordListSession::setPageTemplate(const QString &fileName)
{
    job_.choices().pageTemplate =
        fileName.isEmpty() ? std::filesystem::path() : ToPath(QFileInfo(fileName).absoluteFilePath());
}

std::optional<Failure> WordListSession::checkPageTemplate() const
{
    try {
        job_.checkTemplate();
    } catch (const std::exception &failure) {
        return Failure::From(failure);
    }
    return std::nullopt;
}

WriteOutcome WordListSession::writeAgain()
{
    const QString written = page();
    if (written.isEmpty())
        return {};
    return writePage(written);
}

void WordListSession::setAutoUpdate(bool on)
{
    autoUpdate_ = on;
    followListFile();
}

QString WordListSession::watchedFileName() const
{
    return watcher_->fileName();
}

void WordListSession::followListFile()
{
    if (!autoUpdate_ || listFileName_.isEmpty()) {
        watcher_->stop();
        // A wait still running must end too, or it would reload the list after 自動更新 was turned
        // off.
        unfinishedSave_.stop();
    } else if (watcher_->fileName() != listFileName_)
        watcher_->watch(listFileName_);
}

bool WordListSession::listFileLooksUnfinished() const
{
    QFile file(listFileName_);
    if (!file.open(QIODevice::ReadOnly))
        return false; // the load says what is wrong
    const QByteArray bytes = file.readAll();
    return EndsInsideUtf8Character(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void WordListSession::updateFromDisk(bool waitedEnough)
{
    // A slow save caught part-way through a character would load as Shift_JIS
    // and write a page of mojibake: wait for the next change, for a while.
    if (!waitedEnough && listFileLooksUnfinished()) {
        // Started only when idle, so repeated changes cannot put the deadline off: it stays 2000
        // ms after the first half-saved sight.
        if (!unfinishedSave_.isActive())
            unfinishedSave_.start();
        return;
    }
    // The list may be whole before the timer fires; without this stop it would be loaded and
    // written a second time.
    unfinishedSave_.stop();
    const LoadOutcome loaded = reload();
    std::optional<WriteOutcome> written;
    // After a failed load the page on disk is left alone; the signal still goes out, with
    // `written` empty.
    if (loaded.ok() && !page().isEmpty())
        written = writeAgain();
    Q_EMIT updatedFromDisk(loaded, written);
}
