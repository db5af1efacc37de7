#include "batch/BatchOptions.h"

#include "batch/CommandArguments.h"
#include "batch/OptionScanner.h"
#include "core/pipeline/PagePreparation.h"
#include "core/words/CommandLineWords.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

struct TagOption {
    std::string name;
    PageTag open;
    PageTag close;
};

const TagOption kTagOptions[] = {
    {"reading-tags", PageTag::ReadingOpen, PageTag::ReadingClose},
    {"headword-tags", PageTag::HeadwordOpen, PageTag::HeadwordClose},
};

const std::vector<OptionSpec> kOptions = {
    {{"h", "help"}},
    {{"v", "version"}},
    {{"o", "output"}, true},
    {{"n", "no-reading"}},
    {{"reading-tags"}, true},
    {{"headword-tags"}, true},
    {{"l", "list"}},
    {{"encoding"}, true},
    {{"page-encoding"}, true},
    {{"max-entries"}, true},
    {{"index"}},
    {{"template"}, true},
};

std::string Lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The encodings' names as scripts spell them, in lower case.
std::optional<EncodingChoice> WordListEncodingNamed(const std::string &name)
{
    const std::string n = Lower(name);
    if (n == "auto")
        return EncodingChoice::Detect;
    if (n == "shift_jis" || n == "shift-jis" || n == "sjis" || n == "cp932" || n == "windows-31j")
        return EncodingChoice::ShiftJis;
    if (n == "utf-8" || n == "utf8")
        return EncodingChoice::Utf8;
    if (n == "utf-16" || n == "utf16")
        return EncodingChoice::Utf16;
    return std::nullopt;
}

// Whether `argument` leaves the page's name to the argument after it: "-o",
// "--output", or short options run together that end in "o" ("-no").
bool PageNameFollows(const std::string &argument)
{
    if (argument == "--output")
        return true;
    if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-')
        return false;
    for (std::size_t i = 1; i < argument.size(); ++i)
        if (argument[i] == 'o')
            return i == argument.size() - 1; // otherwise the rest of the argument is the name
    return false;
}

// The tag options take two values (OPEN CLOSE). Each pair is spelled out as
// the option given once per value, so the scanner judges every argument as
// it judges any option's one value.
std::vector<std::string> SpellOutTagPairs(const std::vector<std::string> &arguments)
{
    std::vector<std::string> spelled;
    spelled.reserve(arguments.size());
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        spelled.push_back(argument);
        if (i == 0 || optionsEnded)
            continue;
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (PageNameFollows(argument)) {
            if (i + 1 < arguments.size())
                spelled.push_back(arguments[++i]);
            continue;
        }
        for (const TagOption &tag : kTagOptions) {
            const std::string spelledName = "--" + tag.name;
            std::size_t valuesLeft = 0;
            if (argument == spelledName) {
                spelled.pop_back();
                valuesLeft = 2;
            } else if (argument.starts_with(spelledName + '=')) {
                valuesLeft = 1;
            }
            for (; valuesLeft > 0 && i + 1 < arguments.size(); --valuesLeft)
                spelled.push_back(spelledName + '=' + arguments[++i]);
            if (valuesLeft == 2) // the option came last, with no value: let the scanner say so
                spelled.push_back(argument);
        }
    }
    return spelled;
}

ParsedArguments Refusal(std::string message)
{
    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::Refuse;
    parsed.message = std::move(message);
    return parsed;
}

bool AllDigits(const std::string &value)
{
    return !value.empty() &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

ParsedArguments ParseBatchArguments(const std::vector<std::string> &arguments)
{
    const ScannedLine line = ScanOptions(SpellOutTagPairs(arguments), kOptions);
    if (line.refusal)
        return Refusal(*line.refusal);

    ParsedArguments parsed;
    if (line.isSet("h")) {
        parsed.action = ParsedArguments::Action::ShowHelp;
        parsed.helpText = CommandHelpText(arguments.empty() ? std::string(kCommandName) : arguments.front());
        return parsed;
    }
    if (line.isSet("v")) {
        parsed.action = ParsedArguments::Action::ShowVersion;
        return parsed;
    }

    if (line.positional.size() != 1) {
        if (line.positional.empty())
            return Refusal(NoWordListText());
        std::string others;
        for (std::size_t i = 1; i < line.positional.size(); ++i)
            others += (i == 1 ? "" : " ") + line.positional[i];
        return Refusal(OneWordListOnlyText(others));
    }
    BatchOptions &options = parsed.options;
    const std::string &wordList = line.positional.front();
    options.wordList = wordList == "-" ? ListInput::StandardInput() : ListInput{PathOfArgument(wordList)};
    if (line.isSet("o")) {
        if (line.value("o").empty())
            return Refusal(EmptyPageNameText());
        options.page = PathOfArgument(line.value("o"));
    }
    options.list = line.isSet("l");
    if (options.list && options.page)
        return Refusal(ListWithPageText());
    options.choices.omitReadings = line.isSet("n");
    if (line.isSet("encoding")) {
        const std::optional<EncodingChoice> choice = WordListEncodingNamed(line.value("encoding"));
        if (!choice)
            return Refusal(UnknownListEncodingText(line.value("encoding")));
        options.encoding = *choice;
    }
    if (line.isSet("page-encoding")) {
        const std::string &name = line.value("page-encoding");
        const std::optional<EncodingChoice> choice = WordListEncodingNamed(name);
        if (Lower(name) == "same")
            options.choices.pageEncoding.reset();
        else if (choice == EncodingChoice::ShiftJis)
            options.choices.pageEncoding = TextEncoding::ShiftJis;
        else if (choice == EncodingChoice::Utf8)
            options.choices.pageEncoding = TextEncoding::Utf8;
        else
            return Refusal(UnknownPageEncodingText(name));
    }
    if (line.isSet("max-entries")) {
        const std::string &value = line.value("max-entries");
        std::size_t count = 0;
        bool fits = AllDigits(value);
        for (char c : value) {
            const auto digit = static_cast<std::size_t>(c - '0');
            if (!fits || count > (std::numeric_limits<std::size_t>::max() - digit) / 10) {
                fits = false;
                break;
            }
            count = count * 10 + digit;
        }
        if (!fits)
            return Refusal(BadEntryLimitText(value));
        options.choices.maxEntries = count;
    }
    options.choices.kanaIndex = line.isSet("index");
    if (line.isSet("template")) {
        const std::string named = line.value("template");
        if (named.empty())
            return Refusal(EmptyTemplateNameText());
        options.choices.pageTemplate = PathOfArgument(named);
    }
    for (const TagOption &tag : kTagOptions) {
        if (!line.isSet(tag.name))
            continue;
        const std::vector<std::string> &values = line.given.at(tag.name);
        if (values.size() != 2)
            return Refusal(TagPairText(tag.name));
        options.choices.tags[tag.open] = values[0];
        options.choices.tags[tag.close] = values[1];
    }
    // A Shift_JIS page asked for by name refuses its tags before anything is read.
    if (options.choices.pageEncoding == TextEncoding::ShiftJis) {
        try {
            EncodeTags(options.choices.tags, options.choices.omitReadings, TextEncoding::ShiftJis);
        } catch (const UnwritableTag &refusal) {
            return Refusal(refusal.what());
        }
    }
    parsed.action = ParsedArguments::Action::Run;
    return parsed;
}
