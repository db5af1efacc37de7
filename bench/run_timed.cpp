// Runs a command and appends to a file its wall time, user and system cpu time
// (seconds, to the microsecond) and peak memory (KiB): the figures bench/compare
// sets side by side. GNU time reports cpu only to the hundredth of a second,
// too coarse for a start-up of a few tens of milliseconds.
// Usage: run_timed OUTPUT COMMAND [ARGUMENT...]
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: run_timed OUTPUT COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return 1;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    std::FILE *out = std::fopen(argv[1], "a");
    if (!out)
        return 1;
    std::fprintf(out, "%.6f %.6f %.6f %ld\n", wall.count(), seconds(usage.ru_utime), seconds(usage.ru_stime),
                 usage.ru_maxrss);
    std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
