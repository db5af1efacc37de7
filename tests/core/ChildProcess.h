#pragma once

// Faults that need a process of their own: each runs in a child, which reports
// back what it met, so that limits, lost privileges and armed faults never
// touch the test runner.
#include "core/FileError.h"

#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs `work` in a child and returns what it reported: the reason of the
// FileError it caught, what `work` returned ("ok", "skip: why"...), or
// "child died".
inline std::string inChild(const std::function<std::string()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        try {
            report = work();
        } catch (const FileError &e) {
            report = e.reason();
        } catch (const std::exception &e) {
            report = std::string("other error: ") + e.what();
        }
        [[maybe_unused]] auto n = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "child died";
    return report;
}

inline constexpr uid_t kNobody = 65534;

// Becomes an ordinary user, so that file permissions apply even under root.
inline std::string dropPrivileges()
{
    if (::geteuid() != 0)
        return {};
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return "skip: cannot become an ordinary user";
    return {};
}
