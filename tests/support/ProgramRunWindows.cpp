#include "ProgramRun.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <windows.h>

namespace {

// One handle, closed with its owner.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() { reset(); }
    Handle(Handle &&other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle &operator=(Handle &&other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset()
    {
        if (handle_)
            ::CloseHandle(handle_);
        handle_ = nullptr;
    }

  private:
    HANDLE handle_ = nullptr;
};

[[noreturn]] void Fail(const std::string &what)
{
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

Handle Opened(HANDLE handle, const std::string &what)
{
    Handle opened(handle);
    if (!opened)
        Fail(what);
    return opened;
}

// Handles made with this are inherited by the program started next. The tests
// start one program at a time, so no other program picks them up meanwhile.
SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

struct Pipe {
    Handle read;
    Handle write;
};

// A pipe whose end `kept` stays with the test: only the other one is inherited.
Pipe MakePipe(Handle Pipe::*kept)
{
    HANDLE read = nullptr, write = nullptr;
    if (!::CreatePipe(&read, &write, &inheritable, 0))
        Fail("CreatePipe");
    Pipe pipe{Handle(read), Handle(write)};
    if (!::SetHandleInformation((pipe.*kept).get(), HANDLE_FLAG_INHERIT, 0))
        Fail("SetHandleInformation");
    return pipe;
}

std::wstring Wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(
        static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// `argument` as the C runtime, and CommandLineToArgvW, read it back: bare when
// it holds no blank and no quote and is not empty; otherwise in quotes, each
// quote in it escaped with a backslash, and the backslashes before a quote or
// before the closing quote doubled, since only there do they escape.
void AppendArgument(std::wstring &line, const std::wstring &argument)
{
    line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    for (auto at = argument.begin();; ++at) {
        std::size_t backslashes = 0;
        for (; at != argument.end() && *at == L'\\'; ++at)
            ++backslashes;
        if (at == argument.end()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        line.append(*at == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        line += *at;
    }
    line += L'"';
}

void WriteAll(HANDLE to, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        if (!::WriteFile(to, bytes.data(), chunk, &written, nullptr) || written == 0)
            return; // the program closed its input, or ended, without reading all of it
        bytes.remove_prefix(written);
    }
}

std::string ReadAll(HANDLE from)
{
    std::string bytes;
    char buffer[65536];
    DWORD n = 0;
    while (::ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    return bytes;
}

} // namespace

struct RunningProgram::State {
    Handle process;
    Handle input; // the test's end of the program's standard input, when it gets bytes
    std::string inputBytes;
    Handle output; // the test's end of the program's standard output, when collected
    Handle errors;

    // Stops the program, if it still runs, and waits for it.
    void stop()
    {
        if (!process)
            return;
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), INFINITE);
        process.reset();
    }
};

RunningProgram::RunningProgram(const ProgramStart &start) : state_(std::make_unique<State>())
{
    State &s = *state_;
    // The program's own name in quotes, as it is read back with no escapes.
    std::wstring line = L'"' + start.program.wstring() + L'"';
    for (const std::string &argument : start.arguments)
        AppendArgument(line, Wide(argument));

    Handle input, output; // the program's ends; none when closed
    if (const auto *bytes = std::get_if<InputBytes>(&start.input)) {
        Pipe pipe = MakePipe(&Pipe::write);
        input = std::move(pipe.read);
        s.input = std::move(pipe.write);
        s.inputBytes = bytes->bytes;
    } else if (const auto *file = std::get_if<InputFile>(&start.input)) {
        input = Opened(::CreateFileW(file->file.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                       file->file.string());
    }
    if (std::holds_alternative<OutputCollected>(start.output)) {
        Pipe pipe = MakePipe(&Pipe::read);
        s.output = std::move(pipe.read);
        output = std::move(pipe.write);
    } else if (const auto *file = std::get_if<OutputAppended>(&start.output)) {
        // Append access alone: every write lands at the end, as with O_APPEND.
        output = Opened(::CreateFileW(file->file.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                        file->file.string());
    } else if (const auto *own = std::get_if<OutputTo>(&start.output)) {
        HANDLE copy = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), own->stream, ::GetCurrentProcess(), &copy, 0, TRUE,
                               DUPLICATE_SAME_ACCESS))
            Fail("DuplicateHandle");
        output = Handle(copy);
    }
    Pipe errors = MakePipe(&Pipe::read);
    s.errors = std::move(errors.read);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    startup.hStdError = errors.write.get();
    const std::wstring folder = start.folder.wstring();
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(start.program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &started))
        Fail("cannot start " + start.program.string());
    ::CloseHandle(started.hThread);
    s.process = Handle(started.hProcess);
}

RunningProgram::~RunningProgram()
{
    state_->stop();
}

ProgramEnd RunningProgram::finish(std::chrono::milliseconds limit)
{
    State &s = *state_;
    ProgramEnd end;
    if (!s.process) // finished already
        return end;
    // A pipe's reads and writes block: one thread each, so that none waits on another.
    std::thread writer, outputReader, errorsReader;
    if (s.input)
        writer = std::thread([&s] {
            WriteAll(s.input.get(), s.inputBytes);
            s.input.reset();
        });
    if (s.output)
        outputReader = std::thread([&] { end.output = ReadAll(s.output.get()); });
    if (s.errors)
        errorsReader = std::thread([&] { end.errors = ReadAll(s.errors.get()); });
    if (::WaitForSingleObject(s.process.get(), static_cast<DWORD>(limit.count())) == WAIT_TIMEOUT) {
        end.timedOut = true;
        ::TerminateProcess(s.process.get(), 1);
        ::WaitForSingleObject(s.process.get(), INFINITE);
    }
    for (std::thread *thread : {&writer, &outputReader, &errorsReader})
        if (thread->joinable())
            thread->join();
    DWORD code = 0;
    if (!end.timedOut && ::GetExitCodeProcess(s.process.get(), &code))
        end.exitCode = static_cast<int>(code);
    s.process.reset();
    s.input.reset();
    s.output.reset();
    s.errors.reset();
    return end;
}
