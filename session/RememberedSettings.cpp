#include "session/RememberedSettings.h"

#include "core/FileError.h"
#include "core/files/SafeFile.h"
#include "core/files/SmallFile.h"
#include "session/SettingsText.h"
#include "text/FilePath.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <array>
#include <exception>
#include <string_view>
#include <system_error>

namespace {
// The page encodings as the file spells them.
constexpr const char *kSameAsList = "same";

QString EncodingKey(std::optional<TextEncoding> encoding)
{
    if (!encoding)
        return QString::fromLatin1(kSameAsList);
    return QString::fromLatin1(EncodingName(*encoding).data(),
                               static_cast<qsizetype>(EncodingName(*encoding).size()));
}

// The encoding `key` names; nothing for a key that names none.
std::optional<std::optional<TextEncoding>> EncodingFromKey(const std::optional<QString> &key)
{
    if (!key)
        return std::nullopt;
    if (*key == QLatin1String(kSameAsList))
        return std::optional<TextEncoding>();
    for (TextEncoding encoding : {TextEncoding::ShiftJis, TextEncoding::Utf8})
        if (*key == EncodingKey(encoding))
            return std::optional<TextEncoding>(encoding);
    return std::nullopt;
}

// A text value, or nothing when the file holds something else under `key`, or nothing.
std::optional<QString> TextAt(const SettingsText &settings, const QString &key)
{
    return settings.values.value(key, std::nullopt);
}

std::optional<bool> FlagAt(const SettingsText &settings, const QString &key)
{
    const std::optional<QString> text = TextAt(settings, key);
    if (text == u"true")
        return true;
    if (text == u"false")
        return false;
    return std::nullopt;
}

QString FlagText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The key of each tag, in the order of kPageTags.
const std::array<QString, kPageTagCount> kTagKeys = {
    QStringLiteral("start/readingOpen"), QStringLiteral("start/readingClose"),
    QStringLiteral("start/headwordOpen"), QStringLiteral("start/headwordClose")};

QString TagKey(PageTag tag)
{
    return kTagKeys[static_cast<std::size_t>(tag)];
}

// `choices` as the file keeps them, and so as they come back.
PageChoices AsStored(PageChoices choices)
{
    choices.kanaIndex = false;
    choices.maxEntries = choices.maxEntries == 0 ? 0 : kMaxEntries;
    return choices;
}
} // namespace

RememberedSettings::RememberedSettings(const QString &fileName) : fileName_(fileName)
{
    damaged_ = read(held_) != Reading::Whole;
}

QString RememberedSettings::standardFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quolma/quolma.ini");
}

RememberedSettings::Reading RememberedSettings::read(Held &held) const
{
    if (fileName_.isEmpty())
        return Reading::Whole;
    std::optional<std::string> bytes;
    try {
        bytes = ReadSmallFile(ToPath(fileName_), static_cast<std::size_t>(kMostBytes));
    } catch (const FileError &error) {
        // Too large to be the program's: junk, which a store may replace.
        return error.code() == std::errc::file_too_large ? Reading::Damaged : Reading::Refused;
    } catch (const std::exception &) {
        return Reading::Refused;
    }
    if (!bytes)
        return Reading::Whole;
    const SettingsText settings =
        ReadSettingsText(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
    bool damaged = settings.unreadableLines;

    // Keys the program never writes: a file of nonsense, or someone else's.
    static const QRegularExpression known(
        QStringLiteral("^(recent/size|recent/[1-8]/(wordList|page|pageEncoding)|"
                       "start/"
                       "(readingOpen|readingClose|headwordOpen|headwordClose|omitReadings|noEntryLimit|"
                       "pageEncoding|pageTemplate))$"));
    for (auto it = settings.values.begin(); it != settings.values.end(); ++it)
        if (!known.match(it.key()).hasMatch())
            damaged = true;

    // Never more entries than the program keeps, whatever the file claims.
    bool countIsNumber = false;
    const int count =
        TextAt(settings, QStringLiteral("recent/size")).value_or(QString()).toInt(&countIsNumber);
    if (settings.values.contains(QStringLiteral("recent/size")) && !countIsNumber)
        damaged = true;
    for (int i = 1; i <= std::min<qsizetype>(count, kMostRecentLists); ++i) {
        const QString entry = QStringLiteral("recent/%1/").arg(i);
        const std::optional<QString> wordList = TextAt(settings, entry + QStringLiteral("wordList"));
        const std::optional<QString> page = TextAt(settings, entry + QStringLiteral("page"));
        const auto encoding = EncodingFromKey(TextAt(settings, entry + QStringLiteral("pageEncoding")));
        if (!wordList || wordList->isEmpty() || !page || !encoding) {
            damaged = true;
            continue;
        }
        held.recentLists.append({*wordList, *page, *encoding});
    }

    const bool hasStart = std::any_of(settings.values.keyBegin(), settings.values.keyEnd(),
                                      [](const QString &key) { return key.startsWith(u"start/"); });
    if (!hasStart)
        return damaged ? Reading::Damaged : Reading::Whole;
    PageChoices start;
    for (PageTag tag : kPageTags) {
        const std::optional<QString> text = TextAt(settings, TagKey(tag));
        if (!text)
            return Reading::Damaged; // half a set of settings is not what the user stored
        start.tags[tag] = text->toStdString();
    }
    const std::optional<bool> omit = FlagAt(settings, QStringLiteral("start/omitReadings"));
    const std::optional<bool> noLimit = FlagAt(settings, QStringLiteral("start/noEntryLimit"));
    const auto encoding = EncodingFromKey(TextAt(settings, QStringLiteral("start/pageEncoding")));
    if (!omit || !noLimit || !encoding)
        return Reading::Damaged;
    start.omitReadings = *omit;
    start.maxEntries = *noLimit ? 0 : kMaxEntries;
    start.pageEncoding = *encoding;
    // Settings stored before templates came have none.
    if (settings.values.contains(QStringLiteral("start/pageTemplate"))) {
        const std::optional<QString> pageTemplate = TextAt(settings, QStringLiteral("start/pageTemplate"));
        if (!pageTemplate)
            return Reading::Damaged;
        start.pageTemplate = pageTemplate->isEmpty() ? std::filesystem::path() : ToPath(*pageTemplate);
    }
    held.startSettings = start;
    return damaged ? Reading::Damaged : Reading::Whole;
}

bool RememberedSettings::store(const std::function<void(Held &)> &change)
{
    change(held_); // the window goes on with it, stored or not
    if (fileName_.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    // The lock Qt's own settings take for this file: one store at a time.
    QLockFile lock(fileName_ + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMilliseconds))
        return false;
    Held onDisk;
    if (read(onDisk) == Reading::Refused)
        return false; // a folder, a device or a file that cannot be read stays as it is
    change(onDisk);

    QMap<QString, QString> values;
    values[QStringLiteral("recent/size")] = QString::number(onDisk.recentLists.size());
    for (qsizetype i = 0; i < onDisk.recentLists.size(); ++i) {
        const QString entry = QStringLiteral("recent/%1/").arg(i + 1);
        values[entry + QStringLiteral("wordList")] = onDisk.recentLists[i].wordList;
        values[entry + QStringLiteral("page")] = onDisk.recentLists[i].page;
        values[entry + QStringLiteral("pageEncoding")] = EncodingKey(onDisk.recentLists[i].pageEncoding);
    }
    if (onDisk.startSettings) {
        const PageChoices &start = *onDisk.startSettings;
        for (PageTag tag : kPageTags)
            values[TagKey(tag)] = QString::fromStdString(start.tags[tag]);
        values[QStringLiteral("start/omitReadings")] = FlagText(start.omitReadings);
        values[QStringLiteral("start/noEntryLimit")] = FlagText(start.maxEntries == 0);
        values[QStringLiteral("start/pageEncoding")] = EncodingKey(start.pageEncoding);
        if (!start.pageTemplate.empty())
            values[QStringLiteral("start/pageTemplate")] = FileNameOf(start.pageTemplate);
    }
    const QByteArray text = WriteSettingsText(values);
    if (text.size() > kMostBytes)
        return false; // it could not be read back
    const std::string_view whole(text.constData(), static_cast<std::size_t>(text.size()));
    try {
        WriteFileSafely(ToPath(fileName_), std::span<const std::string_view>(&whole, 1));
    } catch (const std::exception &) {
        return false;
    }
    held_ = onDisk; // with what other windows stored
    return true;
}

std::optional<RecentList> RememberedSettings::recentList(const QString &wordList) const
{
    for (const RecentList &recent : held_.recentLists)
        if (recent.wordList == wordList)
            return recent;
    return std::nullopt;
}

bool RememberedSettings::rememberList(const RecentList &list)
{
    if (!held_.recentLists.isEmpty() && held_.recentLists.first() == list)
        return true; // a reload, or the same page again: nothing new to write
    return store([&list](Held &held) {
        held.recentLists.removeIf([&](const RecentList &recent) { return recent.wordList == list.wordList; });
        held.recentLists.prepend(list);
        if (held.recentLists.size() > kMostRecentLists)
            held.recentLists.resize(kMostRecentLists);
    });
}

bool RememberedSettings::forgetList(const QString &wordList)
{
    return store([&wordList](Held &held) {
        held.recentLists.removeIf([&](const RecentList &recent) { return recent.wordList == wordList; });
    });
}

bool RememberedSettings::storeStartSettings(const PageChoices &choices)
{
    return store([stored = AsStored(choices)](Held &held) { held.startSettings = stored; });
}

bool RememberedSettings::forgetStartSettings()
{
    return store([](Held &held) { held.startSettings.reset(); });
}
