#pragma once

// Misuse reports of the host facilities: the platform's assertion handler. A report names what
// was misused; the default handler logs "Assertion failure: <message> (<file>:<line>)" to
// standard error and aborts. The player installs HostLogAssertion, which logs the message and
// returns, as tests install handlers that record and return; after a returning handler the
// operation goes on as the caller documents.
//
// A few checks guard states nothing can go on from (a surface asked for as the other rendering
// API's): those stop the process whatever handler is installed (HostStopOnAssertion).
//
// Threads: the handler is process-wide; install it before other threads report (tests do so
// in their set-up). Reports may come from any thread.
typedef void (*HostAssertionHandler)(const char* message, const char* file, int line);

// Installs `handler` (null restores the default) and returns the previous one.
HostAssertionHandler SetHostAssertionHandler(HostAssertionHandler handler);
void HostReportAssertion(const char* message, const char* file, int line);

// The player's handler: the message, as it stands, becomes one error line of the host log
// (HostLog.h, which the engine hands on to its own log); then the caller goes on.
void HostLogAssertion(const char* message, const char* file, int line);

// Writes the default handler's line to standard error and aborts, with any handler installed.
[[noreturn]] void HostStopOnAssertion(const char* message, const char* file, int line);

#define HOST_ASSERT_MSG(condition, message)                                 \
    do                                                                      \
    {                                                                       \
        if (!(condition))                                                   \
            HostReportAssertion((message), __FILE__, __LINE__);             \
    } while (0)
