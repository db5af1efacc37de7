#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The command line as text the command can compare and print, and file names
// from it as paths that reach exactly the file the user named.
//
// On POSIX systems an argument is the bytes given, whatever their encoding.
// On Windows the arguments come from GetCommandLineW in UTF-16 (the ANSI code
// page holds few of the characters a name may have) and are held as UTF-8,
// a lone surrogate written as its own three bytes, so that every name comes
// back as the same UTF-16 for the system.
std::vector<std::string> CommandArguments(int argc, char **argv);

// The file an argument names.
std::filesystem::path PathOfArgument(const std::string &argument);
