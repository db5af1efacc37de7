#pragma once

#include "core/WordList.h"

#include <QString>

// The name standard input goes by in messages.
inline constexpr const char *kStandardInputName = "標準入力";

// Loads the word list named on the command line ("-": standard input), as the
// window's open command does. The one place the batch command loads.
WordList LoadWordList(const QString &wordList);
