#include "core/files/TemporaryName.h"

#include <algorithm>
#include <random>

namespace {

constexpr std::string_view kPrefix = ".quolma-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandomLength = 8;

} // namespace

std::string ShortTemporaryName()
{
    static std::mt19937_64 random{std::random_device{}()};
    std::string name(kPrefix);
    for (std::size_t i = 0; i < kRandomLength; ++i)
        name += kDigits[random() % kDigits.size()];
    return name + std::string(kSuffix);
}

bool IsTemporaryName(std::string_view name)
{
    if (name.size() != kPrefix.size() + kRandomLength + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return false;
    const std::string_view random = name.substr(kPrefix.size(), kRandomLength);
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return kDigits.find(c) != std::string_view::npos; });
}
