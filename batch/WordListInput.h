#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/list/WordListReader.h"

#include <QString>

#include <filesystem>

// The file the word list named on the command line is, for comparing files
// before anything is read: for "-", whatever standard input was opened from,
// where the system can say.
std::filesystem::path WordListFile(const QString &wordList);

// Loads the word list named on the command line ("-": standard input), as the
// window's open command does. The one place the batch command loads.
WordList LoadWordList(const QString &wordList, const ReadOptions &options = {});
