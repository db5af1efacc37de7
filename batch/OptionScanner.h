#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The command line read the way scripts have always written it: short options
// run together ("-nl"), a short option's value joined to it ("-ofile",
// "-o=file") or in the next argument, long options as "--name value" or
// "--name=value" (a one-letter name may be spelled long, "--o"), "-" as an
// argument, "--" ending the options, and options after arguments.
struct OptionSpec {
    std::vector<std::string> names; // one-letter names are also short options
    bool takesValue = false;
};

struct ScannedLine {
    std::vector<std::string> positional;
    // Each option given, by its first name, with its values in order.
    std::map<std::string, std::vector<std::string>> given;
    // Why the line is refused, or nothing. A value missing or unexpected is
    // said before options that are unknown, as the command always has.
    std::optional<std::string> refusal;

    bool isSet(const std::string &name) const { return given.count(name) != 0; }
    const std::string &value(const std::string &name) const { return given.at(name).back(); }
};

ScannedLine ScanOptions(const std::vector<std::string> &arguments, const std::vector<OptionSpec> &options);
