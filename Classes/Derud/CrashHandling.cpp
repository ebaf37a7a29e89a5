/*
 * Reports uncaught C++ exceptions on standard error and lets the crash collector deal with
 * signals. InitCrashHandling installs both parts and remembers the terminate handler it replaces.
 * UncaughtExceptionHandler prints the type, message and stack, then passes control to that
 * remembered handler.
 */
#include "Classes/Derud/CrashHandling.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "External/CrashReporter/CrashReporter.h"
#include "PlatformDependent/iPhonePlayer/CrashReports.h"

namespace
{
std::terminate_handler gsCrashReporterUEHandler = nullptr;

// The demangler allocates its result with malloc, so it is copied and freed here. A name it cannot
// decode is returned unchanged.
std::string Demangled(const char* name)
{
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : name;
    std::free(text);
    return out;
}

std::string CallStack()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::string out;
    // All the strings sit in one allocated block, so a single free releases them. A null result
    // gives an empty stack.
    char** symbols = backtrace_symbols(frames, count);
    for (int i = 0; symbols != nullptr && i < count; ++i)
        out += std::string(symbols[i]) + "\n";
    std::free(symbols);
    return out;
}
}

void UncaughtExceptionHandler()
{
    // terminate can also be called with no exception in flight; then nothing is printed.
    // Rethrowing is the way to reach what(); an exception not derived from std::exception leaves
    // the reason empty.
    if (std::exception_ptr current = std::current_exception())
    {
        const std::type_info* type = abi::__cxa_current_exception_type();
        std::string reason;
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            reason = e.what();
        }
        catch (...)
        {
        }
        std::fprintf(stderr, "Uncaught exception: %s: %s\n%s", type ? Demangled(type->name()).c_str() : "?", reason.c_str(),
                     CallStack().c_str());
        std::fflush(stderr);
    }
    if (gsCrashReporterUEHandler)
        gsCrashReporterUEHandler();
    // A terminate handler must not return, so this covers a missing or returning previous handler.
    std::abort();
}

void InitCrashHandling()
{
    crashreporter::InstallCrashHandlers(GetCrashReportsPath());
    std::terminate_handler previous = std::set_terminate(&UncaughtExceptionHandler);
    // On a second call the replaced handler is this one; storing it would make the handler call
    // itself without end.
    if (previous != &UncaughtExceptionHandler)
        gsCrashReporterUEHandler = previous;
}

void CrashedCheckBellowForHintsWhy() { __builtin_trap(); }
