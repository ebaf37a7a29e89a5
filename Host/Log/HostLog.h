#pragma once

#include <string>

// Error and warning lines of the host facilities (a camera lost, a file skipped, a damaged
// preferences file). Host code never reaches the engine's log itself: the engine installs a
// handler that hands each line to its log (the platform layer does so as the player's code
// loads). Without a handler, as in Host's own tests that capture nothing, a line goes to standard
// error as "Error: <text>" or "Warning: <text>".
//
// Threads: any thread may log; the handler is process-wide, installed before other threads log.
enum class HostLogLevel
{
    kWarning,
    kError,
};

typedef void (*HostLogHandler)(HostLogLevel level, const std::string& text);

// Installs `handler` (null restores the default) and returns the previous one (null: the default).
HostLogHandler SetHostLogHandler(HostLogHandler handler);
void HostLogError(const std::string& text);
void HostLogWarning(const std::string& text);
