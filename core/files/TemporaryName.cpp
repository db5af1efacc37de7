#include "core/files/TemporaryName.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace {

constexpr std::string_view kPrefix = ".quolma-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandomLength = 12;
constexpr std::size_t kCheckLength = 4;

// Digits that follow from the random ones, so that a name the user gave a
// file of their own (".quolma-notes123.tmp") is not taken for a work file:
// one in 36^4 names a person could choose would pass.
std::string CheckDigits(std::string_view random)
{
    std::uint64_t hash = 0xcbf29ce484222325u; // FNV-1a
    for (char c : std::string_view("quolma work file:"))
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    for (char c : random)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    std::string check;
    for (std::size_t i = 0; i < kCheckLength; ++i, hash /= kDigits.size())
        check += kDigits[hash % kDigits.size()];
    return check;
}

} // namespace

std::string ShortTemporaryName()
{
    // Drawn from the system for every name: a generator kept between calls
    // would be shared by threads, and copied into a forked process, which
    // would then draw its parent's next names.
    std::random_device system;
    std::string drawn;
    for (std::size_t i = 0; i < kRandomLength; ++i)
        drawn += kDigits[system() % kDigits.size()];
    return std::string(kPrefix) + drawn + CheckDigits(drawn) + std::string(kSuffix);
}

bool IsTemporaryName(std::string_view name)
{
    if (name.size() != kPrefix.size() + kRandomLength + kCheckLength + kSuffix.size() ||
        !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return false;
    const std::string_view random = name.substr(kPrefix.size(), kRandomLength);
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return kDigits.find(c) != std::string_view::npos; }) &&
           name.substr(kPrefix.size() + kRandomLength, kCheckLength) == CheckDigits(random);
}
