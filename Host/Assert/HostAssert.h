#pragma once

// Misuse reports of the host facilities: the platform's assertion handler. A report names what
// was misused; the default handler logs "Assertion failure: <message> (<file>:<line>)" to
// standard error and aborts. Tests install a handler that returns, after which the operation
// goes on as the caller documents.
//
// Threads: the handler is process-wide; install it before other threads report (tests do so
// in their set-up). Reports may come from any thread.
typedef void (*HostAssertionHandler)(const char* message, const char* file, int line);

// Installs `handler` (null restores the default) and returns the previous one.
HostAssertionHandler SetHostAssertionHandler(HostAssertionHandler handler);
void HostReportAssertion(const char* message, const char* file, int line);

#define HOST_ASSERT_MSG(condition, message)                                 \
    do                                                                      \
    {                                                                       \
        if (!(condition))                                                   \
            HostReportAssertion((message), __FILE__, __LINE__);             \
    } while (0)
