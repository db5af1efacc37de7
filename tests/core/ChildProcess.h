#pragma once

// Faults that need a process of their own: each runs in a child, which reports
// back what it met, so that limits, lost privileges and armed faults never
// touch the test runner.
#include "ReasonNames.h"
#include "core/FileError.h"

#include <csignal>
#include <functional>
#include <optional>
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
            report = ReasonName(e.reason());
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

// Runs `work` in a child that stops itself part-way and says so with a byte
// on the descriptor it is given (an armed fault's stopSignal). Once it has,
// runs `whileStopped`, sends the child `signal` and returns its wait status;
// nothing when the child never stopped.
inline std::optional<int> stopInChild(const std::function<void(int stopped)> &work, int signal,
                                      const std::function<void()> &whileStopped = {})
{
    int stopped[2];
    if (::pipe(stopped) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(stopped[0]);
        try {
            work(stopped[1]);
        } catch (...) {
        }
        ::_exit(0);
    }
    ::close(stopped[1]);
    char byte = 0;
    const ssize_t got = ::read(stopped[0], &byte, 1);
    ::close(stopped[0]);
    if (whileStopped)
        whileStopped();
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != 1)
        return std::nullopt;
    return status;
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
