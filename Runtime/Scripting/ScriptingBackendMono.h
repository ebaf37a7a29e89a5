#pragma once

// Private to the access layer (Runtime/Scripting/Scripting*.cpp and MonoManager.cpp): the only
// header that brings in the runtime's own interface, and the conversions between its types and
// the engine's handles. No other folder may include it.

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/row-indexes.h>
#include <mono/metadata/threads.h>
#include <mono/metadata/tokentype.h>

#include "Runtime/Scripting/ScriptingHandles.h"

namespace mono_cast
{
inline MonoObject* M(ScriptingObject* o) { return reinterpret_cast<MonoObject*>(o); }
inline MonoString* M(ScriptingString* s) { return reinterpret_cast<MonoString*>(s); }
inline MonoArray* M(ScriptingArray* a) { return reinterpret_cast<MonoArray*>(a); }
inline MonoException* M(ScriptingException* e) { return reinterpret_cast<MonoException*>(e); }
inline MonoClass* M(ScriptingClass* c) { return reinterpret_cast<MonoClass*>(c); }
inline MonoClassField* M(ScriptingField* f) { return reinterpret_cast<MonoClassField*>(f); }
inline MonoType* M(ScriptingType* t) { return reinterpret_cast<MonoType*>(t); }
inline MonoImage* M(ScriptingImage* i) { return reinterpret_cast<MonoImage*>(i); }
inline MonoDomain* M(ScriptingDomain* d) { return reinterpret_cast<MonoDomain*>(d); }
inline MonoThread* M(ScriptingThread* t) { return reinterpret_cast<MonoThread*>(t); }
inline MonoMethod* M(ScriptingMethod m) { return reinterpret_cast<MonoMethod*>(m.method); }

inline ScriptingObject* S(MonoObject* o) { return reinterpret_cast<ScriptingObject*>(o); }
inline ScriptingString* S(MonoString* s) { return reinterpret_cast<ScriptingString*>(s); }
inline ScriptingArray* S(MonoArray* a) { return reinterpret_cast<ScriptingArray*>(a); }
inline ScriptingException* S(MonoException* e) { return reinterpret_cast<ScriptingException*>(e); }
inline ScriptingClass* S(MonoClass* c) { return reinterpret_cast<ScriptingClass*>(c); }
inline ScriptingField* S(MonoClassField* f) { return reinterpret_cast<ScriptingField*>(f); }
inline ScriptingType* S(MonoType* t) { return reinterpret_cast<ScriptingType*>(t); }
inline ScriptingImage* S(MonoImage* i) { return reinterpret_cast<ScriptingImage*>(i); }
inline ScriptingDomain* S(MonoDomain* d) { return reinterpret_cast<ScriptingDomain*>(d); }
inline ScriptingThread* S(MonoThread* t) { return reinterpret_cast<ScriptingThread*>(t); }
inline ScriptingMethod S(MonoMethod* m)
{
    ScriptingMethod result;
    result.method = reinterpret_cast<ScriptingBackendMethod*>(m);
    return result;
}
}
