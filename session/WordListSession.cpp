#include "session/WordListSession.h"

#include "core/list/UnfinishedText.h"
#include "core/list/WordListReader.h"
#include "core/pipeline/Pipeline.h"
#include "session/WordListWatcher.h"
#include "text/FilePath.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

WordListSession::WordListSession(QObject *parent) : QObject(parent), watcher_(new WordListWatcher(this))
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
    const QString absoluteName = QFileInfo(fileName).absoluteFilePath();
    std::optional<WordList> loaded;
    try {
        loaded = LoadWordList(ListInput{ToPath(fileName)}, ReadOptions{.maxEntries = choices_.maxEntries});
    } catch (const std::exception &failure) {
        return {false, Failure::From(failure), {}};
    }
    // The page belongs to the list it was written from: another list's page
    // is never written over by this one.
    if (!isLoadedFile(absoluteName, *loaded))
        page_.clear();
    list_ = std::move(loaded);
    listFileName_ = absoluteName;
    followListFile();
    Q_EMIT listChanged();
    return {true, std::nullopt, {list_->notices().begin(), list_->notices().end()}};
}

bool WordListSession::isLoadedFile(const QString &absoluteName, const WordList &loaded) const
{
    if (!list_)
        return false;
    if (absoluteName == listFileName_)
        return true;
    // The same file by another name: a link, or another spelling of the path.
    const FileIdentity &before = list_->source().identity;
    return before.known && before == loaded.source().identity;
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
    Q_EMIT pageChanged();
    return {std::nullopt, page_};
}

void WordListSession::adoptPage(const QString &page)
{
    if (!list_ || page.isEmpty())
        return;
    page_ = lastWrittenPage_ = QFileInfo(page).absoluteFilePath();
    Q_EMIT pageChanged();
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
