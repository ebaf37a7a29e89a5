// Script stack traces for the log pipeline: the preprocessor that attaches the current script
// stack to a log message, and the message and trace of a script exception.
//
// The script side's StackTraceUtility does the formatting; these functions take its methods
// from the core script class table, call them directly through the runtime (not through
// ScriptingInvocation, whose exception path logs and would come back here) and degrade to
// leaving the texts as they were.

#include <cstdio>

#include "Runtime/Containers/UnicodeConversion.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Set on the first post-processing and never reset.
bool projectFolderSet = false;

// A script method that logs while its stack is being extracted would come back here; the
// nested message keeps no script stack.
thread_local bool tInsidePreprocessor = false;

// Exactly 21 capital letters: the script side cuts the project folder by its length.
const char kProjectFolderPlaceholder[] = "DERUDPROJECTFOLDERXYZ";
static_assert(sizeof(kProjectFolderPlaceholder) - 1 == 21, "the placeholder folder has 21 letters");

const char kSourceFileNotAvailable[] = "(source file not available)";

// The core table's StackTraceUtility methods; all null before the table is built (the first
// script calls of an assembly load run before it). Built on the main thread at start-up and read
// from any thread afterwards.
struct StackTraceUtilityMethods
{
    ScriptingMethod extractStackTrace;                  // () -> string
    ScriptingMethod postprocessStacktrace;              // (string, bool) -> string
    ScriptingMethod extractStringFromExceptionInternal; // (object, out string, out string)
    ScriptingMethod setProjectFolder;                   // (string)
};

StackTraceUtilityMethods CoreStackTraceUtilityMethods()
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    if (core == nullptr)
        return StackTraceUtilityMethods();
    return {core->stackTraceUtilityExtractStackTrace, core->stackTraceUtilityPostprocessStacktrace,
            core->stackTraceUtilityExtractStringFromExceptionInternal, core->stackTraceUtilitySetProjectFolder};
}

// StackTraceUtility.ExtractStackTraceCharacters (out int) -> char[]: ExtractStackTrace's text
// without a string made of it. Not a core table entry, so this file keeps it in a module table
// of its own, filled with the others when the assemblies are loaded; only the log preprocessor,
// which works on the main thread alone, reads it.
ScriptingMethod gExtractStackTraceCharacters;

void FillStackTraceScriptingMethods()
{
    ScriptingClass* klass = OptionalType(kEngineAssemblyName, "VuzerAroved", "StackTraceUtility");
    gExtractStackTraceCharacters =
        klass != nullptr ? scripting_class_get_method_from_name(klass, "ExtractStackTraceCharacters", 1) : ScriptingMethod::Null;
}

void ClearStackTraceScriptingMethods()
{
    gExtractStackTraceCharacters = ScriptingMethod::Null;
}

// Without the script side's exception reader (before the core table is built, or with an
// engine assembly that lacks it) an exception would reach the log with neither its message nor
// its trace: the exception's own texts stand in.
void FillFromExceptionProperties(ScriptingException* exception, std::string& message, std::string& stackTrace)
{
    ScriptingClass* klass = scripting_object_get_class(exception);
    ScriptingMethod getMessage = scripting_class_get_method_from_name(klass, "get_Message", 0);
    ScriptingMethod getStackTrace = scripting_class_get_method_from_name(klass, "get_StackTrace", 0);
    ScriptingException* thrown = nullptr;
    message = scripting_object_get_class_name(exception);
    if (getMessage)
    {
        ScriptingObject* text = scripting_invoke_raw(getMessage, exception, nullptr, &thrown);
        if (thrown == nullptr && text != nullptr)
            message += ": " + scripting_cpp_string_for(static_cast<ScriptingString*>(text));
    }
    if (getStackTrace)
    {
        ScriptingObject* text = scripting_invoke_raw(getStackTrace, exception, nullptr, &thrown);
        if (thrown == nullptr && text != nullptr)
            stackTrace = scripting_cpp_string_for(static_cast<ScriptingString*>(text));
    }
}

// The script stack above the log call in UTF-8 (ExtractStackTrace's text); false when the script
// side threw. The text is taken from the script side's buffer, not as a string: a trace is
// usually a large object to the runtime, which costs fresh pages each time one is made.
bool ScriptStackText(const StackTraceUtilityMethods& methods, DerudStr& out)
{
    ScriptingException* thrown = nullptr;
    if (!gExtractStackTraceCharacters)
    {
        ScriptingObject* result = scripting_invoke_raw(methods.extractStackTrace, nullptr, nullptr, &thrown);
        if (thrown != nullptr)
            return false;
        const std::string text = scripting_cpp_string_for(static_cast<ScriptingString*>(result));
        out.assign(text.c_str(), text.size());
        return true;
    }
    int length = 0;
    void* arguments[1] = {&length};
    ScriptingObject* result = scripting_invoke_raw(gExtractStackTraceCharacters, nullptr, arguments, &thrown);
    if (thrown != nullptr)
        return false;
    ScriptingArray* characters = result != nullptr ? scripting_cast_object_to_array(result) : nullptr;
    out.clear();
    if (characters == nullptr || length <= 0)
        return true;
    const uintptr_t available = scripting_array_length(characters);
    if (static_cast<uintptr_t>(length) > available)
        length = static_cast<int>(available);
    // The buffer stays put while this (scanned, pinning) native stack holds it. Four bytes per
    // code unit always suffice.
    const UTF16* units = static_cast<const UTF16*>(scripting_array_element_ptr(characters, 0, sizeof(UTF16)));
    out.resize(static_cast<size_t>(length) * 4);
    int byteCount = 0;
    ConvertUTF16toUTF8(units, length, &out[0], byteCount);
    out.resize(static_cast<size_t>(byteCount));
    return true;
}

// The script side cuts the project folder from every frame's place once it is set: set on the
// first trace, whether or not it is tidied, so the raw texts are the same either way.
void SetProjectFolderOnce()
{
    if (projectFolderSet)
        return;
    projectFolderSet = true;
    const StackTraceUtilityMethods methods = CoreStackTraceUtilityMethods();
    if (methods.setProjectFolder)
    {
        void* arguments[1] = {scripting_string_new(kProjectFolderPlaceholder)};
        ScriptingException* thrown = nullptr;
        scripting_invoke_raw(methods.setProjectFolder, nullptr, arguments, &thrown);
        if (thrown != nullptr)
            Scripting::LogException(thrown, 0, std::string());
    }
}
}

void SetupStackTraceScriptingMethods()
{
    SetupModuleScriptingClasses(&FillStackTraceScriptingMethods, &ClearStackTraceScriptingMethods);
}

void PostprocessStacktrace(const char* stackTrace, std::string& out)
{
    const StackTraceUtilityMethods methods = CoreStackTraceUtilityMethods();
    SetProjectFolderOnce();
    if (!methods.postprocessStacktrace)
        return;
    bool stripEngineInternalInformation = true;
    void* arguments[2] = {scripting_string_new(stackTrace != nullptr ? stackTrace : ""), &stripEngineInternalInformation};
    ScriptingException* thrown = nullptr;
    ScriptingObject* result = scripting_invoke_raw(methods.postprocessStacktrace, nullptr, arguments, &thrown);
    if (thrown != nullptr)
    {
        printf_console("Failed to postprocess stacktrace\n");
        return;
    }
    out = scripting_cpp_string_for(static_cast<ScriptingString*>(result));
}

void ExtractStacktrace(const DerudStr&, DerudStr& strippedStackTrace, DerudStr& stackTrace, int, DerudStr& file,
                       int& line, int mode, int)
{
    if (!Thread::CurrentThreadIsMainThread() || (mode & kLogModeDontExtractStacktrace) != 0 ||
        !scripting_thread_is_known() || tInsidePreprocessor)
        return;
    const StackTraceUtilityMethods methods = CoreStackTraceUtilityMethods();
    if (!methods.extractStackTrace)
        return;

    tInsidePreprocessor = true;
    DerudStr raw;
    if (!ScriptStackText(methods, raw))
    {
        printf_console("Extracting the script stack trace of a log message failed.\n");
        tInsidePreprocessor = false;
        return;
    }
    if (raw.empty())
    {
        tInsidePreprocessor = false;
        return;
    }
    if ((mode & 0x4000) == 0)
    {
        char location[64];
        std::snprintf(location, sizeof(location), " line %d]", line);
        raw.append("\n[").append(file.c_str()).append(location);
    }
    stackTrace.swap(raw);

    // The tidied trace goes only to the log callbacks, which are registered on this (the main)
    // thread: with none registered it would be made for nobody, and tidying the text line by
    // line costs more than capturing it.
    std::string postprocessed(strippedStackTrace.c_str(), strippedStackTrace.size());
    if (GlobalCallbacks::Get().logCallbacks.GetNumRegistered() > 0)
        PostprocessStacktrace(stackTrace.c_str(), postprocessed);
    else
        SetProjectFolderOnce();
    strippedStackTrace.assign(postprocessed.c_str(), postprocessed.size());
    tInsidePreprocessor = false;
}

void scripting_stack_trace_info_for(ScriptingException* exception, StackTraceInfo& info)
{
    if (exception == nullptr)
        return;
    std::string message;
    std::string raw;
    const StackTraceUtilityMethods methods = CoreStackTraceUtilityMethods();
    if (methods.extractStringFromExceptionInternal)
    {
        // The two out slots live on this (scanned, pinning) native stack while the call runs.
        ScriptingString* messageSlot = nullptr;
        ScriptingString* stackTraceSlot = nullptr;
        void* arguments[3] = {exception, &messageSlot, &stackTraceSlot};
        ScriptingException* thrown = nullptr;
        scripting_invoke_raw(methods.extractStringFromExceptionInternal, nullptr, arguments, &thrown);
        if (thrown != nullptr)
        {
            std::string error = "Couldn't extract exception string from exception (another exception of class '";
            error += scripting_object_get_class_name(thrown);
            error += "' was thrown while processing the stack trace)";
            DebugStringToFile(error.c_str(), 0, "", 0, kLogModeError);
            return;
        }
        // A slot left null leaves its part as it was.
        if (messageSlot != nullptr)
            info.message = scripting_cpp_string_for(messageSlot);
        if (stackTraceSlot != nullptr)
            raw = scripting_cpp_string_for(stackTraceSlot);
    }
    else
    {
        FillFromExceptionProperties(exception, message, raw);
        info.message = message;
    }
    // Without the script side's tidying (or when it throws) the tidied trace stays empty; the raw
    // one is kept beside it.
    info.postprocessedStackTrace.clear();
    PostprocessStacktrace(raw.c_str(), info.postprocessedStackTrace);
    info.stackTrace = raw;
    info.errorNumber = 0;
    info.file = kSourceFileNotAvailable;
    info.line = -1;
}
