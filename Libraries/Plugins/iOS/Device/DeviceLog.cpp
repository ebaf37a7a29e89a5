#include "Libraries/Plugins/iOS/Device/DeviceLog.h"

#include <cstdarg>
#include <string>

#include "Runtime/Logging/LogAssert.h"

void DeviceLog(const char* format, ...)
{
    // One console call with the line's end, so a capture sees the line whole.
    const std::string line = std::string(format) + "\n";
    va_list args;
    va_start(args, format);
    printf_consolev(LogType_Log, line.c_str(), args);
    va_end(args);
}
