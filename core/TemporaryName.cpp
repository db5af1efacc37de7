/*
 * Builds a dot-prefixed name around eight random base-36 digits; callers must retry if it is
 * taken.
 */
#include "core/TemporaryName.h"

#include <random>

std::string ShortTemporaryName()
{
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".quolma-";
    for (int i = 0; i < 8; ++i)
        name += kDigits[random() % 36];
    return name + ".tmp";
}
