#include "ProgramRun.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One descriptor, closed with its owner.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

[[noreturn]] void Fail(const std::string &what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// What a call that opens a descriptor returned (failing when it is -1), moved
// above the standard three and closed on exec: the child's dup2 onto 0, 1 and
// 2 then never overwrites a descriptor it has yet to hand on, even when the
// test runner itself started without them.
Descriptor Opened(int fd, const std::string &what)
{
    Descriptor opened(fd);
    if (!opened)
        Fail(what);
    if (fd > STDERR_FILENO)
        return opened;
    Descriptor moved(::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (!moved)
        Fail(what);
    return moved;
}

struct Pipe {
    Descriptor read;
    Descriptor write;
};

Pipe MakePipe()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        Fail("pipe");
    Pipe pipe;
    pipe.read = Opened(ends[0], "pipe");
    pipe.write = Opened(ends[1], "pipe");
    return pipe;
}

// What the child does between fork and exec: system calls alone, on values
// made before the fork.
struct ChildSetup {
    char *const *argv;
    const char *folder; // nullptr: stay
    int streams[3];     // for descriptors 0, 1 and 2; -1: closed
    rlim_t fileSizeLimit;
    int execFailure; // where errno goes when the program does not start
};

[[noreturn]] void BecomeProgram(const ChildSetup &setup)
{
    // The program starts with SIGPIPE's usual action, whatever the test runner does with it.
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &usual, nullptr);
    bool ready = true;
    if (setup.fileSizeLimit != 0) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, nullptr);
        const rlimit size{setup.fileSizeLimit, setup.fileSizeLimit};
        ready = ::setrlimit(RLIMIT_FSIZE, &size) == 0;
    }
    for (int target = STDIN_FILENO; ready && target <= STDERR_FILENO; ++target) {
        if (setup.streams[target] < 0)
            ::close(target);
        else
            ready = ::dup2(setup.streams[target], target) == target;
    }
    if (ready && setup.folder)
        ready = ::chdir(setup.folder) == 0;
    if (ready)
        ::execv(setup.argv[0], setup.argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(setup.execFailure, &error, sizeof error);
    ::_exit(127);
}

// SIGPIPE ignored in the test runner: a program that leaves its input unread
// fails a write of it, and does not end the test.
void IgnoreBrokenPipes()
{
    static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

// Whether a read or write on the descriptor is over for good.
bool Over(long result)
{
    return result == 0 || (result < 0 && errno != EAGAIN && errno != EINTR);
}

void ReadSome(Descriptor &from, std::string &into)
{
    char buffer[65536];
    const ssize_t n = ::read(from.get(), buffer, sizeof buffer);
    if (n > 0)
        into.append(buffer, static_cast<std::size_t>(n));
    else if (Over(n))
        from.reset();
}

} // namespace

struct RunningProgram::State {
    pid_t process = -1;
    Descriptor input; // the test's end of the program's standard input, when it gets bytes
    std::string inputBytes;
    Descriptor output; // the test's end of the program's standard output, when collected
    Descriptor errors;

    // Stops the program, if it still runs, and waits for it.
    void stop()
    {
        if (process <= 0)
            return;
        ::kill(process, SIGKILL);
        while (::waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
        }
        process = -1;
    }
};

RunningProgram::RunningProgram(const ProgramStart &start) : state_(std::make_unique<State>())
{
    IgnoreBrokenPipes();
    State &s = *state_;
    std::vector<std::string> words{start.program.native()};
    words.insert(words.end(), start.arguments.begin(), start.arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    Descriptor input, output; // the program's ends; none when closed
    if (const auto *bytes = std::get_if<InputBytes>(&start.input)) {
        Pipe pipe = MakePipe();
        input = std::move(pipe.read);
        s.input = std::move(pipe.write);
        s.inputBytes = bytes->bytes;
        // Written as the program takes it, between reads of what it says.
        if (::fcntl(s.input.get(), F_SETFL, O_NONBLOCK) != 0)
            Fail("fcntl");
    } else if (const auto *file = std::get_if<InputFile>(&start.input)) {
        input = Opened(::open(file->file.c_str(), O_RDONLY | O_CLOEXEC), file->file.native());
    }
    if (std::holds_alternative<OutputCollected>(start.output)) {
        Pipe pipe = MakePipe();
        s.output = std::move(pipe.read);
        output = std::move(pipe.write);
    } else if (const auto *file = std::get_if<OutputAppended>(&start.output)) {
        output = Opened(::open(file->file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666),
                        file->file.native());
    } else if (const auto *own = std::get_if<OutputTo>(&start.output)) {
        output = Opened(::fcntl(own->stream, F_DUPFD_CLOEXEC, STDERR_FILENO + 1), "standard output");
    }
    Pipe errors = MakePipe();
    s.errors = std::move(errors.read);
    Pipe execFailure = MakePipe(); // closed unwritten by a successful exec

    const std::string folder = start.folder.native();
    const ChildSetup setup{argv.data(),
                           folder.empty() ? nullptr : folder.c_str(),
                           {input.get(), output.get(), errors.write.get()},
                           start.fileSizeLimit,
                           execFailure.write.get()};
    s.process = ::fork();
    if (s.process < 0)
        Fail("fork");
    if (s.process == 0)
        BecomeProgram(setup);

    execFailure.write.reset();
    int error = 0;
    ssize_t n;
    while ((n = ::read(execFailure.read.get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (n == sizeof error) {
        s.stop();
        throw std::system_error(error, std::generic_category(), "cannot start " + start.program.native());
    }
}

RunningProgram::~RunningProgram()
{
    state_->stop();
}

ProgramEnd RunningProgram::finish(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    State &s = *state_;
    ProgramEnd end;
    if (s.process <= 0) // finished already: waitpid(-1) would wait for any child
        return end;
    const Clock::time_point deadline = Clock::now() + limit;
    std::string_view unwritten = s.inputBytes;
    if (unwritten.empty())
        s.input.reset();
    while (s.input || s.output || s.errors) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            ::kill(s.process, SIGKILL);
            end.timedOut = true;
            break;
        }
        // Closed descriptors (-1) are left out by poll itself.
        pollfd watched[] = {
            {s.input.get(), POLLOUT, 0}, {s.output.get(), POLLIN, 0}, {s.errors.get(), POLLIN, 0}};
        if (::poll(watched, 3, static_cast<int>(std::min<long long>(left, INT_MAX))) < 0) {
            if (errno == EINTR)
                continue;
            Fail("poll");
        }
        if (watched[0].revents != 0) {
            const ssize_t n = ::write(s.input.get(), unwritten.data(), unwritten.size());
            if (n > 0)
                unwritten.remove_prefix(static_cast<std::size_t>(n));
            if (unwritten.empty() || Over(n))
                s.input.reset();
        }
        if (watched[1].revents != 0)
            ReadSome(s.output, end.output);
        if (watched[2].revents != 0)
            ReadSome(s.errors, end.errors);
    }
    s.input.reset();
    s.output.reset();
    s.errors.reset();
    int status = 0;
    while (::waitpid(s.process, &status, 0) < 0 && errno == EINTR) {
    }
    s.process = -1;
    if (!end.timedOut && WIFEXITED(status))
        end.exitCode = WEXITSTATUS(status);
    return end;
}

bool RunningProgram::errorsWithin(std::chrono::milliseconds wait) const
{
    pollfd errors{state_->errors.get(), POLLIN, 0};
    return ::poll(&errors, 1, static_cast<int>(wait.count())) > 0;
}
