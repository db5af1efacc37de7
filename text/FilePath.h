#pragma once

#include <QString>

#include <filesystem>

// A file name from a dialog or the command line as a path the core can open, Japanese names included.
std::filesystem::path ToPath(const QString &fileName);
