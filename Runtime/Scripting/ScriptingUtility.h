#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Threads/PlatformThread.h"

// Wrappers, script exceptions, name lookups, array helpers and the attached-thread table.

namespace Scripting
{
// ---- Wrapper fields ------------------------------------------------------------------------
// Every script class derived from VuzerAroved.Object starts, after the runtime's object header,
// with the instance id (32-bit) and the cached native pointer (pointer-sized). Their offsets are
// taken from the runtime (the first two fields VuzerAroved.Object declares) when MonoManager
// loads its assemblies; until then reads give 0 and writes are refused with an error. The four
// accessors are declared in ScriptingWrapper.h (the object model includes it on its own).
// Takes the offsets from the class (null forgets them). True when the class has the two fields
// with the expected kinds (a 32-bit integer and a pointer-sized integer).
bool SetWrapperLayoutFromClass(ScriptingClass* objectClass);
bool IsWrapperLayoutKnown();
int GetWrapperInstanceIDOffset();
int GetWrapperCachedPtrOffset();

// ---- Lookups -------------------------------------------------------------------------------
// Class by full name, then the method by name with any argument count (base classes included).
// Null without a message when either is missing.
ScriptingMethod GetMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
ScriptingMethod GetMethodWithSearchOptions(ScriptingClass* klass, const char* name, int filter);
// The first declaration of `name` from `start` up to (not including) `stop`.
ScriptingMethod GetOverrideMethodOnly(const char* name, ScriptingClass* start, ScriptingClass* stop);
ScriptingClass* GetFirstNonGenericParentClass(ScriptingClass* start, ScriptingClass* stop);
// The low three bits of a field's attributes equal 6 (public).
bool IsFieldFlagsPublic(int flags);

// ---- Exceptions raised into script code ----------------------------------------------------
// Only from the native body of an internal call, on the thread that runs it. Each one makes
// the exception pending and RETURNS: the runtime throws it into the calling script code when the
// internal call returns, so C++ destructors of the native frame run. The caller must return
// right after (the value it returns is ignored by the script code).
//
// Messages are formatted into at most 5119 bytes (a 5120-byte buffer).
enum
{
    kExceptionMessageBufferSize = 5120
};
// Formats like the raising functions (the message text they would use).
std::string FormatExceptionMessage(const char* format, va_list arguments);

void RaiseMonoException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseArgumentNullException(const char* parameterName);
// NullReferenceException with an empty message: what every internal call raises for a null or
// destroyed engine object. The object is ignored.
void RaiseNullExceptionObject(ScriptingObject* object);
// NullReferenceException "(null)" for null (then null is returned); the argument otherwise.
ScriptingObject* RaiseIfNull(ScriptingObject* object);
void* RaiseIfNull(void* pointer);
void RaiseBaseLibraryExceptionImpl(const char* nameSpace, const char* className, const char* format, va_list arguments);

// ---- Script exceptions caught by native code -----------------------------------------------
// Logs the exception (mode 0x20104) with its message, post-processed and raw stack traces and
// the context object; prefix goes before the message. Never rethrows.
void LogException(ScriptingException* exception, int instanceID, const std::string& prefix);
// Runs the default constructor with an exception slot; what it throws is logged. Null: nothing.
void RuntimeObjectInitLogException(ScriptingObject* object);

// ---- Arrays and lists ----------------------------------------------------------------------
// Slot addresses from the runtime; reference stores through the write barrier. No bounds check.
void SetScriptingArrayObjectElementImpl(ScriptingArray* array, int index, ScriptingObject* object);
void SetScriptingArrayStringElementImpl(ScriptingArray* array, int index, ScriptingString* string);
ScriptingObject* GetScriptingArrayObjectElementNoRefImpl(ScriptingArray* array, int index);
ScriptingString* GetScriptingArrayStringElementNoRefImpl(ScriptingArray* array, int index);
// The slot's address: read it, never store a reference through it.
ScriptingObject** GetScriptingArrayObjectElementImpl(ScriptingArray* array, int index);
ScriptingString** GetScriptingArrayStringElementImpl(ScriptingArray* array, int index);
ScriptingArray* CreateScriptingArrayFromScriptingObjects(ScriptingObject* const* objects, int count,
                                                         ScriptingClass* elementClass);
// The base class library's List`1, in any instantiation.
bool IsSystemCollectionsGenericList(ScriptingClass* klass);
// The list's fields, found by name: the backing array ("_items", a T[]), the element count
// ("_size", int) and the version ("_version", int, raised by every change so that enumerators
// notice). Null unless IsSystemCollectionsGenericList (or when the field is missing).
ScriptingField* BackingArrayFieldForListOfT(ScriptingClass* klass);
ScriptingField* SizeFieldForListOfT(ScriptingClass* klass);
ScriptingField* VersionFieldForListOfT(ScriptingClass* klass);
// The list's type argument T, taken from the type of its (inflated) backing-array field; null
// unless IsSystemCollectionsGenericList.
ScriptingClass* ElementClassForListOfT(ScriptingClass* klass);
std::string ErrorMessageForUnsupportedEnumField(ScriptingField* field);
}

// ---- Native threads that call script code --------------------------------------------------
// A table of four attached threads under one mutex. AttachScriptingThread attaches the calling
// thread (or raises its count when it is already in the table) and returns its thread id; 0 when
// the four entries belong to other threads. DetachScriptingThread lowers the calling thread's
// count and detaches it from the runtime at 0; false when the thread has no entry (the argument
// is not used). Any thread.
enum
{
    kMaxAttachedScriptingThreads = 4
};
ThreadID AttachScriptingThread(ScriptingDomain* domain);
bool DetachScriptingThread(ThreadID thread = ThreadID());
// Entries in use (tests).
int GetAttachedScriptingThreadCount();
