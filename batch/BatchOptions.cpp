#include "batch/BatchOptions.h"

#include "session/PageTagTexts.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <string>

namespace {

struct TagOption {
    QString name;
    QString PageTagTexts::*open;
    QString PageTagTexts::*close;
};

const TagOption kTagOptions[] = {
    {QStringLiteral("reading-tags"), &PageTagTexts::readingOpen, &PageTagTexts::readingClose},
    {QStringLiteral("headword-tags"), &PageTagTexts::headwordOpen, &PageTagTexts::headwordClose},
};

// The encodings' names as scripts spell them, in lower case.
std::optional<EncodingChoice> WordListEncodingNamed(const QString &name)
{
    const QString n = name.toLower();
    if (n == u"auto")
        return EncodingChoice::Detect;
    if (n == u"shift_jis" || n == u"shift-jis" || n == u"sjis" || n == u"cp932" || n == u"windows-31j")
        return EncodingChoice::ShiftJis;
    if (n == u"utf-8" || n == u"utf8")
        return EncodingChoice::Utf8;
    if (n == u"utf-16" || n == u"utf16")
        return EncodingChoice::Utf16;
    return std::nullopt;
}

// Whether `argument` leaves the page's name to the argument after it: "-o",
// "--output", or short options run together that end in "o" ("-no"), read the
// way QCommandLineParser reads them.
bool PageNameFollows(const QString &argument)
{
    if (argument == u"--output")
        return true;
    if (argument.size() < 2 || argument[0] != u'-' || argument[1] == u'-')
        return false;
    for (qsizetype i = 1; i < argument.size(); ++i)
        if (argument[i] == u'o')
            return i == argument.size() - 1; // otherwise the rest of the argument is the name
    return false;
}

// QCommandLineParser gives an option one value, and the tag options take two
// (OPEN CLOSE). Each pair is spelled out as the option given once per value,
// so the parser itself still judges every argument.
QStringList SpellOutTagPairs(const QStringList &arguments)
{
    QStringList spelled;
    spelled.reserve(arguments.size());
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        spelled << argument;
        if (i == 0 || optionsEnded)
            continue;
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        if (PageNameFollows(argument)) {
            if (i + 1 < arguments.size())
                spelled << arguments[++i];
            continue;
        }
        for (const TagOption &tag : kTagOptions) {
            const QString spelledName = QStringLiteral("--") + tag.name;
            qsizetype valuesLeft = 0;
            if (argument == spelledName) {
                spelled.removeLast();
                valuesLeft = 2;
            } else if (argument.startsWith(spelledName + u'=')) {
                valuesLeft = 1;
            }
            for (; valuesLeft > 0 && i + 1 < arguments.size(); --valuesLeft)
                spelled << spelledName + u'=' + arguments[++i];
            if (valuesLeft == 2) // the option came last, with no value: let the parser say so
                spelled << argument;
        }
    }
    return spelled;
}

// The window's defaults, which the help shows.
const PageTagTexts kDefaults;

ParsedArguments Refusal(const QString &message)
{
    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::Refuse;
    parsed.message = message;
    return parsed;
}

} // namespace

ParsedArguments ParseBatchArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "単語帳(Shift_JIS、UTF-8、UTF-16)を読みの五十音順に並べ替え、HTML辞書ページを書き出します。"));
    // Help and version of our own: Qt's add "-?" and Qt's own options to the help.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("この説明を表示します。"));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("バージョンを表示します。"));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("ページを書き出すファイル。省略すると標準出力に書きます。"),
        QStringLiteral("PAGE.html"));
    const QCommandLineOption noReadingOption({QStringLiteral("n"), QStringLiteral("no-reading")},
                                             QStringLiteral("見出し語のある項目の読みを出力しません。"));
    const QCommandLineOption readingTagsOption(kTagOptions[0].name,
                                               QStringLiteral("読みを囲む開きタグと閉じタグ(既定 %1 %2)。")
                                                   .arg(kDefaults.readingOpen, kDefaults.readingClose),
                                               QStringLiteral("OPEN CLOSE"));
    const QCommandLineOption headwordTagsOption(
        kTagOptions[1].name,
        QStringLiteral("見出し語を囲む開きタグと閉じタグ(既定 %1 %2)。")
            .arg(kDefaults.headwordOpen, kDefaults.headwordClose),
        QStringLiteral("OPEN CLOSE"));
    const QCommandLineOption listOption(
        {QStringLiteral("l"), QStringLiteral("list")},
        QStringLiteral("ページの代わりに、並べ替えた表を UTF-8 のタブ区切りで標準出力に書きます"
                       "(番号、読み、見出し語、品詞、ソートキー)。"));
    const QCommandLineOption encodingOption(
        QStringLiteral("encoding"),
        QStringLiteral("単語帳の文字コード: auto(既定)、shift_jis、utf-8、utf-16。"),
        QStringLiteral("ENCODING"));
    const QCommandLineOption pageEncodingOption(
        QStringLiteral("page-encoding"),
        QStringLiteral("ページの文字コード: same(単語帳と同じ、既定)、shift_jis、utf-8。"),
        QStringLiteral("ENCODING"));
    const QCommandLineOption maxEntriesOption(
        QStringLiteral("max-entries"),
        QStringLiteral("読み込む項目の上限(既定 %1)。0 なら上限なく読み込みます。"
                       "%1 語を超える単語帳は、同じ読みの項目をファイルの順に並べます。")
            .arg(kMaxEntries),
        QStringLiteral("N"));
    const QCommandLineOption indexOption(
        QStringLiteral("index"),
        QStringLiteral("ページの先頭に五十音の行(ア行、カ行、…、その他)への索引を付け、"
                       "各行の最初の項目の前に見出しを置きます。"));
    const QCommandLineOption templateOption(
        QStringLiteral("template"),
        QStringLiteral("ページのひな形にする HTML ファイル。<!--quolma:entries--> の所に項目を入れ、"
                       "<!--quolma:index--> に索引、<!--quolma:count--> に語数を入れます。"
                       "ひな形が文字コードを宣言していれば、ページはその文字コードで書きます。"),
        QStringLiteral("FILE"));
    parser.addOptions({helpOption, versionOption, outputOption, noReadingOption, readingTagsOption,
                       headwordTagsOption, listOption, encodingOption, pageEncodingOption, maxEntriesOption,
                       indexOption, templateOption});
    parser.addPositionalArgument(
        QStringLiteral("WORDLIST"),
        QStringLiteral("単語帳のファイル(Shift_JIS、UTF-8、UTF-16)。- なら標準入力から読みます。"));

    if (!parser.parse(SpellOutTagPairs(arguments)))
        return Refusal(parser.errorText());

    ParsedArguments parsed;
    if (parser.isSet(helpOption)) {
        parsed.action = ParsedArguments::Action::ShowHelp;
        parsed.helpText = parser.helpText();
        return parsed;
    }
    if (parser.isSet(versionOption)) {
        parsed.action = ParsedArguments::Action::ShowVersion;
        return parsed;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return Refusal(positional.isEmpty() ? QStringLiteral("単語帳のファイルを指定してください。")
                                            : QStringLiteral("単語帳のファイルは一つだけ指定してください: %1")
                                                  .arg(positional.mid(1).join(u' ')));
    BatchOptions &options = parsed.options;
    options.wordList = positional.first();
    if (parser.isSet(outputOption))
        options.page = parser.value(outputOption);
    if (options.page && options.page->isEmpty())
        return Refusal(QStringLiteral("出力するファイルの名前が空です。"));
    options.list = parser.isSet(listOption);
    if (options.list && options.page)
        return Refusal(QStringLiteral("--list は表を標準出力に書くため、--output とは一緒に使えません。"));
    options.tags.omitReadings = parser.isSet(noReadingOption);
    if (parser.isSet(encodingOption)) {
        const std::optional<EncodingChoice> choice = WordListEncodingNamed(parser.value(encodingOption));
        if (!choice)
            return Refusal(
                QStringLiteral("--encoding に使える文字コードは auto、shift_jis、utf-8、utf-16 です: %1")
                    .arg(parser.value(encodingOption)));
        options.encoding = *choice;
    }
    if (parser.isSet(pageEncodingOption)) {
        const QString name = parser.value(pageEncodingOption);
        const std::optional<EncodingChoice> choice = WordListEncodingNamed(name);
        if (name.toLower() == u"same")
            options.pageEncoding.reset();
        else if (choice == EncodingChoice::ShiftJis)
            options.pageEncoding = TextEncoding::ShiftJis;
        else if (choice == EncodingChoice::Utf8)
            options.pageEncoding = TextEncoding::Utf8;
        else
            return Refusal(
                QStringLiteral("--page-encoding に使える文字コードは same、shift_jis、utf-8 です: %1")
                    .arg(name));
    }
    if (parser.isSet(maxEntriesOption)) {
        const QString value = parser.value(maxEntriesOption);
        bool ok = false;
        const qulonglong count = value.toULongLong(&ok);
        // Digits only: toULongLong also takes a sign and spaces.
        const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(),
                                                            [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!ok || !digits || count > std::numeric_limits<std::size_t>::max())
            return Refusal(
                QStringLiteral("--max-entries には 0 以上の整数を指定してください(0 は上限なし): %1")
                    .arg(value));
        options.maxEntries = static_cast<std::size_t>(count);
    }
    options.pageOptions.kanaIndex = parser.isSet(indexOption);
    if (parser.isSet(templateOption)) {
        options.pageTemplate = parser.value(templateOption);
        if (options.pageTemplate->isEmpty())
            return Refusal(QStringLiteral("ひな形のファイルの名前が空です。"));
    }
    for (const TagOption &tag : kTagOptions) {
        if (!parser.isSet(tag.name))
            continue;
        const QStringList values = parser.values(tag.name);
        if (values.size() != 2)
            return Refusal(QStringLiteral("--%1 には開きタグと閉じタグを一つずつ、続けて指定してください。")
                               .arg(tag.name));
        options.tags.*tag.open = values[0];
        options.tags.*tag.close = values[1];
    }
    // A Shift_JIS page asked for by name refuses its tags before anything is read.
    if (options.pageEncoding == TextEncoding::ShiftJis) {
        try {
            EncodeTags(options.tags, TextEncoding::ShiftJis);
        } catch (const UnwritableTag &refusal) {
            return Refusal(QString::fromUtf8(refusal.what()));
        }
    }
    parsed.action = ParsedArguments::Action::Run;
    return parsed;
}
