#include "core/files/SizeLimit.h"

#include "core/files/FileFailure.h"

#include <cerrno>
#include <csignal>

#include <sys/resource.h>

void FailWritesBeyondSizeLimit()
{
    // Process-wide and for good: a handler or an ignore the program set
    // itself stays as it is; only the default, which ends the program with
    // a file part-written, goes.
    struct sigaction now {};
    if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL &&
        (now.sa_flags & SA_SIGINFO) == 0) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

void RefuseBeyondSizeLimit(std::uint64_t size, const std::filesystem::path &shown)
{
    FailWritesBeyondSizeLimit();
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    if (size > static_cast<std::uint64_t>(limit.rlim_cur))
        FailWrite(EFBIG, shown);
}
