/*
 * Lists the attributes of both open files, removes from the target those the source lacks, then
 * sets each of the source's on it. Both lists are read before anything changes, so a listing that
 * fails leaves the target as it was, while a later failure may leave it partly changed. Off Linux
 * nothing is touched and the answer is true.
 */
#include "core/files/FileAttributes.h"

#ifdef __linux__

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <sys/xattr.h>

namespace {

bool NoAttributesHere(int error)
{
    return error == ENOTSUP || error == ENOSYS;
}

// The names of the file's attributes; none where the file system has none;
// nothing when they cannot be listed.
std::optional<std::vector<std::string>> AttributeNames(int fd)
{
    for (;;) {
        // With no buffer and size 0 the call only reports the length needed.
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return NoAttributesHere(errno) ? std::optional(std::vector<std::string>{}) : std::nullopt;
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) // grew meanwhile
            continue;
        if (got < 0)
            return std::nullopt;
        std::vector<std::string> names;
        // The names lie end to end, each closed by a zero byte: for user.a and user.b `got` is 14,
        // and `from` goes 0, 7, 14.
        for (std::size_t from = 0; from < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', from);
            names.push_back(list.substr(from, end - from));
            from = end + 1;
        }
        return names;
    }
}

std::optional<std::string> AttributeValue(int fd, const std::string &name)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        // The value may have shrunk between the two calls; uncut, the copy would end in extra zero
        // bytes.
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
}

} // namespace

bool CarryExtendedAttributes(int from, int to)
{
    const auto wanted = AttributeNames(from);
    const auto present = AttributeNames(to);
    if (!wanted || !present)
        return false;
    for (const std::string &name : *present)
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() &&
            ::fremovexattr(to, name.c_str()) != 0)
            return false;
    // Flags of 0 let fsetxattr create the attribute or replace it, so it does not matter whether
    // `to` had it.
    for (const std::string &name : *wanted) {
        const auto value = AttributeValue(from, name);
        if (!value || ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

#else

bool CarryExtendedAttributes(int, int)
{
    return true;
}

#endif
