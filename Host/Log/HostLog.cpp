/*
 * Sends each line through one atomic function pointer that is never null, because a null argument
 * stores the default instead, so the log calls need no check.
 */
#include "Host/Log/HostLog.h"

#include <atomic>
#include <cstdio>

namespace
{
void DefaultHandler(HostLogLevel level, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", level == HostLogLevel::kError ? "Error" : "Warning", text.c_str());
    std::fflush(stderr);
}

std::atomic<HostLogHandler> s_Handler{&DefaultHandler};
}

HostLogHandler SetHostLogHandler(HostLogHandler handler)
{
    HostLogHandler previous = s_Handler.exchange(handler ? handler : &DefaultHandler);
    // The default is reported as null, so passing the result back in restores it.
    return previous == &DefaultHandler ? nullptr : previous;
}

void HostLogError(const std::string& text)
{
    s_Handler.load()(HostLogLevel::kError, text);
}

void HostLogWarning(const std::string& text)
{
    s_Handler.load()(HostLogLevel::kWarning, text);
}
