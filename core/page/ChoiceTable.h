#pragma once

#include "core/page/PageChoices.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

// Every option of the programs, declared once: what it acts on, how the
// command spells it and says it in --help, the keys it is stored under as a
// start setting, and the field of PageChoices it sets. quolma-html's parser
// and help, the stored settings and the window's bindings all walk this
// table, so a new choice is one row here and one field in PageChoices.

// What an option acts on.
enum class ChoiceScope {
    Page,    // the page: the window keeps it, the settings may store it
    Load,    // how the word list is read
    Command, // what this run of quolma-html does (its help, its version, where its output goes)
};

// The kind of value, which decides how it is spelled, parsed and stored.
enum class ChoiceKind {
    Flag,         // on when given; stored as true or false
    TagPair,      // two values, OPEN CLOSE, each stored under its own key
    PageEncoding, // same, shift_jis or utf-8
    ListEncoding, // auto, shift_jis, utf-8 or utf-16
    EntryLimit,   // a count, 0 for none; stored as whether there is none
    File,         // a file's name
    Text,         // any text, in UTF-8
    Action,       // the command's own: help, version, output, list
};

struct ChoiceDeclaration {
    std::string_view longOption{}; // "no-reading"; also the option's name in the table
    std::string_view shortOption{};
    ChoiceScope scope{};
    ChoiceKind kind{};
    std::string_view valueName{}; // as --help shows it: "<OPEN CLOSE>"; empty for a flag
    // The --help text after the spelling's column, in Japanese; a line of it
    // that goes on is indented to that column.
    std::string_view help{};
    // The settings file's keys: one, two for a tag pair, none when not stored.
    std::array<std::string_view, 2> settingsKeys{};
    // Settings stored before the choice came have no key for it: they still load.
    bool mayBeMissing = false;

    // The field it sets, by kind.
    bool PageChoices::*flag = nullptr;                  // Flag
    std::array<PageTag, 2> tags{};                      // TagPair
    std::filesystem::path PageChoices::*file = nullptr; // File
    std::string PageChoices::*text = nullptr;           // Text

    // The names the option is known by, the short one first.
    std::string key() const { return std::string(shortOption.empty() ? longOption : shortOption); }
    bool takesValue() const { return !valueName.empty(); }
};

// Every option, in the order --help lists them.
std::span<const ChoiceDeclaration> ChoiceTable();
