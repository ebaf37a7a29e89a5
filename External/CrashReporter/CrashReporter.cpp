/*
 * Turns a fatal signal into a small text report on disk, and reads such a report back.
 * Installation does the work that needs allocation or streams: it creates the folder, formats the
 * line describing the executable, and stores both in static buffers. When a listed signal arrives,
 * the handler writes the report from those buffers, puts back the earlier disposition and raises
 * the signal again. Decoding is separate from that state and works on the report text alone.
 */
#include "External/CrashReporter/CrashReporter.h"

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace crashreporter
{
namespace
{
// Names and saved actions are matched to this array by index, so all three must keep the same
// order and length.
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
const char* const kSignalNames[] = {"SIGSEGV", "SIGBUS", "SIGILL", "SIGFPE", "SIGABRT", "SIGTRAP"};
constexpr size_t kPathCapacity = 4096;
constexpr int kMaxFrames = 64;
const char kVersionLine[] = "Derud Crash Report 1";

// Prepared at install time; the handler only reads them.
char s_Folder[kPathCapacity];
// The extra 128 bytes leave room for the base address and build ID around a path of nearly full
// capacity.
char s_ImageLine[kPathCapacity + 128];
bool s_Installed = false;
struct sigaction s_Previous[sizeof(kSignals) / sizeof(kSignals[0])];
void* s_AlternateStack = nullptr;

// Appends the build ID as lowercase hex, so byte 0xa7 becomes "a7". Returning 1 stops
// dl_iterate_phdr after the first object even when no ID was found, which leaves the string empty.
int BuildIdFromNotes(struct dl_phdr_info* info, size_t, void* data)
{
    // The first object is the executable.
    std::string& out = *static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        const char* p = (const char*)(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end)
        {
            const ElfW(Nhdr)* note = (const ElfW(Nhdr)*)p;
            const char* name = p + sizeof(ElfW(Nhdr));
            // Name and descriptor are each padded to 4 bytes: a 5-byte name takes 8, and the
            // descriptor starts after that.
            const unsigned char* desc = (const unsigned char*)(name + ((note->n_namesz + 3) & ~3u));
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0)
            {
                static const char kHex[] = "0123456789abcdef";
                for (unsigned k = 0; k < note->n_descsz; ++k)
                {
                    out += kHex[desc[k] >> 4];
                    out += kHex[desc[k] & 15];
                }
                return 1;
            }
            p = (const char*)desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return 1;
}

// Async-signal-safe writers.
struct Writer
{
    int fd;
    void Text(const char* s) { (void)!::write(fd, s, std::strlen(s)); }
    // Digits come out lowest first and are then reversed. Zeros fill up to minDigits: 7 with a
    // minimum of 3 gives "007". The 32-byte buffers hold any 64-bit value in the bases used here,
    // 10 and 16.
    void Unsigned(unsigned long long v, int base = 10, int minDigits = 1)
    {
        char digits[32];
        int n = 0;
        do
        {
            digits[n++] = "0123456789abcdef"[v % (unsigned)base];
            v /= (unsigned)base;
        } while (v != 0 || n < minDigits);
        char out[32];
        for (int i = 0; i < n; ++i)
            out[i] = digits[n - 1 - i];
        (void)!::write(fd, out, (size_t)n);
    }
};

// Appends the whole text or nothing: when text and terminator do not fit, the buffer stays as it
// was. The buffer must already be terminated.
void Append(char* buffer, size_t capacity, const char* text)
{
    const size_t used = std::strlen(buffer);
    const size_t n = std::strlen(text);
    if (used + n < capacity)
        std::memcpy(buffer + used, text, n + 1);
}

void AppendNumber(char* buffer, size_t capacity, unsigned long long v)
{
    char digits[24];
    int n = 0;
    do
    {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v != 0);
    char text[24];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
    Append(buffer, capacity, text);
}

// Writes under a temporary name and renames at the end, after fsync, so a name starting with
// "crash-" appears once writing has finished. For process 42 at second 1700000000 that is
// "crash-1700000000-42.txt". If the file cannot be opened, no report is made.
void WriteReport(int signal)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    char temp[kPathCapacity + 64] = {};
    char final[kPathCapacity + 64] = {};
    Append(temp, sizeof temp, s_Folder);
    Append(temp, sizeof temp, "/.writing-");
    AppendNumber(temp, sizeof temp, (unsigned long long)::getpid());
    Append(final, sizeof final, s_Folder);
    Append(final, sizeof final, "/crash-");
    AppendNumber(final, sizeof final, (unsigned long long)now.tv_sec);
    Append(final, sizeof final, "-");
    AppendNumber(final, sizeof final, (unsigned long long)::getpid());
    Append(final, sizeof final, ".txt");

    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Writer w{fd};
    w.Text(kVersionLine);
    w.Text("\nTime: ");
    w.Unsigned((unsigned long long)now.tv_sec);
    w.Text(".");
    // Three digits are required because this is a decimal fraction: 7 ms must read ".007", not
    // ".7".
    w.Unsigned((unsigned long long)now.tv_nsec / 1000000u, 10, 3);
    w.Text("\nSignal: ");
    w.Unsigned((unsigned long long)signal);
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
    {
        if (kSignals[i] == signal)
        {
            w.Text(" (");
            w.Text(kSignalNames[i]);
            w.Text(")");
        }
    }
    w.Text("\nProcess: ");
    w.Unsigned((unsigned long long)::getpid());
    w.Text("\n\nBacktrace:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    for (int i = 0; i < count; ++i)
    {
        w.Unsigned((unsigned long long)i);
        w.Text(" 0x");
        w.Unsigned((unsigned long long)(uintptr_t)frames[i], 16);
        w.Text("\n");
    }
    w.Text("\nBinary Images:\n");
    w.Text(s_ImageLine);
    w.Text("\n");
    ::fsync(fd);
    ::close(fd);
    ::rename(temp, final);
}

// The signal is blocked while its own handler runs, so the one raised at the end stays pending
// until this function returns. By then the previous action is back in place and receives it.
void Handler(int signal, siginfo_t*, void*)
{
    WriteReport(signal);
    // Back to what was there and again: the process ends as the signal would have ended it.
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
    {
        if (kSignals[i] == signal)
            ::sigaction(signal, &s_Previous[i], nullptr);
    }
    ::raise(signal);
}

bool MakeFolders(const std::string& folder)
{
    // Starting at 1 skips a leading slash, so no empty path reaches mkdir. "/a/b" creates "/a",
    // then "/a/b".
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST is also reported for a plain file of that name, so the result is checked to be a
    // directory.
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}

std::string GetOwnBuildId()
{
    std::string id;
    ::dl_iterate_phdr(&BuildIdFromNotes, &id);
    return id;
}

// May be called again: folder and image line are replaced, while the alternate stack and the
// handlers stay as first set up. Returns false before touching any of that state if the folder is
// unusable.
bool InstallCrashHandlers(const std::string& folder)
{
    if (folder.empty() || folder.size() >= kPathCapacity || !MakeFolders(folder))
        return false;
    std::memcpy(s_Folder, folder.c_str(), folder.size() + 1);

    char exe[kPathCapacity] = {};
    // readlink does not terminate its result; the zeroed array and the byte held back do.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        std::strcpy(exe, "?");
    std::ostringstream image;
    struct Base
    {
        static int First(struct dl_phdr_info* info, size_t, void* data)
        {
            *static_cast<uintptr_t*>(data) = (uintptr_t)info->dlpi_addr;
            return 1;
        }
    };
    uintptr_t base = 0;
    ::dl_iterate_phdr(&Base::First, &base);
    // The load base lets a reader turn a frame into an offset within the executable:
    // 0x555555555a30 minus 0x555555554000 is 0x1a30.
    image << "0x" << std::hex << base << " " << exe << " <" << GetOwnBuildId() << ">";
    const std::string line = image.str();
    std::strncpy(s_ImageLine, line.c_str(), sizeof s_ImageLine - 1);

    // The first backtrace loads the unwinder; a handler must not be the one that does.
    void* warm[1];
    ::backtrace(warm, 1);

    // A signal caused by stack overflow cannot run its handler on the exhausted stack. The size
    // must cover WriteReport, whose two path buffers alone exceed 8 KB. sigaltstack applies to the
    // calling thread.
    if (!s_AlternateStack)
    {
        s_AlternateStack = std::malloc((size_t)SIGSTKSZ * 4);
        stack_t stack{};
        stack.ss_sp = s_AlternateStack;
        stack.ss_size = (size_t)SIGSTKSZ * 4;
        ::sigaltstack(&stack, nullptr);
    }
    // Without this guard a second call would save Handler itself as the previous action, and the
    // raised signal would come straight back to it.
    if (!s_Installed)
    {
        struct sigaction action{};
        action.sa_sigaction = &Handler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
            ::sigaction(kSignals[i], &action, &s_Previous[i]);
        s_Installed = true;
    }
    return true;
}

void UninstallCrashHandlers()
{
    if (!s_Installed)
        return;
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
        ::sigaction(kSignals[i], &s_Previous[i], nullptr);
    s_Installed = false;
}

// Leaves out at its defaults unless the first line matches exactly and a valid time is found. The
// stored text omits the version line.
bool DecodeCrashReport(const std::string& data, CrashReport& out)
{
    out = CrashReport();
    const size_t firstEnd = data.find('\n');
    if (firstEnd == std::string::npos || data.compare(0, firstEnd, kVersionLine) != 0)
        return false;
    CrashReport report;
    report.text = data.substr(firstEnd + 1);
    std::istringstream lines(report.text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("Time: ", 0) == 0)
        {
            char* end = nullptr;
            const double t = std::strtod(line.c_str() + 6, &end);
            // The rest of the line must be one number: "Time: 12x" and an empty value are both
            // rejected.
            if (end == line.c_str() + 6 || *end != '\0')
                return false;
            report.time = t;
            report.hasTime = true;
        }
        else if (line.rfind("Signal: ", 0) == 0)
            report.signal = std::atoi(line.c_str() + 8);
    }
    if (!report.hasTime)
        return false;
    out = std::move(report);
    return true;
}
}
