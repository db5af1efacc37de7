#pragma once

#include <string>
#include <string_view>

// A hidden name for the work file beside a page. Its length never depends on
// the page's, so that any name valid for the page stays valid for the work on it.
std::string ShortTemporaryName();

// Whether `name` is one ShortTemporaryName() gives: a fixed length, random
// digits and check digits that follow from them, so that no name a person
// would choose passes.
bool IsTemporaryName(std::string_view name);

// How many names are tried before a crowded folder counts as a failure.
inline constexpr int kTemporaryNameAttempts = 100;
