// Exceptions raised into script code, and script exceptions written to the log.

#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Mode of a logged script exception: exception from script code, scripting error, log.
const int kLogModeScriptException = 0x20104;

// The common end of the raise functions that name their class: it creates the exception object
// from finished text and hands it to the runtime.
void RaiseInImage(ScriptingImage* image, const char* nameSpace, const char* className, const std::string& message)
{
    ScriptingException* exception = scripting_exception_new(image, nameSpace, className, message.c_str());
    if (exception == nullptr)
    {
        // The class is not there (an assembly failed to load): raise the base exception class
        // with the same text rather than nothing, so that the script still stops.
        exception = scripting_exception_new(scripting_get_corlib(), "System", "Exception", message.c_str());
    }
    scripting_raise_exception_pending(exception);
}
}

namespace Scripting
{
// Expands the arguments into a fixed stack buffer. It consumes the argument list, so a caller must
// not read that list again, and va_end remains the caller's job.
std::string FormatExceptionMessage(const char* format, va_list arguments)
{
    char buffer[kExceptionMessageBufferSize];
    // vsnprintf needs a real format string, so a null one gives an empty message instead.
    if (format == nullptr)
        return std::string();
    // Output is bounded by the buffer: at most kExceptionMessageBufferSize - 1 characters are
    // kept, then the terminator, and longer text is cut.
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    return std::string(buffer);
}

void RaiseBaseLibraryExceptionImpl(const char* nameSpace, const char* className, const char* format, va_list arguments)
{
    RaiseInImage(scripting_get_corlib(), nameSpace, className, FormatExceptionMessage(format, arguments));
}

void RaiseMonoException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The text is copied into a string first, so the argument list can be closed before the class
    // lookup and the raise.
    const std::string message = FormatExceptionMessage(format, arguments);
    va_end(arguments);
    // Found wherever VuzerAroved.dll sits in the assembly list (the list's first entry may be
    // empty or another assembly).
    ScriptingClass* klass = scripting_class_from_fullname("VuzerAroved.dll", "VuzerAroved", "DerudException");
    // The class is looked up only to learn its image. If it is not found, a null image is passed,
    // and RaiseInImage falls back to System.Exception when no exception object comes back.
    RaiseInImage(klass != nullptr ? scripting_class_get_image(klass) : nullptr, "VuzerAroved", "DerudException", message);
}

// Defines one printf-style function per base library class. For example,
// RaiseArgumentException("Bad index %d", 5) raises System.ArgumentException with the text "Bad
// index 5".
#define DERUD_DEFINE_RAISE(Function, NameSpace, ClassName)               \
    void Function(const char* format, ...)                               \
    {                                                                    \
        va_list arguments;                                               \
        va_start(arguments, format);                                     \
        RaiseBaseLibraryExceptionImpl(NameSpace, ClassName, format, arguments); \
        va_end(arguments);                                               \
    }

// Despite the shorter function name, scripts see IndexOutOfRangeException, not
// ArgumentOutOfRangeException.
DERUD_DEFINE_RAISE(RaiseOutOfRangeException, "System", "IndexOutOfRangeException")
DERUD_DEFINE_RAISE(RaiseNullException, "System", "NullReferenceException")
DERUD_DEFINE_RAISE(RaiseArgumentException, "System", "ArgumentException")
DERUD_DEFINE_RAISE(RaiseInvalidOperationException, "System", "InvalidOperationException")
DERUD_DEFINE_RAISE(RaiseSecurityException, "System.Security", "SecurityException")
#undef DERUD_DEFINE_RAISE

void RaiseArgumentNullException(const char* parameterName)
{
    // Takes a parameter name rather than a format, so percent signs in it are not expanded here.
    scripting_raise_exception_pending(scripting_exception_argument_null(parameterName));
}

// The argument is ignored and the exception carries an empty message.
void RaiseNullExceptionObject(ScriptingObject*)
{
    RaiseInImage(scripting_get_corlib(), "System", "NullReferenceException", std::string());
}

ScriptingObject* RaiseIfNull(ScriptingObject* object)
{
    // The argument is handed back unchanged, so it is still null for a caller that carries on
    // after the raise.
    if (object == nullptr)
        RaiseNullException("(null)");
    return object;
}

void* RaiseIfNull(void* pointer)
{
    if (pointer == nullptr)
        RaiseNullException("(null)");
    return pointer;
}

void LogException(ScriptingException* exception, int instanceID, const std::string& prefix)
{
    if (exception == nullptr)
        return;
    StackTraceInfo info;
    scripting_stack_trace_info_for(exception, info);
    // The prefix goes in front of the message only; both stack traces are logged as the runtime
    // gave them.
    if (!prefix.empty())
        info.message = prefix + info.message;
    DebugStringToFilePostprocessedStacktrace(info.message.c_str(), info.postprocessedStackTrace.c_str(),
                                             info.stackTrace.c_str(), info.errorNumber, info.file.c_str(), info.line,
                                             kLogModeScriptException, instanceID);
}

// Runs the object's default constructor and logs what it throws instead of passing it on. The
// caller gets no sign of the failure and may hold a partly constructed object.
void RuntimeObjectInitLogException(ScriptingObject* object)
{
    if (object == nullptr)
        return;
    ScriptingException* exception = nullptr;
    scripting_object_invoke_default_constructor(object, &exception);
    // Logged with instance id 0 and no prefix, so the entry names no particular engine object.
    if (exception != nullptr)
        LogException(exception, 0, std::string());
}
}
