#include "session/WordListSession.h"

#include "core/list/UnfinishedText.h"
#include "core/list/WordListReader.h"
#include "core/page/PageTemplate.h"
#include "core/pipeline/Pipeline.h"
#include "session/SameList.h"
#include "session/WordListWatcher.h"
#include "text/FilePath.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

WordListSession::WordListSession(QObject *parent, const QString &settingsFile)
    : QObject(parent), watcher_(new WordListWatcher(this)), remembered_(settingsFile)
{
    connect(watcher_, &WordListWatcher::changed, this, [this] { updateFromDisk(false); });
    unfinishedSave_.setSingleShot(true);
    unfinishedSave_.setInterval(kUnfinishedSaveMilliseconds);
    connect(&unfinishedSave_, &QTimer::timeout, this, [this] { updateFromDisk(true); });
}

WordListSession::~WordListSession() = default;

void WordListSession::setTags(const PageTagTexts &tags)
{
    choices_.tags = PageTagsOf(tags);
    choices_.omitReadings = tags.omitReadings;
}

LoadOutcome WordListSession::load(const QString &fileName)
{
    return loadList(fileName, false);
}

LoadOutcome WordListSession::openRecentList(const QString &wordList)
{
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
    std::optional<WordList> loaded;
    try {
        loaded = LoadWordList(ListInput{ToPath(fileName)}, ReadOptions{.maxEntries = choices_.maxEntries});
    } catch (const std::exception &failure) {
        return {false, Failure::From(failure), {}};
    }
    // The page belongs to the list it was written from: another list's page
    // is never written over by this one.
    const bool sameList =
        list_ && IsSameList({listFileName_, list_->source().identity},
                            {absoluteName, loaded->source().identity}, IdentityOf(ToPath(listFileName_)));
    if (!sameList) {
        page_.clear();
        // What was remembered for this list: its page, and the encoding that page was written in.
        if (const std::optional<RecentList> recent = remembered_.recentList(absoluteName)) {
            if (recalled || !recent->page.isEmpty())
                choices_.pageEncoding = recent->pageEncoding;
            if (!recent->page.isEmpty())
                page_ = lastWrittenPage_ = QFileInfo(recent->page).absoluteFilePath();
        }
    }
    list_ = std::move(loaded);
    listFileName_ = absoluteName;
    followListFile();
    const bool stored = rememberList();
    Q_EMIT listChanged();
    LoadOutcome outcome{true, std::nullopt, {list_->notices().begin(), list_->notices().end()}};
    outcome.settingsStored = stored;
    return outcome;
}

bool WordListSession::rememberList()
{
    const bool stored = remembered_.rememberList({listFileName_, page_, choices_.pageEncoding});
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
    try {
        OutputPage(ToPath(fileName), list_ ? *list_ : WordList(), choices_);
    } catch (const std::exception &failure) {
        return {Failure::From(failure), {}};
    }
    page_ = lastWrittenPage_ = QFileInfo(fileName).absoluteFilePath();
    const bool stored = listFileName_.isEmpty() || rememberList();
    Q_EMIT pageChanged();
    return {std::nullopt, page_, stored};
}

void WordListSession::setPageTemplate(const QString &fileName)
{
    pageTemplate_ = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    choices_.pageTemplate = pageTemplate_.isEmpty() ? std::filesystem::path() : ToPath(pageTemplate_);
}

std::optional<Failure> WordListSession::checkPageTemplate() const
{
    if (pageTemplate_.isEmpty())
        return std::nullopt;
    try {
        const TemplateText read = ReadTemplateFile(ToPath(pageTemplate_));
        if (list_)
            RefuseTemplateFile(read, *list_, page_.isEmpty() ? std::filesystem::path() : ToPath(page_));
        PageEncodingWithTemplate(read, choices_.pageEncoding, TextEncoding::ShiftJis);
    } catch (const std::exception &failure) {
        return Failure::From(failure);
    }
    return std::nullopt;
}

WriteOutcome WordListSession::writeAgain()
{
    if (page_.isEmpty())
        return {};
    return writePage(page_);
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
        if (!unfinishedSave_.isActive())
            unfinishedSave_.start();
        return;
    }
    unfinishedSave_.stop();
    const LoadOutcome loaded = reload();
    std::optional<WriteOutcome> written;
    if (loaded.ok() && !page_.isEmpty())
        written = writeAgain();
    Q_EMIT updatedFromDisk(loaded, written);
}
