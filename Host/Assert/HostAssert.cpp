/*
 * Keeps one process-wide assertion handler in an atomic and sends each report through it; until
 * another is installed, a report prints its line and aborts.
 */
#include "Host/Assert/HostAssert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "Host/Log/HostLog.h"

namespace
{
void DefaultHandler(const char* message, const char* file, int line) { HostStopOnAssertion(message, file, line); }

std::atomic<HostAssertionHandler> s_Handler{&DefaultHandler};
}

HostAssertionHandler SetHostAssertionHandler(HostAssertionHandler handler)
{
    // Null is stored as the default handler, so a report can call the loaded pointer unchecked.
    HostAssertionHandler previous = s_Handler.exchange(handler ? handler : &DefaultHandler);
    // The default comes back as null, which restores it when passed in again.
    return previous == &DefaultHandler ? nullptr : previous;
}

void HostReportAssertion(const char* message, const char* file, int line)
{
    s_Handler.load()(message, file, line);
}

void HostLogAssertion(const char* message, const char*, int)
{
    HostLogError(message ? message : "");
}

void HostStopOnAssertion(const char* message, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failure: %s (%s:%d)\n", message, file, line);
    std::fflush(stderr);
    std::abort();
}
