/*
 * Sorts a command line into positional arguments, options with their values, and at most one
 * refusal. Scanner walks the arguments once: scan tells the forms apart, found looks up a name and
 * records it, and takeValue or scanShortOptions collects the value. They share the position at_,
 * which moves on when an option consumes the next argument.
 */
#include "batch/OptionScanner.h"

#include "core/words/CommandLineWords.h"

namespace {

// Good for one scan only, since scan moves the result out. It refers to the caller's vectors,
// while the result holds its own copies.
class Scanner {
  public:
    Scanner(const std::vector<std::string> &arguments, const std::vector<OptionSpec> &options)
        : arguments_(arguments), options_(options)
    {
    }

    ScannedLine scan()
    {
        bool optionsEnded = false;
        for (at_ = 1; at_ < arguments_.size(); ++at_) {
            const std::string &argument = arguments_[at_];
            // A lone "-" is shorter than two characters, so it lands here as a positional
            // argument.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
                line_.positional.push_back(argument);
            } else if (argument[1] == '-') {
                if (argument.size() == 2) {
                    optionsEnded = true;
                    continue;
                }
                // For "--output=x" the "=" is at 8, so six characters from index 2 give "output".
                // With no "=", npos - 2 is still large enough to take the whole rest.
                const std::string name = argument.substr(2, argument.find('=') - 2);
                if (const OptionSpec *option = found(name))
                    takeValue(*option, argument, argument.find('='));
            } else {
                scanShortOptions(argument);
            }
        }
        if (!line_.refusal && !unknown_.empty())
            line_.refusal = UnknownOptionsText(unknown_.data(), unknown_.size());
        return std::move(line_);
    }

  private:
    // The option named `name`, noted as given; unknown names are noted apart.
    const OptionSpec *found(const std::string &name)
    {
        for (const OptionSpec &option : options_)
            for (const std::string &known : option.names)
                if (known == name) {
                    // Indexing creates an empty value list, which is what makes isSet true for a
                    // flag. Using the first name as key puts all spellings of an option in one
                    // entry.
                    line_.given[option.names.front()];
                    return &option;
                }
        unknown_.push_back(name);
        return nullptr;
    }

    // The value of `option`, given as `argument`: after its "=" at `assign`, or the next argument.
    void takeValue(const OptionSpec &option, const std::string &argument, std::size_t assign)
    {
        std::vector<std::string> &values = line_.given[option.names.front()];
        if (!option.takesValue) {
            if (assign != std::string::npos)
                line_.refusal = UnexpectedValueText(argument.substr(0, assign));
        } else if (assign != std::string::npos) {
            // Only the first "=" separates, so "--name=a=b" gives "a=b", and "--name=" gives an
            // empty value rather than a missing one.
            values.push_back(argument.substr(assign + 1));
        } else if (at_ + 1 < arguments_.size()) {
            // The next argument is taken whatever it looks like, even "--" or another option, and
            // advancing at_ keeps scan from reading it again.
            values.push_back(arguments_[++at_]);
        } else {
            line_.refusal = MissingValueText(argument);
        }
    }

    // "-nl", "-ofile", "-o=file", "-no file".
    void scanShortOptions(const std::string &argument)
    {
        const OptionSpec *last = nullptr;
        bool lastKnown = false;
        for (std::size_t pos = 1; pos < argument.size(); ++pos) {
            last = found(argument.substr(pos, 1));
            lastKnown = last != nullptr;
            // An unknown letter does not end the walk, so the letters after it are still looked
            // up.
            if (!last)
                continue;
            if (last->takesValue) {
                if (pos + 1 < argument.size()) {
                    if (argument[pos + 1] == '=')
                        ++pos;
                    // For "-o=" the start equals the argument's size, which substr allows, and the
                    // value is empty.
                    line_.given[last->names.front()].push_back(argument.substr(pos + 1));
                    return;
                }
                break;
            }
            // A flag followed by "=", as in "-n=x", stops here so that takeValue below refuses the
            // unexpected value.
            if (pos + 1 < argument.size() && argument[pos + 1] == '=')
                break;
        }
        if (lastKnown)
            takeValue(*last, argument, argument.find('='));
    }

    const std::vector<std::string> &arguments_;
    const std::vector<OptionSpec> &options_;
    std::size_t at_ = 1;
    ScannedLine line_;
    std::vector<std::string> unknown_;
};

} // namespace

ScannedLine ScanOptions(const std::vector<std::string> &arguments, const std::vector<OptionSpec> &options)
{
    return Scanner(arguments, options).scan();
}
