// Temporary log entry points so that modules can be built and tested before the log pipeline
// lands. The logging module replaces this file.
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

void DebugStringToFile(const char* message, int, const char* file, int line, int, int, int, void*)
{
    std::fprintf(stdout, "%s (Filename: %s Line: %i)\n", message, file, line);
    std::fflush(stdout);
}

void printf_console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}
