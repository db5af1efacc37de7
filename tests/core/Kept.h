#pragma once

#include <deque>
#include <string>
#include <string_view>

// Entries view their text where a table keeps it. An entry a test builds views
// text kept here, which lives until the test program ends.
inline std::string_view kept(std::string text)
{
    static std::deque<std::string> texts;
    return texts.emplace_back(std::move(text));
}
