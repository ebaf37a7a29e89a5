#pragma once

// Crash handling of the shell. InitCrashHandling (the start-up trampoline, before the
// application runs) installs the collector's signal handlers, writing into
// "<caches>/CrashReports", and the handler of uncaught C++ exceptions (the platform's uncaught
// exceptions here): it logs "Uncaught exception: <type>: <what()>\n<stack>" on standard error
// and hands on to the std::terminate handler installed before it.
void InitCrashHandling();
void UncaughtExceptionHandler();

// Stops the process with a trap so the crash handling takes over; never returns. The script
// API's handler of unhandled script exceptions calls it on the main thread only.
[[noreturn]] void CrashedCheckBellowForHintsWhy();
