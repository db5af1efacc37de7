#include "batch/BatchOptions.h"

#include "batch/CommandArguments.h"
#include "batch/OptionScanner.h"
#include "core/page/ChoiceTable.h"
#include "core/pipeline/PagePreparation.h"
#include "core/words/CommandLineWords.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

// The scanner's view of the table: each option by its names, and whether it takes a value.
std::vector<OptionSpec> OptionSpecs()
{
    std::vector<OptionSpec> options;
    for (const ChoiceDeclaration &choice : ChoiceTable()) {
        OptionSpec option{{}, choice.takesValue()};
        if (!choice.shortOption.empty())
            option.names.emplace_back(choice.shortOption);
        option.names.emplace_back(choice.longOption);
        options.push_back(std::move(option));
    }
    return options;
}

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
        for (const ChoiceDeclaration &tag : ChoiceTable()) {
            if (tag.kind != ChoiceKind::TagPair)
                continue;
            const std::string spelledName = "--" + std::string(tag.longOption);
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

// Takes the values given for `choice` into `choices`; the refusal's words
// when they are none of its values.
std::optional<std::string> TakeChoice(const ChoiceDeclaration &choice, const std::vector<std::string> &values,
                                      PageChoices &choices)
{
    // A flag is given with no value; an option given twice takes its last.
    static const std::string kNone;
    const std::string &value = values.empty() ? kNone : values.back();
    switch (choice.kind) {
    case ChoiceKind::Flag:
        choices.*choice.flag = true;
        return std::nullopt;
    case ChoiceKind::TagPair:
        if (values.size() != 2)
            return TagPairText(choice.longOption);
        choices.tags[choice.tags[0]] = values[0];
        choices.tags[choice.tags[1]] = values[1];
        return std::nullopt;
    case ChoiceKind::ListEncoding:
        if (const std::optional<EncodingChoice> named = WordListEncodingNamed(value)) {
            choices.listEncoding = *named;
            return std::nullopt;
        }
        return UnknownListEncodingText(value);
    case ChoiceKind::PageEncoding: {
        const std::optional<EncodingChoice> named = WordListEncodingNamed(value);
        if (Lower(value) == "same")
            choices.pageEncoding.reset();
        else if (named == EncodingChoice::ShiftJis)
            choices.pageEncoding = TextEncoding::ShiftJis;
        else if (named == EncodingChoice::Utf8)
            choices.pageEncoding = TextEncoding::Utf8;
        else
            return UnknownPageEncodingText(value);
        return std::nullopt;
    }
    case ChoiceKind::EntryLimit: {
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
            return BadEntryLimitText(value);
        choices.maxEntries = count;
        return std::nullopt;
    }
    case ChoiceKind::File:
        if (value.empty())
            return EmptyTemplateNameText();
        choices.*choice.file = PathOfArgument(value);
        return std::nullopt;
    case ChoiceKind::Text:
        choices.*choice.text = value;
        return std::nullopt;
    case ChoiceKind::Action:
        break;
    }
    return std::nullopt;
}

} // namespace

ParsedArguments ParseBatchArguments(const std::vector<std::string> &arguments)
{
    static const std::vector<OptionSpec> kOptions = OptionSpecs();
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
    // In the table's order, the tag pairs last, as the command has always
    // judged its options: the first refusal is the one said.
    for (const bool tagPairs : {false, true}) {
        for (const ChoiceDeclaration &choice : ChoiceTable()) {
            if (choice.kind == ChoiceKind::Action || (choice.kind == ChoiceKind::TagPair) != tagPairs ||
                !line.isSet(choice.key()))
                continue;
            if (const std::optional<std::string> refusal =
                    TakeChoice(choice, line.given.at(choice.key()), options.choices))
                return Refusal(*refusal);
        }
    }
    // A Shift_JIS page asked for by name refuses its tags and title before anything is read.
    if (options.choices.pageEncoding == TextEncoding::ShiftJis) {
        try {
            EncodeTags(options.choices.tags, options.choices.omitReadings, TextEncoding::ShiftJis);
            EncodeTitle(options.choices.title, TextEncoding::ShiftJis);
        } catch (const std::runtime_error &refusal) {
            return Refusal(refusal.what());
        }
    }
    parsed.action = ParsedArguments::Action::Run;
    return parsed;
}
