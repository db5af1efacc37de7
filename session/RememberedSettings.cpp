#include "session/RememberedSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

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
std::optional<std::optional<TextEncoding>> EncodingFromKey(const QVariant &key)
{
    if (key.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = key.toString();
    if (text == QLatin1String(kSameAsList))
        return std::optional<TextEncoding>();
    for (TextEncoding encoding : {TextEncoding::ShiftJis, TextEncoding::Utf8})
        if (text == EncodingKey(encoding))
            return std::optional<TextEncoding>(encoding);
    return std::nullopt;
}

// A text value, or nothing when the file holds something else under `key`.
std::optional<QString> TextAt(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> FlagAt(const QSettings &settings, const QString &key)
{
    const std::optional<QString> text = TextAt(settings, key);
    if (text == u"true")
        return true;
    if (text == u"false")
        return false;
    return std::nullopt;
}
} // namespace

RememberedSettings::RememberedSettings(const QString &fileName) : fileName_(fileName)
{
    read();
}

QString RememberedSettings::standardFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quolma/quolma.ini");
}

void RememberedSettings::read()
{
    const QFileInfo file(fileName_);
    if (!file.exists())
        return;
    if (!file.isFile()) {
        damaged_ = true;
        return;
    }
    const QSettings settings(fileName_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        damaged_ = true;
        return;
    }

    // Keys the program never writes: a file of nonsense, or someone else's.
    static const QRegularExpression known(
        QStringLiteral("^(recent/size|recent/[1-8]/(wordList|page|pageEncoding)|"
                       "start/"
                       "(readingOpen|readingClose|headwordOpen|headwordClose|omitReadings|noEntryLimit|"
                       "pageEncoding|pageTemplate))$"));
    for (const QString &key : settings.allKeys())
        if (!known.match(key).hasMatch())
            damaged_ = true;

    const int count = settings.value(QStringLiteral("recent/size")).toInt();
    for (int i = 1; i <= count && recentLists_.size() < kMostRecentLists; ++i) {
        const QString entry = QStringLiteral("recent/%1/").arg(i);
        const std::optional<QString> wordList = TextAt(settings, entry + QStringLiteral("wordList"));
        const std::optional<QString> page = TextAt(settings, entry + QStringLiteral("page"));
        const auto encoding = EncodingFromKey(settings.value(entry + QStringLiteral("pageEncoding")));
        if (!wordList || wordList->isEmpty() || !page || !encoding) {
            damaged_ = true;
            continue;
        }
        recentLists_.append({*wordList, *page, *encoding});
    }

    if (!settings.childGroups().contains(QStringLiteral("start")))
        return;
    StartSettings start;
    const std::pair<QString, QString PageTagTexts::*> tags[] = {
        {QStringLiteral("start/readingOpen"), &PageTagTexts::readingOpen},
        {QStringLiteral("start/readingClose"), &PageTagTexts::readingClose},
        {QStringLiteral("start/headwordOpen"), &PageTagTexts::headwordOpen},
        {QStringLiteral("start/headwordClose"), &PageTagTexts::headwordClose},
    };
    for (const auto &[key, field] : tags) {
        const std::optional<QString> text = TextAt(settings, key);
        if (!text) {
            damaged_ = true;
            return; // half a set of settings is not what the user stored
        }
        start.tags.*field = *text;
    }
    const std::optional<bool> omit = FlagAt(settings, QStringLiteral("start/omitReadings"));
    const std::optional<bool> noLimit = FlagAt(settings, QStringLiteral("start/noEntryLimit"));
    const auto encoding = EncodingFromKey(settings.value(QStringLiteral("start/pageEncoding")));
    if (!omit || !noLimit || !encoding) {
        damaged_ = true;
        return;
    }
    start.tags.omitReadings = *omit;
    start.noEntryLimit = *noLimit;
    start.pageEncoding = *encoding;
    // Settings stored before templates came have none.
    if (settings.contains(QStringLiteral("start/pageTemplate"))) {
        const std::optional<QString> pageTemplate = TextAt(settings, QStringLiteral("start/pageTemplate"));
        if (!pageTemplate) {
            damaged_ = true;
            return;
        }
        start.pageTemplate = *pageTemplate;
    }
    startSettings_ = start;
}

bool RememberedSettings::write()
{
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    QSettings settings(fileName_, QSettings::IniFormat);
    settings.clear();
    settings.setValue(QStringLiteral("recent/size"), recentLists_.size());
    for (qsizetype i = 0; i < recentLists_.size(); ++i) {
        const QString entry = QStringLiteral("recent/%1/").arg(i + 1);
        settings.setValue(entry + QStringLiteral("wordList"), recentLists_[i].wordList);
        settings.setValue(entry + QStringLiteral("page"), recentLists_[i].page);
        settings.setValue(entry + QStringLiteral("pageEncoding"), EncodingKey(recentLists_[i].pageEncoding));
    }
    if (startSettings_) {
        const StartSettings &start = *startSettings_;
        settings.setValue(QStringLiteral("start/readingOpen"), start.tags.readingOpen);
        settings.setValue(QStringLiteral("start/readingClose"), start.tags.readingClose);
        settings.setValue(QStringLiteral("start/headwordOpen"), start.tags.headwordOpen);
        settings.setValue(QStringLiteral("start/headwordClose"), start.tags.headwordClose);
        settings.setValue(QStringLiteral("start/omitReadings"),
                          start.tags.omitReadings ? QStringLiteral("true") : QStringLiteral("false"));
        settings.setValue(QStringLiteral("start/noEntryLimit"),
                          start.noEntryLimit ? QStringLiteral("true") : QStringLiteral("false"));
        settings.setValue(QStringLiteral("start/pageEncoding"), EncodingKey(start.pageEncoding));
        if (!start.pageTemplate.isEmpty())
            settings.setValue(QStringLiteral("start/pageTemplate"), start.pageTemplate);
    }
    settings.sync(); // written to a new file that then takes the name
    return settings.status() == QSettings::NoError;
}

bool RememberedSettings::rememberList(const RecentList &list)
{
    if (!recentLists_.isEmpty() && recentLists_.first() == list)
        return true; // a reload, or the same page again: nothing new to write
    recentLists_.removeIf([&](const RecentList &recent) { return recent.wordList == list.wordList; });
    recentLists_.prepend(list);
    if (recentLists_.size() > kMostRecentLists)
        recentLists_.resize(kMostRecentLists);
    return write();
}

bool RememberedSettings::forgetList(const QString &wordList)
{
    recentLists_.removeIf([&](const RecentList &recent) { return recent.wordList == wordList; });
    return write();
}

bool RememberedSettings::storeStartSettings(const StartSettings &settings)
{
    startSettings_ = settings;
    return write();
}

bool RememberedSettings::forgetStartSettings()
{
    startSettings_.reset();
    return write();
}
