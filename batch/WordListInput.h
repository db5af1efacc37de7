#pragma once

#include "core/TextEncoding.h"
#include "core/WordList.h"

#include <QString>

#include <filesystem>

// The name standard input goes by in messages.
inline constexpr const char *kStandardInputName = "標準入力";

// The file the word list named on the command line is, for comparing files
// before anything is read: for "-", whatever standard input was opened from,
// where the system can say.
std::filesystem::path WordListFile(const QString &wordList);

// Loads the word list named on the command line ("-": standard input), as the
// window's open command does. The one place the batch command loads.
WordList LoadWordList(const QString &wordList, EncodingChoice encoding = EncodingChoice::Detect);
