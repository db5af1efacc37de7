/*
 * Keeps the recent word lists and the start settings in a small text file that several windows may
 * share. The constructor reads the file into held_, which answers the queries; each change goes
 * through store, which applies it to held_ and to a fresh reading of the file, then writes that
 * reading back under a lock. The start settings are written and read by way of ChoiceTable, so
 * WriteChoice and ReadChoice must agree on the keys and the form of each kind of choice.
 */
#include "session/RememberedSettings.h"

#include "core/FileError.h"
#include "core/files/SafeFile.h"
#include "core/files/SmallFile.h"
#include "core/page/ChoiceTable.h"
#include "session/SettingsText.h"
#include "text/FilePath.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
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
    // Two layers of optional: the outer one is empty when the key is bad, the inner one when the
    // page follows its list. "same" therefore gives a filled outer and an empty inner value, and
    // callers must test the outer one first.
    if (!key)
        return std::nullopt;
    if (*key == QLatin1String(kSameAsList))
        return std::optional<TextEncoding>();
    // Compared with EncodingKey's own spelling, so that what is written is recognised again; a
    // UTF-16 page is not accepted.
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
    // Only these two exact spellings count: "1" or "True" gives nothing, which ReadChoice reports
    // as a failure.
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

QString KeyText(std::string_view key)
{
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// A choice's values in the file, one per key.
void WriteChoice(const ChoiceDeclaration &choice, const PageChoices &choices, QMap<QString, QString> &values)
{
    const QString key = KeyText(choice.settingsKeys[0]);
    switch (choice.kind) {
    case ChoiceKind::Flag:
        values[key] = FlagText(choices.*choice.flag);
        break;
    case ChoiceKind::TagPair:
        for (std::size_t i = 0; i < 2; ++i)
            values[KeyText(choice.settingsKeys[i])] = QString::fromStdString(choices.tags[choice.tags[i]]);
        break;
    case ChoiceKind::PageEncoding:
        values[key] = EncodingKey(choices.pageEncoding);
        break;
    case ChoiceKind::EntryLimit:
        // The flag means "no limit". Only that much is kept: a limit of 0 is written as "true",
        // and any other limit as "false", which ReadChoice turns into kMaxEntries.
        values[key] = FlagText(choices.maxEntries == 0);
        break;
    case ChoiceKind::File: // none chosen: no key, as in settings stored before it came
        if (!(choices.*choice.file).empty())
            values[key] = FileNameOf(choices.*choice.file);
        break;
    case ChoiceKind::Text:
        // Left out when empty, as for a file, so reading it back relies on mayBeMissing.
        if (!(choices.*choice.text).empty())
            values[key] = QString::fromStdString(choices.*choice.text);
        break;
    case ChoiceKind::ListEncoding:
    case ChoiceKind::Action:
        break;
    }
}

// A choice as the file holds it, into `choices`; false when the file holds
// something else, or nothing where it must hold a value.
bool ReadChoice(const ChoiceDeclaration &choice, const SettingsText &settings, PageChoices &choices)
{
    const QString key = KeyText(choice.settingsKeys[0]);
    // A missing key leaves the choice at the value `choices` came with, and that counts as
    // success.
    if (choice.mayBeMissing && !settings.values.contains(key))
        return true;
    switch (choice.kind) {
    case ChoiceKind::Flag:
    case ChoiceKind::EntryLimit: {
        const std::optional<bool> on = FlagAt(settings, key);
        if (!on)
            return false;
        if (choice.kind == ChoiceKind::Flag)
            choices.*choice.flag = *on;
        else
            choices.maxEntries = *on ? 0 : kMaxEntries;
        return true;
    }
    case ChoiceKind::TagPair:
        for (std::size_t i = 0; i < 2; ++i) {
            const std::optional<QString> text = TextAt(settings, KeyText(choice.settingsKeys[i]));
            // The first tag may already be in `choices` when the second turns out to be missing,
            // so after a false result the caller should drop the whole object, as read does.
            if (!text)
                return false;
            choices.tags[choice.tags[i]] = text->toStdString();
        }
        return true;
    case ChoiceKind::PageEncoding: {
        const auto encoding = EncodingFromKey(TextAt(settings, key));
        if (!encoding)
            return false;
        choices.pageEncoding = *encoding;
        return true;
    }
    case ChoiceKind::File:
    case ChoiceKind::Text: {
        const std::optional<QString> text = TextAt(settings, key);
        if (!text)
            return false;
        if (choice.kind == ChoiceKind::File)
            choices.*choice.file = text->isEmpty() ? std::filesystem::path() : ToPath(*text);
        else
            choices.*choice.text = text->toStdString();
        return true;
    }
    case ChoiceKind::ListEncoding:
    case ChoiceKind::Action:
        break;
    }
    return true;
}

bool IsStored(const ChoiceDeclaration &choice)
{
    return !choice.settingsKeys[0].empty();
}

// `choices` as the file keeps them, and so as they come back: what is not
// stored starts as it always does.
PageChoices AsStored(const PageChoices &choices)
{
    // Goes through the same two functions as the file does, but in memory, so the result has the
    // losses of a real store and reload, such as an entry limit reduced to on or off.
    QMap<QString, QString> values;
    for (const ChoiceDeclaration &choice : ChoiceTable())
        if (IsStored(choice))
            WriteChoice(choice, choices, values);
    SettingsText settings;
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.values.insert(it.key(), it.value());
    PageChoices stored;
    for (const ChoiceDeclaration &choice : ChoiceTable())
        if (IsStored(choice))
            ReadChoice(choice, settings, stored);
    return stored;
}
} // namespace

RememberedSettings::RememberedSettings(const QString &fileName) : fileName_(fileName)
{
    // A refused file counts as damaged here too. held_ keeps whatever could be read before the
    // trouble was found.
    damaged_ = read(held_) != Reading::Whole;
}

QString RememberedSettings::standardFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quolma/quolma.ini");
}

RememberedSettings::Reading RememberedSettings::read(Held &held) const
{
    // Without a file name there is nothing to read, and store keeps its changes in memory only.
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
    // Damage is noted and the reading goes on, so one bad line does not cost the user the entries
    // that are still good.
    bool damaged = settings.unreadableLines;

    // Keys the program never writes: a file of nonsense, or someone else's.
    static const QRegularExpression recentKey(
        QStringLiteral("^recent/(size|[1-9][0-9]*/(wordList|page|pageEncoding))$"));
    // Built once, from every key the table declares, so a new stored choice is recognised here
    // without a change to this function.
    static const QSet<QString> startKeys = [] {
        QSet<QString> keys;
        for (const ChoiceDeclaration &choice : ChoiceTable())
            for (std::string_view key : choice.settingsKeys)
                if (!key.empty())
                    keys.insert(KeyText(key));
        return keys;
    }();
    for (auto it = settings.values.begin(); it != settings.values.end(); ++it) {
        const QRegularExpressionMatch recent = recentKey.match(it.key());
        // The pattern checks a recent key's form, and the number in its second section must also
        // be within the limit: "recent/2/page" is known if two lists may be kept, while
        // "recent/0/page" already fails the pattern.
        const bool known = startKeys.contains(it.key()) ||
                           (recent.hasMatch() && (recent.captured(1) == u"size" ||
                                                  it.key().section(u'/', 1, 1).toInt() <= kMostRecentLists));
        if (!known)
            damaged = true;
    }

    // Never more entries than the program keeps, whatever the file claims.
    bool countIsNumber = false;
    // With no size in the file the count is 0 and no recent list is read, which by itself is not
    // damage; a size that is there but is not a number is.
    const int count =
        TextAt(settings, QStringLiteral("recent/size")).value_or(QString()).toInt(&countIsNumber);
    if (settings.values.contains(QStringLiteral("recent/size")) && !countIsNumber)
        damaged = true;
    for (int i = 1; i <= std::min<qsizetype>(count, kMostRecentLists); ++i) {
        const QString entry = QStringLiteral("recent/%1/").arg(i);
        const std::optional<QString> wordList = TextAt(settings, entry + QStringLiteral("wordList"));
        const std::optional<QString> page = TextAt(settings, entry + QStringLiteral("page"));
        const auto encoding = EncodingFromKey(TextAt(settings, entry + QStringLiteral("pageEncoding")));
        // An empty page name is accepted, an empty word list name is not, since recentList and the
        // changes find an entry by it. A bad entry is skipped and the later ones are still read.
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
    // Filled apart from `held`, so that a choice that fails leaves held.startSettings unset, with
    // the recent lists read above still in place.
    PageChoices start;
    for (const ChoiceDeclaration &choice : ChoiceTable())
        if (IsStored(choice) && !ReadChoice(choice, settings, start))
            return Reading::Damaged; // half a set of settings is not what the user stored
    held.startSettings = start;
    return damaged ? Reading::Damaged : Reading::Whole;
}

bool RememberedSettings::store(const std::function<void(Held &)> &change)
{
    // `change` runs here and again on the file's contents below, so it must give a sensible result
    // on two different Held values and must not use up what it captured.
    change(held_); // the window goes on with it, stored or not
    if (fileName_.isEmpty())
        return true;
    // The folder has to exist before the lock, whose file lies beside the settings file.
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    // The lock Qt's own settings take for this file: one store at a time.
    QLockFile lock(fileName_ + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMilliseconds))
        return false;
    // Read again under the lock, which is held until the function returns: a store by another
    // window since the last reading is kept, and none can slip in between this reading and the
    // writing.
    Held onDisk;
    if (read(onDisk) == Reading::Refused)
        return false; // a folder, a device or a file that cannot be read stays as it is
    // A damaged file gets this far: what could be read of it is kept, and the rest goes with the
    // rewrite.
    change(onDisk);

    // Starts empty, so the new file holds only what is in onDisk. Entries are numbered from 1, as
    // read expects them.
    QMap<QString, QString> values;
    values[QStringLiteral("recent/size")] = QString::number(onDisk.recentLists.size());
    for (qsizetype i = 0; i < onDisk.recentLists.size(); ++i) {
        const QString entry = QStringLiteral("recent/%1/").arg(i + 1);
        values[entry + QStringLiteral("wordList")] = onDisk.recentLists[i].wordList;
        values[entry + QStringLiteral("page")] = onDisk.recentLists[i].page;
        values[entry + QStringLiteral("pageEncoding")] = EncodingKey(onDisk.recentLists[i].pageEncoding);
    }
    if (onDisk.startSettings)
        for (const ChoiceDeclaration &choice : ChoiceTable())
            if (IsStored(choice))
                WriteChoice(choice, *onDisk.startSettings, values);
    const QByteArray text = WriteSettingsText(values);
    // The same limit that read sets. On this and the other failures the change stays in held_
    // though it is not in the file.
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
    // The name is compared as text, so another spelling of the same path is not found.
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
        // Removed before it is put in front, so a list is held once: with A, B, C stored,
        // remembering B gives B, A, C. Any entry past the limit falls off the end, which is the
        // oldest.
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
    // Reduced to its stored form once, before store runs, so held_ has the same values now as
    // after a restart, and both runs of the change use the same ones.
    return store([stored = AsStored(choices)](Held &held) { held.startSettings = stored; });
}

bool RememberedSettings::forgetStartSettings()
{
    // With no start settings store writes none of their keys, and the next reading leaves them
    // unset.
    return store([](Held &held) { held.startSettings.reset(); });
}
