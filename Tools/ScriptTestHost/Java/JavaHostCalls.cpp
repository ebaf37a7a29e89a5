// The Java bridge over a real JVM, for script-test-host-java: JNI bodies of every AndroidJNI and
// AndroidJNIHelper internal call, registered under the runtime's full signature spelling, which
// the runtime tries before the player's inert bodies (registered under the bare names).
//
// Start-up order: the JVM is created in this file's registration function, which runs after the
// managed runtime's JIT has started. The runtime's signal handlers must be installed first: the
// JVM chains to handlers it finds, while the runtime started second would take over the JVM's
// and abort on the first fault a Java thread takes on purpose.
//
// Threads: any thread may call a body. A thread the JVM does not know (the runtime's finalizer
// releasing wrappers) is attached as a daemon and detached when it ends. Java threads calling a
// script proxy attach to the runtime for the call.
//
// A zero receiver, class or id never reaches the JVM (under -Xcheck:jni that is a fatal error):
// the body leaves a pending NullPointerException for the checked call to raise.
#include <jni.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>

#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Scripting/Backend/ScriptingArguments.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Set by JNI_CreateJavaVM and put back to null by StopJavaMachine; null tells late reference
// releases and ending threads that there is no JVM left to call.
JavaVM* gVM = nullptr;
// The runtime's domain, taken on the main thread: a Java thread has none until it is attached.
ScriptingDomain* gDomain = nullptr;
// Kept just for the script's debug property; no body here branches on it.
bool gDebug = false;
// Global references made by NewGlobalRef and not yet given to DeleteGlobalRef. Atomic because one
// thread may make a reference and another, such as the finalizer, release it.
std::atomic<long> gGlobalRefs{0};
// Local references belong to a thread: each thread counts its own.
thread_local long tLocalRefs = 0;
// Counts the calls, also those with a zero reference, which leave tLocalRefs as it is.
thread_local long tDeleteLocalRefCalls = 0;

// Detaches, when the thread ends, a thread that a body attached.
struct AttachedByUs
{
    // Set by Env after it attached the thread and cleared by DetachCurrentThread, so a thread is
    // not detached a second time when it ends.
    bool attached = false;
    ~AttachedByUs()
    {
        // A thread the JVM already knew is not ours to detach, and one that outlives the JVM has
        // nothing to detach from.
        if (attached && gVM != nullptr)
            gVM->DetachCurrentThread();
    }
};
thread_local AttachedByUs tAttached;

// The calling thread's JNIEnv, attaching the thread on first use. A JNIEnv is valid on its own
// thread alone, so bodies fetch it per call and don't store it. Needs gVM set.
JNIEnv* Env()
{
    JNIEnv* env = nullptr;
    if (gVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK)
        return env;
    // The name is the one the thread carries inside the JVM; the null group puts it in the main
    // thread group.
    JavaVMAttachArgs args = {JNI_VERSION_1_8, const_cast<char*>("script bridge"), nullptr};
    // As a daemon, because DestroyJavaVM waits for the remaining non-daemon threads and would hang
    // on one that stays attached.
    if (gVM->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK)
    {
        std::fprintf(stderr, "JavaHostCalls: the JVM refused to attach a thread\n");
        std::abort();
    }
    tAttached.attached = true;
    return env;
}

template <class T>
T* Ref(void* handle)
{
    return static_cast<T*>(handle);
}

// Counts a new local reference on its way to the script and passes null through uncounted. It
// belongs around results the script must release, not around references a body frees itself.
jobject Local(jobject made)
{
    if (made != nullptr)
        ++tLocalRefs;
    return made;
}

// True (and an exception pending) when a handle the JVM would have to dereference is zero.
bool Missing(JNIEnv* env, const void* handle, const char* what)
{
    if (handle != nullptr)
        return false;
    // This reference is made and freed here, so it stays out of tLocalRefs.
    jclass npe = env->FindClass("java/lang/NullPointerException");
    env->ThrowNew(npe, what);
    env->DeleteLocalRef(npe);
    return true;
}

// Script strings cross as UTF-16 both ways: modified UTF-8 differs for U+0000 and past U+FFFF.
jstring NewJavaString(JNIEnv* env, ScriptingString* text)
{
    if (text == nullptr)
        return nullptr;
    // One element per UTF-16 code unit, so a character past U+FFFF takes two and crosses as its
    // surrogate pair.
    std::vector<jchar> units(scripting_string_length(text));
    scripting_string_copy_utf16(text, reinterpret_cast<uint16_t*>(units.data()));
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

// Copies the text and leaves the Java reference with the caller. Null gives null with no
// exception.
ScriptingString* ScriptString(JNIEnv* env, jstring text)
{
    if (text == nullptr)
        return nullptr;
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(length);
    env->GetStringRegion(text, 0, length, units.data());
    return scripting_string_new_utf16(reinterpret_cast<const uint16_t*>(units.data()), length);
}

// A script string result: the Java string is this body's own, released once copied.
ScriptingString* TakeScriptString(JNIEnv* env, jobject text)
{
    // With an exception pending the string must not be read, but JNI still allows DeleteLocalRef,
    // so the reference is released and the exception left for the caller.
    if (env->ExceptionCheck() || text == nullptr)
    {
        if (text != nullptr)
            env->DeleteLocalRef(text);
        return nullptr;
    }
    ScriptingString* result = ScriptString(env, static_cast<jstring>(text));
    env->DeleteLocalRef(text);
    return result;
}

// For class names, signatures and messages, which JNI takes as char text; string values go through
// NewJavaString instead.
std::string Utf8(ScriptingString* text)
{
    return scripting_cpp_string_for(text);
}

// A jvalue[] crosses as its element storage; copied out so the script array may move while Java
// runs (a proxy call can collect).
struct JValues
{
    // Calls with up to eight arguments need no heap allocation.
    jvalue inlineCells[8];
    std::vector<jvalue> more;
    // Points into this struct or into its vector, so a copy of a JValues would refer to the
    // original's storage; the bodies build one in place per call.
    jvalue* cells = inlineCells;

    explicit JValues(ScriptingArray* array)
    {
        const uintptr_t length = scripting_array_length_safe(array);
        // Eight arguments still fit the inline cells; a ninth moves the whole list to the vector.
        if (length > 8)
        {
            more.resize(length);
            cells = more.data();
        }
        // A raw copy: it relies on the script's jvalue having the size and layout of JNI's union.
        if (length > 0)
            std::memcpy(cells, scripting_array_element_ptr(array, 0, sizeof(jvalue)), sizeof(jvalue) * length);
    }
};

ScriptingClass* CorlibClass(const char* name)
{
    return scripting_class_from_name(scripting_get_corlib(), "System", name);
}
}

namespace
{
// The texts of the pending NullPointerException; they tell which kind of argument was zero.
const char kZeroReceiver[] = "the script bridge passed a zero object";
const char kZeroClass[] = "the script bridge passed a zero class";
const char kZeroId[] = "the script bridge passed a zero member id";
const char kZeroArray[] = "the script bridge passed a zero array";
const char kZeroName[] = "the script bridge passed a null name";

// The script side holds each handle as an IntPtr. These casts change the static type alone;
// nothing checks that the handle is of that kind.
jobject O(void* handle) { return static_cast<jobject>(handle); }
jclass C(void* handle) { return static_cast<jclass>(handle); }
jmethodID M(void* handle) { return static_cast<jmethodID>(handle); }
jfieldID F(void* handle) { return static_cast<jfieldID>(handle); }
void* H(jobject reference) { return static_cast<void*>(reference); }

// The short circuit matters: once the first Missing has thrown, the second must not run, since
// FindClass may not be called with an exception pending.
bool BadCall(JNIEnv* env, void* target, void* id, const char* targetWhat)
{
    return Missing(env, target, targetWhat) || Missing(env, id, kZeroId);
}

// ---- threads, version, classes, reflection ---------------------------------------------------
int32_t AttachCurrentThread() { Env(); return JNI_OK; }
int32_t DetachCurrentThread()
{
    // Only a thread a body attached lets go; the thread that created the JVM stays.
    if (!tAttached.attached)
        return JNI_OK;
    // Cleared first, so the thread's end doesn't detach again; a later call on this thread
    // attaches it anew through Env and sets the flag once more.
    tAttached.attached = false;
    return gVM->DetachCurrentThread();
}
int32_t GetVersion() { return Env()->GetVersion(); }
void* FindClass(ScriptingString* name)
{
    JNIEnv* env = Env();
    if (Missing(env, name, kZeroName))
        return nullptr;
    // The name is in JNI's form, "java/lang/String". A class that isn't found gives null with the
    // JVM's exception pending.
    return H(Local(env->FindClass(Utf8(name).c_str())));
}
// Method and field ids are not references: they are neither counted nor released, so the result
// doesn't pass through Local.
void* FromReflectedMethod(void* method)
{
    JNIEnv* env = Env();
    return Missing(env, method, kZeroReceiver) ? nullptr : static_cast<void*>(env->FromReflectedMethod(O(method)));
}
void* FromReflectedField(void* field)
{
    JNIEnv* env = Env();
    return Missing(env, field, kZeroReceiver) ? nullptr : static_cast<void*>(env->FromReflectedField(O(field)));
}
void* ToReflectedMethod(void* klass, void* id, bool isStatic)
{
    JNIEnv* env = Env();
    // The reflected Method or Constructor object is a new local reference, unlike the id it is
    // made from, and is counted.
    return BadCall(env, klass, id, kZeroClass) ? nullptr : H(Local(env->ToReflectedMethod(C(klass), M(id), isStatic)));
}
void* ToReflectedField(void* klass, void* id, bool isStatic)
{
    JNIEnv* env = Env();
    return BadCall(env, klass, id, kZeroClass) ? nullptr : H(Local(env->ToReflectedField(C(klass), F(id), isStatic)));
}
void* GetSuperclass(void* klass)
{
    JNIEnv* env = Env();
    // Null for java.lang.Object and for interfaces, with no exception pending; Local leaves that
    // null uncounted.
    return Missing(env, klass, kZeroClass) ? nullptr : H(Local(env->GetSuperclass(C(klass))));
}
bool IsAssignableFrom(void* from, void* to)
{
    JNIEnv* env = Env();
    // False also stands for a zero class; the pending exception tells that case from a plain "not
    // assignable".
    return !Missing(env, from, kZeroClass) && !Missing(env, to, kZeroClass) && env->IsAssignableFrom(C(from), C(to));
}

// ---- exceptions ------------------------------------------------------------------------------
int32_t Throw(void* throwable)
{
    JNIEnv* env = Env();
    // Zero for success, negative for failure; a zero throwable returns JNI_ERR and leaves the
    // NullPointerException pending in its place.
    return Missing(env, throwable, kZeroReceiver) ? JNI_ERR : env->Throw(static_cast<jthrowable>(throwable));
}
int32_t ThrowNew(void* klass, ScriptingString* message)
{
    JNIEnv* env = Env();
    if (Missing(env, klass, kZeroClass))
        return JNI_ERR;
    // A null message makes an exception without one. The temporary string lives until the end of
    // the full expression, so the pointer is valid during the call.
    return env->ThrowNew(C(klass), message != nullptr ? Utf8(message).c_str() : nullptr);
}
// Gives the script a counted local reference of its own; the exception stays pending until
// ExceptionClear.
void* ExceptionOccurred() { return H(Local(Env()->ExceptionOccurred())); }
void ExceptionDescribe() { Env()->ExceptionDescribe(); }
void ExceptionClear() { Env()->ExceptionClear(); }
// Does not return: the JVM prints the message and ends the process.
void FatalError(ScriptingString* message) { Env()->FatalError(Utf8(message).c_str()); }

// ---- references ------------------------------------------------------------------------------
int32_t PushLocalFrame(int32_t capacity) { return Env()->PushLocalFrame(capacity); }
void* PopLocalFrame(void* result) { return H(Env()->PopLocalFrame(O(result))); }
void* NewGlobalRef(void* reference)
{
    if (reference == nullptr)
        return nullptr;
    // A reference to null needs no JVM call, and a failed allocation returns null and isn't
    // counted.
    jobject made = Env()->NewGlobalRef(O(reference));
    if (made != nullptr)
        ++gGlobalRefs;
    return H(made);
}
void DeleteGlobalRef(void* reference)
{
    // The runtime's clean-up finalizes the last wrappers after the JVM has been destroyed.
    if (reference == nullptr || gVM == nullptr)
        return;
    --gGlobalRefs;
    Env()->DeleteGlobalRef(O(reference));
}
void* NewLocalRef(void* reference)
{
    // The new reference is counted on the calling thread and is valid there alone.
    return reference == nullptr ? nullptr : H(Local(Env()->NewLocalRef(O(reference))));
}
void DeleteLocalRef(void* reference)
{
    // Ahead of the zero test, so that a suite can see calls that release nothing.
    ++tDeleteLocalRefCalls;
    if (reference == nullptr || gVM == nullptr)
        return;
    --tLocalRefs;
    Env()->DeleteLocalRef(O(reference));
}
// No zero check, since null is a legal argument here: two nulls are the same object.
bool IsSameObject(void* a, void* b) { return Env()->IsSameObject(O(a), O(b)); }
int32_t EnsureLocalCapacity(int32_t capacity) { return Env()->EnsureLocalCapacity(capacity); }

// ---- objects, ids ----------------------------------------------------------------------------
void* AllocObject(void* klass)
{
    JNIEnv* env = Env();
    // Makes the object without running a constructor.
    return Missing(env, klass, kZeroClass) ? nullptr : H(Local(env->AllocObject(C(klass))));
}
void* NewObject(void* klass, void* id, ScriptingArray* args)
{
    JNIEnv* env = Env();
    if (BadCall(env, klass, id, kZeroClass))
        return nullptr;
    // The arguments are copied before the call because the constructor may run a script proxy,
    // which can collect.
    JValues cells(args);
    return H(Local(env->NewObjectA(C(klass), M(id), cells.cells)));
}
void* GetObjectClass(void* object)
{
    JNIEnv* env = Env();
    return Missing(env, object, kZeroReceiver) ? nullptr : H(Local(env->GetObjectClass(O(object))));
}
bool IsInstanceOf(void* object, void* klass)
{
    JNIEnv* env = Env();
    // The object may be zero: JNI counts null as an instance of any class. A zero class is an
    // error.
    return !Missing(env, klass, kZeroClass) && env->IsInstanceOf(O(object), C(klass));
}
// One body for the four id lookups, told apart by its two flags. A member that isn't found returns
// null with NoSuchMethodError or NoSuchFieldError pending; ids are not references and are not
// counted.
template <bool kStatic, bool kField>
void* LookUp(void* klass, ScriptingString* name, ScriptingString* signature)
{
    JNIEnv* env = Env();
    // The tests stop at the first zero, so a single exception is raised; a null signature shares
    // the text of a null name.
    if (Missing(env, klass, kZeroClass) || Missing(env, name, kZeroName) || Missing(env, signature, kZeroName))
        return nullptr;
    const std::string n = Utf8(name);
    const std::string s = Utf8(signature);
    if (kField)
        return kStatic ? static_cast<void*>(env->GetStaticFieldID(C(klass), n.c_str(), s.c_str()))
                       : static_cast<void*>(env->GetFieldID(C(klass), n.c_str(), s.c_str()));
    return kStatic ? static_cast<void*>(env->GetStaticMethodID(C(klass), n.c_str(), s.c_str()))
                   : static_cast<void*>(env->GetMethodID(C(klass), n.c_str(), s.c_str()));
}

// ---- strings ---------------------------------------------------------------------------------
void* NewStringUTF(ScriptingString* text) { return H(Local(NewJavaString(Env(), text))); }
// The length in modified UTF-8 bytes, not in characters: "é" gives 2.
int32_t GetStringUTFLength(void* text)
{
    JNIEnv* env = Env();
    return Missing(env, text, kZeroReceiver) ? 0 : env->GetStringUTFLength(static_cast<jstring>(text));
}
// Copies the UTF-16 text, despite the name, so there is no buffer for the script to release; a
// zero string gives null without an exception.
ScriptingString* GetStringUTFChars(void* text) { return ScriptString(Env(), static_cast<jstring>(text)); }

// ---- calls and fields, one template per shape -------------------------------------------------
// CallStaticMethod's twin: JNI's instance calls take an object where its static calls take a
// class, and the bridge reports a zero one in words of its own.
template <class R, class J, J (JNIEnv::*Call)(jobject, jmethodID, const jvalue*)>
R CallMethod(void* object, void* id, ScriptingArray* args)
{
    JNIEnv* env = Env();
    // R() is 0, false or null; with the exception pending, the checked call raises instead of
    // using it.
    if (BadCall(env, object, id, kZeroReceiver))
        return R();
    JValues cells(args);
    // Call is a member of JNIEnv fixed at compile time, so each instantiation calls one JNI
    // function. The cast turns JNI's type into the script's, jbyte into uint8_t for example.
    return static_cast<R>((env->*Call)(O(object), M(id), cells.cells));
}
// CallMethod's twin: the bridge's static calls take a class where its instance calls take an
// object, and report a zero one in words of their own.
template <class R, class J, J (JNIEnv::*Call)(jclass, jmethodID, const jvalue*)>
R CallStaticMethod(void* klass, void* id, ScriptingArray* args)
{
    JNIEnv* env = Env();
    if (BadCall(env, klass, id, kZeroClass))
        return R();
    JValues cells(args);
    return static_cast<R>((env->*Call)(C(klass), M(id), cells.cells));
}
void CallVoidMethod(void* object, void* id, ScriptingArray* args)
{
    JNIEnv* env = Env();
    if (BadCall(env, object, id, kZeroReceiver))
        return;
    JValues cells(args);
    // Outside the template because there is no result to cast or return.
    env->CallVoidMethodA(O(object), M(id), cells.cells);
}
void CallStaticVoidMethod(void* klass, void* id, ScriptingArray* args)
{
    JNIEnv* env = Env();
    if (BadCall(env, klass, id, kZeroClass))
        return;
    JValues cells(args);
    env->CallStaticVoidMethodA(C(klass), M(id), cells.cells);
}
void* CallObjectMethod(void* object, void* id, ScriptingArray* args)
{
    // The template returns the raw reference; counting is done here so that CallStringMethod can
    // use the same template for a reference it frees itself.
    return H(Local(CallMethod<jobject, jobject, &JNIEnv::CallObjectMethodA>(object, id, args)));
}
void* CallStaticObjectMethod(void* klass, void* id, ScriptingArray* args)
{
    return H(Local(CallStaticMethod<jobject, jobject, &JNIEnv::CallStaticObjectMethodA>(klass, id, args)));
}
ScriptingString* CallStringMethod(void* object, void* id, ScriptingArray* args)
{
    // The returned Java string is not counted: TakeScriptString copies and frees it before the
    // script sees anything.
    return TakeScriptString(Env(), CallMethod<jobject, jobject, &JNIEnv::CallObjectMethodA>(object, id, args));
}
ScriptingString* CallStaticStringMethod(void* klass, void* id, ScriptingArray* args)
{
    return TakeScriptString(Env(), CallStaticMethod<jobject, jobject, &JNIEnv::CallStaticObjectMethodA>(klass, id, args));
}

// Get picks the JNI accessor, J is its result type and R the script's. A zero object or id gives
// R() with an exception pending.
template <class R, class J, J (JNIEnv::*Get)(jobject, jfieldID)>
R GetField(void* object, void* id)
{
    JNIEnv* env = Env();
    return BadCall(env, object, id, kZeroReceiver) ? R() : static_cast<R>((env->*Get)(O(object), F(id)));
}
template <class R, class J, J (JNIEnv::*Get)(jclass, jfieldID)>
R GetStaticField(void* klass, void* id)
{
    JNIEnv* env = Env();
    return BadCall(env, klass, id, kZeroClass) ? R() : static_cast<R>((env->*Get)(C(klass), F(id)));
}
// The cast keeps the bits of a byte: 200 is stored as the jbyte -56, and GetField's cast back to
// uint8_t reads 200 again.
template <class V, class J, void (JNIEnv::*Set)(jobject, jfieldID, J)>
void SetField(void* object, void* id, V value)
{
    JNIEnv* env = Env();
    if (!BadCall(env, object, id, kZeroReceiver))
        (env->*Set)(O(object), F(id), static_cast<J>(value));
}
template <class V, class J, void (JNIEnv::*Set)(jclass, jfieldID, J)>
void SetStaticField(void* klass, void* id, V value)
{
    JNIEnv* env = Env();
    if (!BadCall(env, klass, id, kZeroClass))
        (env->*Set)(C(klass), F(id), static_cast<J>(value));
}
// The object read from the field arrives as a new local reference, which the script has to
// release.
void* GetObjectField(void* object, void* id) { return H(Local(GetField<jobject, jobject, &JNIEnv::GetObjectField>(object, id))); }
void* GetStaticObjectField(void* klass, void* id)
{
    return H(Local(GetStaticField<jobject, jobject, &JNIEnv::GetStaticObjectField>(klass, id)));
}
ScriptingString* GetStringField(void* object, void* id)
{
    return TakeScriptString(Env(), GetField<jobject, jobject, &JNIEnv::GetObjectField>(object, id));
}
ScriptingString* GetStaticStringField(void* klass, void* id)
{
    return TakeScriptString(Env(), GetStaticField<jobject, jobject, &JNIEnv::GetStaticObjectField>(klass, id));
}
// A zero value is allowed and stores null in the field; a zero object or id is not.
void SetObjectField(void* object, void* id, void* value) { SetField<jobject, jobject, &JNIEnv::SetObjectField>(object, id, O(value)); }
void SetStaticObjectField(void* klass, void* id, void* value)
{
    SetStaticField<jobject, jobject, &JNIEnv::SetStaticObjectField>(klass, id, O(value));
}
// A string field write: the Java string is the body's own, released once the field holds it.
template <bool kStatic>
void SetTextField(void* target, void* id, ScriptingString* value)
{
    JNIEnv* env = Env();
    if (BadCall(env, target, id, kStatic ? kZeroClass : kZeroReceiver))
        return;
    // A null script string gives a null jstring, so the field is set to null.
    jstring text = NewJavaString(env, value);
    // Making the string can fail for lack of memory, and the field must not be written with that
    // exception pending.
    if (!env->ExceptionCheck())
    {
        if (kStatic)
            env->SetStaticObjectField(C(target), F(id), text);
        else
            env->SetObjectField(O(target), F(id), text);
    }
    // The field keeps the string alive from here on. DeleteLocalRef accepts null, which covers a
    // null value and a failed allocation.
    env->DeleteLocalRef(text);
}

// ---- arrays ----------------------------------------------------------------------------------
template <class E, class JA, JA (JNIEnv::*New)(jsize), void (JNIEnv::*SetRegion)(JA, jsize, jsize, const E*)>
void* ToArray(ScriptingArray* array)
{
    // A null script array maps to a null Java array and is not an error, unlike a zero array in
    // FromArray.
    if (array == nullptr)
        return nullptr;
    JNIEnv* env = Env();
    const jsize length = static_cast<jsize>(scripting_array_length(array));
    JA made = (env->*New)(length);
    // Copies straight from the script array's storage, so E must have the size of the script
    // element. An empty array has no element 0 to take the address of.
    if (!env->ExceptionCheck() && length > 0)
        (env->*SetRegion)(made, 0, length, static_cast<const E*>(scripting_array_element_ptr(array, 0, sizeof(E))));
    return H(Local(made));
}
template <class E, class JA, void (JNIEnv::*GetRegion)(JA, jsize, jsize, E*), const char* elementClass>
ScriptingArray* FromArray(void* javaArray)
{
    JNIEnv* env = Env();
    if (Missing(env, javaArray, kZeroArray))
        return nullptr;
    const jsize length = env->GetArrayLength(static_cast<jarray>(javaArray));
    // Nothing is allocated on the script side once Java has reported an error.
    if (env->ExceptionCheck())
        return nullptr;
    static_assert(sizeof(E) <= 8, "one primitive element");
    // Sized from the Java array; the element class comes from the template's name argument,
    // "Int32" for jint.
    ScriptingArray* result = scripting_array_new(CorlibClass(elementClass), sizeof(E), length);
    if (length > 0)
        (env->*GetRegion)(static_cast<JA>(javaArray), 0, length, static_cast<E*>(scripting_array_element_ptr(result, 0, sizeof(E))));
    return result;
}
// The new array starts with zero elements, as Java arrays do.
template <class JA, JA (JNIEnv::*New)(jsize)>
void* NewArray(int32_t length)
{
    return H(Local((Env()->*New)(length)));
}
template <class R, class E, class JA, void (JNIEnv::*GetRegion)(JA, jsize, jsize, E*)>
R GetArrayElement(void* javaArray, int32_t index)
{
    JNIEnv* env = Env();
    // Starts at zero because GetRegion writes nothing when the index is out of range; the result
    // is then 0 with ArrayIndexOutOfBoundsException pending.
    E value = E();
    if (!Missing(env, javaArray, kZeroArray))
        (env->*GetRegion)(static_cast<JA>(javaArray), index, 1, &value);
    return static_cast<R>(value);
}
template <class V, class E, class JA, void (JNIEnv::*SetRegion)(JA, jsize, jsize, const E*)>
void SetArrayElement(void* javaArray, int32_t index, V value)
{
    JNIEnv* env = Env();
    const E element = static_cast<E>(value);
    // A region of one element. An index out of range leaves the array unchanged and the JVM's
    // exception pending.
    if (!Missing(env, javaArray, kZeroArray))
        (env->*SetRegion)(static_cast<JA>(javaArray), index, 1, &element);
}
void* ToObjectArray(ScriptingArray* references, void* elementClass)
{
    if (references == nullptr)
        return nullptr;
    JNIEnv* env = Env();
    // JNI needs an element class: none given means java.lang.Object.
    jclass klass = C(elementClass);
    // Stays null when the caller gave a class, so the delete below frees just the reference made
    // here and not the caller's.
    jclass object = nullptr;
    if (klass == nullptr)
        klass = object = env->FindClass("java/lang/Object");
    const jsize length = static_cast<jsize>(scripting_array_length(references));
    jobjectArray made = env->ExceptionCheck() ? nullptr : env->NewObjectArray(length, klass, nullptr);
    // A zero entry stores a null element. An element of the wrong class leaves ArrayStoreException
    // pending and ends the loop, as further stores may not follow a pending exception.
    for (jsize i = 0; made != nullptr && !env->ExceptionCheck() && i < length; ++i)
        env->SetObjectArrayElement(made, i, *static_cast<jobject*>(scripting_array_element_ptr(references, i, sizeof(jobject))));
    if (object != nullptr)
        env->DeleteLocalRef(object);
    return H(Local(made));
}
ScriptingArray* FromObjectArray(void* javaArray)
{
    JNIEnv* env = Env();
    if (Missing(env, javaArray, kZeroArray))
        return nullptr;
    const jsize length = env->GetArrayLength(static_cast<jarray>(javaArray));
    if (env->ExceptionCheck())
        return nullptr;
    // The references go back as IntPtr values, one per element.
    ScriptingArray* result = scripting_array_new(CorlibClass("IntPtr"), sizeof(void*), length);
    // After an exception the remaining entries keep the zero they were created with.
    for (jsize i = 0; i < length && !env->ExceptionCheck(); ++i)
    {
        // Each non-null element is a local reference of its own, which the script has to release.
        // It is fetched before the destination's address is taken, so no pointer into the script
        // array is held across the JNI call.
        void* element = H(Local(env->GetObjectArrayElement(static_cast<jobjectArray>(javaArray), i)));
        *static_cast<void**>(scripting_array_element_ptr(result, i, sizeof(void*))) = element;
    }
    return result;
}
int32_t GetArrayLength(void* javaArray)
{
    JNIEnv* env = Env();
    return Missing(env, javaArray, kZeroArray) ? 0 : env->GetArrayLength(static_cast<jarray>(javaArray));
}
void* NewObjectArray(int32_t length, void* elementClass, void* initial)
{
    JNIEnv* env = Env();
    // Requires an element class, where ToObjectArray falls back to java.lang.Object. The initial
    // value fills all elements and may be zero.
    return Missing(env, elementClass, kZeroClass) ? nullptr : H(Local(env->NewObjectArray(length, C(elementClass), O(initial))));
}
void* GetObjectArrayElement(void* javaArray, int32_t index)
{
    JNIEnv* env = Env();
    // A null result is either a null element or an error; the pending exception tells them apart.
    return Missing(env, javaArray, kZeroArray) ? nullptr
                                               : H(Local(env->GetObjectArrayElement(static_cast<jobjectArray>(javaArray), index)));
}
void SetObjectArrayElement(void* javaArray, int32_t index, void* value)
{
    JNIEnv* env = Env();
    // A zero value stores null; an index out of range or an object of the wrong class leaves the
    // JVM's exception pending.
    if (!Missing(env, javaArray, kZeroArray))
        env->SetObjectArrayElement(static_cast<jobjectArray>(javaArray), index, O(value));
}
}

namespace
{
// ---- AndroidJNIHelper ------------------------------------------------------------------------
bool GetDebug() { return gDebug; }
void SetDebug(bool value) { gDebug = value; }

// Finds a static method of the script-side helper class by its bare name. Callers keep the result
// in a static, so the lookup runs once for each.
ScriptingMethod HelperMethod(const char* name)
{
    ScriptingClass* klass = scripting_class_from_fullname("VuzerAroved.dll", "VuzerAroved", "_AndroidJNIHelper");
    return scripting_class_get_method_from_name(klass, name, -1);
}

// Has the one-pointer shape the release queue calls; the handle's number travels in the pointer
// itself, as ReleaseScript packed it.
void FreeProxyHandle(void* handle)
{
    scripting_gchandle_free(static_cast<ScriptingGCHandle>(reinterpret_cast<uintptr_t>(handle)));
}

// The Java proxy keeps its script object alive through a strong GC handle; the proxy's cleaner
// gives the handle back once Java no longer reaches the proxy.
void* CreateJavaProxy(ScriptingObject* proxy)
{
    if (proxy == nullptr)
    {
        // Left pending, not thrown through this native frame, so the body has to return normally
        // right after it.
        scripting_raise_exception_pending(
            scripting_exception_new(scripting_get_corlib(), "System", "NullReferenceException", "the proxy is null"));
        return nullptr;
    }
    static const ScriptingMethod create = HelperMethod("CreateJavaProxy");
    // Made before the call because its number is passed along for the Java proxy to keep and to
    // hand back in invokeScript and release.
    const ScriptingGCHandle handle = scripting_gchandle_new(proxy);
    ScriptingInvocation invocation(create);
    invocation.arguments.AddInt(static_cast<int>(handle));
    invocation.arguments.AddObject(proxy);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = invocation.Invoke(&exception);
    // Without a Java proxy no cleaner will ever return the handle, so it is freed here; otherwise
    // the script object would stay alive for good.
    if (exception != nullptr || result == nullptr)
    {
        scripting_gchandle_free(handle);
        if (exception != nullptr)
            scripting_raise_exception_pending(exception);
        return nullptr;
    }
    // The result is a boxed IntPtr holding the Java proxy's reference.
    return *static_cast<void**>(scripting_object_unbox(result));
}

// Reads the message through the script property, which may be overridden and throw in turn; a
// fixed text stands in then.
std::string ExceptionText(ScriptingException* exception)
{
    ScriptingInvocation message(reinterpret_cast<ScriptingObject*>(exception), "get_Message");
    ScriptingException* nested = nullptr;
    ScriptingObject* text = message.Invoke(&nested);
    return nested == nullptr ? scripting_cpp_string_for(reinterpret_cast<ScriptingString*>(text)) : std::string("script exception");
}

// ProxyHandler.invokeScript: a Java thread (or the main thread, inside a Java call) runs the script
// proxy's method. A script exception returns as a Java RuntimeException with the call's text.
jobject JNICALL InvokeScript(JNIEnv* env, jclass, jint handle, jstring methodName, jobjectArray args)
{
    // An empty ThreadID means the runtime gave this thread no place. The early return skips the
    // detach below, as nothing was attached.
    if (AttachScriptingThread(gDomain) == ThreadID())
    {
        jclass runtimeError = env->FindClass("java/lang/RuntimeException");
        env->ThrowNew(runtimeError, "no free script thread to run the proxy call");
        return nullptr;
    }
    static const ScriptingMethod invoke = HelperMethod("InvokeJavaProxyMethod");
    // The JVM frees every local reference made in this native frame when it returns.
    const long localsBefore = tLocalRefs;
    jobject result = nullptr;
    std::string error;
    {
        // The block ends the invocation before the thread is detached. What is needed afterwards,
        // a Java reference and a std::string, holds no script object.
        ScriptingInvocation invocation(invoke);
        // The handle is the number CreateJavaProxy made; it leads back to the script object the
        // Java proxy stands for.
        invocation.arguments.AddObject(scripting_gchandle_get_target(static_cast<ScriptingGCHandle>(handle)));
        // The name and the argument array cross as plain references of this native frame, so the
        // script may use them just during the call.
        invocation.arguments.AddIntPtr(methodName);
        invocation.arguments.AddIntPtr(args);
        ScriptingException* exception = nullptr;
        ScriptingObject* returned = invocation.Invoke(&exception);
        if (exception != nullptr)
            error = ExceptionText(exception);
        else if (returned != nullptr)
            result = *static_cast<jobject*>(scripting_object_unbox(returned));
    }
    DetachScriptingThread();
    // A Java exception that is already pending wins: it carries the original error, and JNI
    // forbids FindClass and ThrowNew on top of it.
    if (!error.empty() && !env->ExceptionCheck())
    {
        jclass runtimeError = env->FindClass("java/lang/RuntimeException");
        env->ThrowNew(runtimeError, error.c_str());
        env->DeleteLocalRef(runtimeError);
    }
    // Takes back what the script added during the call: with 5 before and 8 now, the count returns
    // to 5. The result stays valid, since the JVM hands a returned reference on to the Java
    // caller.
    tLocalRefs = localsBefore;
    return result;
}

void JNICALL ReleaseScript(JNIEnv*, jclass, jint handle)
{
    // Runs on a Java thread that isn't attached to the script runtime, so it queues the handle;
    // FreeProxyHandle runs when the main thread drains the queue.
    Scripting::ReleaseOnMainThread(&FreeProxyHandle, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
}

// ---- the suites' own services ----------------------------------------------------------------
int32_t LocalRefCount() { return static_cast<int32_t>(tLocalRefs); }
int32_t GlobalRefCount() { return static_cast<int32_t>(gGlobalRefs.load()); }
// For the calling thread, like LocalRefCount; GlobalRefCount covers the threads together.
int32_t DeleteLocalRefCalls() { return static_cast<int32_t>(tDeleteLocalRefCalls); }
// Runs the queued releases now, so that a suite can check for freed proxies without waiting for
// the next drain.
void DrainReleases() { Scripting::DrainMainThreadReleases(); }

// The names of the bridge's extern methods that no body here answers under the full signature.
ScriptingString* UnmatchedBridgeCalls()
{
    std::string missing;
    const char* const classes[] = {"AndroidJNI", "AndroidJNIHelper"};
    for (const char* name : classes)
    {
        std::vector<ScriptingMethod> methods;
        scripting_class_get_methods(scripting_class_from_fullname("VuzerAroved.dll", "VuzerAroved", name), methods);
        for (ScriptingMethod method : methods)
        {
            // With the signature included, this is the same spelling that Add puts in the table.
            const std::string full = scripting_method_get_full_name(method, true);
            // One name per line. An empty result means that each extern method of the two classes
            // has a body registered under its full name.
            if (scripting_method_is_internal_call(method) && !IsInternalCallRegistered(full.c_str()))
                missing += full + "\n";
        }
    }
    return scripting_string_new(missing.c_str());
}

// The benchmarks' anchors: the JNI calls the script side makes, in a C++ loop.
int32_t AnchorAddCalls(void* helperClass, void* methodLookup, void* object, void* klass, int32_t count)
{
    JNIEnv* env = Env();
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Made anew on each pass, together with the id lookup below, so the loop times a whole
        // uncached call and not just the final CallIntMethodA.
        jstring name = env->NewStringUTF("add");
        jstring signature = env->NewStringUTF("(II)I");
        // The arguments of the lookup method in order: class, member name, signature, and whether
        // the member is static.
        jvalue lookup[4];
        lookup[0].l = O(klass);
        lookup[1].l = name;
        lookup[2].l = signature;
        lookup[3].z = JNI_FALSE;
        jobject method = env->CallStaticObjectMethodA(C(helperClass), M(methodLookup), lookup);
        if (env->ExceptionCheck())
            return -1;
        jmethodID id = env->FromReflectedMethod(method);
        // The answer is unused; the check belongs to the sequence being timed, and the checked JNI
        // expects one after a call that can throw.
        env->ExceptionCheck();
        jvalue args[2];
        // The pass number and 1, so a count of 3 sums the results of add(0, 1), add(1, 1) and
        // add(2, 1).
        args[0].i = i;
        args[1].i = 1;
        sum += env->CallIntMethodA(O(object), id, args);
        env->ExceptionCheck();
        // Released on each pass, or the local references would pile up with count until the native
        // frame returns.
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(signature);
        env->DeleteLocalRef(method);
    }
    return sum;
}

// freshPages: the buffer is new memory from the system each time, as a new script array of that
// size is (the runtime maps large objects on their own), so the copy pays the first touch of
// every page; otherwise the allocator hands back the same warm block.
int32_t AnchorIntArrayCall(void* object, void* id, int32_t length, bool freshPages)
{
    JNIEnv* env = Env();
    jvalue args[1];
    args[0].i = length;
    // The method is expected to take an int length and return an int array. The reference is freed
    // below and not counted.
    jintArray array = static_cast<jintArray>(env->CallObjectMethodA(O(object), M(id), args));
    if (env->ExceptionCheck() || array == nullptr)
        return -1;
    const jsize count = env->GetArrayLength(array);
    const size_t bytes = sizeof(jint) * static_cast<size_t>(count);
    int32_t last = 0;
    if (freshPages)
    {
        // Anonymous pages are mapped in when first written, so GetIntArrayRegion bears that cost.
        void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        env->GetIntArrayRegion(array, 0, count, static_cast<jint*>(pages));
        last = count > 0 ? static_cast<jint*>(pages)[count - 1] : 0;
        munmap(pages, bytes);
    }
    else
    {
        // The vector zeroes its elements, so these pages have been touched before the copy starts.
        std::vector<jint> buffer(count);
        env->GetIntArrayRegion(array, 0, count, buffer.data());
        last = count > 0 ? buffer.back() : 0;
    }
    env->DeleteLocalRef(array);
    return last;
}
}

namespace
{
// Built on first use and never deleted, so it stays valid through static destruction.
// AddFixedCalls and AddPrimitiveFamilies fill it, then RegisterJavaHostCalls walks it.
std::vector<std::pair<std::string, const void*>>& Table()
{
    static std::vector<std::pair<std::string, const void*>>* table = new std::vector<std::pair<std::string, const void*>>();
    return *table;
}

void Add(const std::string& member, const void* function)
{
    // "GetVersion()" becomes "VuzerAroved.AndroidJNI::GetVersion()".
    Table().emplace_back("VuzerAroved.AndroidJNI::" + member, function);
}

// One row per Java primitive; AddPrimitiveFamilies names the columns. The last two differ from the
// script type in the first two rows: the element setter takes a byte for Boolean and an sbyte for
// Byte.
#define DERUD_JNI_PRIMITIVE_KINDS(X)                                         \
    X(Boolean, bool, uint8_t, jboolean, jbooleanArray, "bool", "Boolean", uint8_t, "byte") \
    X(Byte, byte, uint8_t, jbyte, jbyteArray, "byte", "Byte", int8_t, "sbyte")             \
    X(Char, char, uint16_t, jchar, jcharArray, "char", "Char", uint16_t, "char")           \
    X(Short, short, int16_t, jshort, jshortArray, "int16", "Int16", int16_t, "int16")      \
    X(Int, int, int32_t, jint, jintArray, "int", "Int32", int32_t, "int")                  \
    X(Long, long, int64_t, jlong, jlongArray, "long", "Int64", int64_t, "long")            \
    X(Float, float, float, jfloat, jfloatArray, "single", "Single", float, "single")       \
    X(Double, double, double, jdouble, jdoubleArray, "double", "Double", double, "double")

// Named arrays such as intElement, because a string literal can't be a template argument and
// FromArray takes the element class name as one.
#define DERUD_JNI_ELEMENT_NAME(K, k, R, J, JA, S, E, V, VS) constexpr char k##Element[] = E;
DERUD_JNI_PRIMITIVE_KINDS(DERUD_JNI_ELEMENT_NAME)
#undef DERUD_JNI_ELEMENT_NAME

void AddPrimitiveFamilies()
{
    // K: member word; R: the script value's C type; J / JA: JNI's; S: the signature spelling;
    // E: the script array's element class; V / VS: the element setter's value type and spelling.
#define DERUD_JNI_ADD_KIND(K, k, R, J, JA, S, E, V, VS)                                                                   \
    Add("Call" #K "Method(intptr,intptr,VuzerAroved.jvalue[])",                                                           \
        (const void*)&CallMethod<R, J, &JNIEnv::Call##K##MethodA>);                                                        \
    Add("CallStatic" #K "Method(intptr,intptr,VuzerAroved.jvalue[])",                                                     \
        (const void*)&CallStaticMethod<R, J, &JNIEnv::CallStatic##K##MethodA>);                                            \
    Add("Get" #K "Field(intptr,intptr)", (const void*)&GetField<R, J, &JNIEnv::Get##K##Field>);                           \
    Add("GetStatic" #K "Field(intptr,intptr)", (const void*)&GetStaticField<R, J, &JNIEnv::GetStatic##K##Field>);         \
    Add("Set" #K "Field(intptr,intptr," S ")", (const void*)&SetField<R, J, &JNIEnv::Set##K##Field>);                    \
    Add("SetStatic" #K "Field(intptr,intptr," S ")", (const void*)&SetStaticField<R, J, &JNIEnv::SetStatic##K##Field>);  \
    Add("To" #K "Array(" S "[])", (const void*)&ToArray<J, JA, &JNIEnv::New##K##Array, &JNIEnv::Set##K##ArrayRegion>);   \
    Add("From" #K "Array(intptr)", (const void*)&FromArray<J, JA, &JNIEnv::Get##K##ArrayRegion, k##Element>);                        \
    Add("New" #K "Array(int)", (const void*)&NewArray<JA, &JNIEnv::New##K##Array>);                                      \
    Add("Get" #K "ArrayElement(intptr,int)", (const void*)&GetArrayElement<R, J, JA, &JNIEnv::Get##K##ArrayRegion>);     \
    Add("Set" #K "ArrayElement(intptr,int," VS ")", (const void*)&SetArrayElement<V, J, JA, &JNIEnv::Set##K##ArrayRegion>);
    // Eight kinds by eleven members make 88 entries. For Int the first is
    // "CallIntMethod(intptr,intptr,VuzerAroved.jvalue[])", bound to CallMethod<int32_t, jint,
    // &JNIEnv::CallIntMethodA>.
    DERUD_JNI_PRIMITIVE_KINDS(DERUD_JNI_ADD_KIND)
#undef DERUD_JNI_ADD_KIND
}

// The members that don't come in one version per primitive. The spelling has to match the
// runtime's to the character, with no spaces after commas; a name that doesn't shows up in
// UnmatchedBridgeCalls.
void AddFixedCalls()
{
    Add("AttachCurrentThread()", (const void*)&AttachCurrentThread);
    Add("DetachCurrentThread()", (const void*)&DetachCurrentThread);
    Add("GetVersion()", (const void*)&GetVersion);
    Add("FindClass(string)", (const void*)&FindClass);
    Add("FromReflectedMethod(intptr)", (const void*)&FromReflectedMethod);
    Add("FromReflectedField(intptr)", (const void*)&FromReflectedField);
    Add("ToReflectedMethod(intptr,intptr,bool)", (const void*)&ToReflectedMethod);
    Add("ToReflectedField(intptr,intptr,bool)", (const void*)&ToReflectedField);
    Add("GetSuperclass(intptr)", (const void*)&GetSuperclass);
    Add("IsAssignableFrom(intptr,intptr)", (const void*)&IsAssignableFrom);
    Add("Throw(intptr)", (const void*)&Throw);
    Add("ThrowNew(intptr,string)", (const void*)&ThrowNew);
    Add("ExceptionOccurred()", (const void*)&ExceptionOccurred);
    Add("ExceptionDescribe()", (const void*)&ExceptionDescribe);
    Add("ExceptionClear()", (const void*)&ExceptionClear);
    Add("FatalError(string)", (const void*)&FatalError);
    Add("PushLocalFrame(int)", (const void*)&PushLocalFrame);
    Add("PopLocalFrame(intptr)", (const void*)&PopLocalFrame);
    Add("NewGlobalRef(intptr)", (const void*)&NewGlobalRef);
    Add("DeleteGlobalRef(intptr)", (const void*)&DeleteGlobalRef);
    Add("NewLocalRef(intptr)", (const void*)&NewLocalRef);
    Add("DeleteLocalRef(intptr)", (const void*)&DeleteLocalRef);
    Add("IsSameObject(intptr,intptr)", (const void*)&IsSameObject);
    Add("EnsureLocalCapacity(int)", (const void*)&EnsureLocalCapacity);
    Add("AllocObject(intptr)", (const void*)&AllocObject);
    Add("NewObject(intptr,intptr,VuzerAroved.jvalue[])", (const void*)&NewObject);
    Add("GetObjectClass(intptr)", (const void*)&GetObjectClass);
    Add("IsInstanceOf(intptr,intptr)", (const void*)&IsInstanceOf);
    // The flags are static first, then field.
    Add("GetMethodID(intptr,string,string)", (const void*)&LookUp<false, false>);
    Add("GetFieldID(intptr,string,string)", (const void*)&LookUp<false, true>);
    Add("GetStaticMethodID(intptr,string,string)", (const void*)&LookUp<true, false>);
    Add("GetStaticFieldID(intptr,string,string)", (const void*)&LookUp<true, true>);
    Add("NewStringUTF(string)", (const void*)&NewStringUTF);
    Add("GetStringUTFLength(intptr)", (const void*)&GetStringUTFLength);
    Add("GetStringUTFChars(intptr)", (const void*)&GetStringUTFChars);
    Add("CallStringMethod(intptr,intptr,VuzerAroved.jvalue[])", (const void*)&CallStringMethod);
    Add("CallObjectMethod(intptr,intptr,VuzerAroved.jvalue[])", (const void*)&CallObjectMethod);
    Add("CallVoidMethod(intptr,intptr,VuzerAroved.jvalue[])", (const void*)&CallVoidMethod);
    Add("CallStaticStringMethod(intptr,intptr,VuzerAroved.jvalue[])", (const void*)&CallStaticStringMethod);
    Add("CallStaticObjectMethod(intptr,intptr,VuzerAroved.jvalue[])", (const void*)&CallStaticObjectMethod);
    Add("CallStaticVoidMethod(intptr,intptr,VuzerAroved.jvalue[])", (const void*)&CallStaticVoidMethod);
    Add("GetStringField(intptr,intptr)", (const void*)&GetStringField);
    Add("GetObjectField(intptr,intptr)", (const void*)&GetObjectField);
    Add("SetStringField(intptr,intptr,string)", (const void*)&SetTextField<false>);
    Add("SetObjectField(intptr,intptr,intptr)", (const void*)&SetObjectField);
    Add("GetStaticStringField(intptr,intptr)", (const void*)&GetStaticStringField);
    Add("GetStaticObjectField(intptr,intptr)", (const void*)&GetStaticObjectField);
    Add("SetStaticStringField(intptr,intptr,string)", (const void*)&SetTextField<true>);
    Add("SetStaticObjectField(intptr,intptr,intptr)", (const void*)&SetStaticObjectField);
    Add("ToObjectArray(intptr[],intptr)", (const void*)&ToObjectArray);
    Add("FromObjectArray(intptr)", (const void*)&FromObjectArray);
    Add("GetArrayLength(intptr)", (const void*)&GetArrayLength);
    Add("NewObjectArray(int,intptr,intptr)", (const void*)&NewObjectArray);
    Add("GetObjectArrayElement(intptr,int)", (const void*)&GetObjectArrayElement);
    Add("SetObjectArrayElement(intptr,int,intptr)", (const void*)&SetObjectArrayElement);
    // These bypass Add, which prefixes the other class's name.
    Table().emplace_back("VuzerAroved.AndroidJNIHelper::get_debug()", (const void*)&GetDebug);
    Table().emplace_back("VuzerAroved.AndroidJNIHelper::set_debug(bool)", (const void*)&SetDebug);
    Table().emplace_back("VuzerAroved.AndroidJNIHelper::CreateJavaProxy(VuzerAroved.AndroidJavaProxy)", (const void*)&CreateJavaProxy);
}

void StartJavaMachine()
{
    // A named variable because the options hold a pointer into it, which has to be valid until
    // JNI_CreateJavaVM returns.
    std::string bootPath = std::string("-Xbootclasspath/a:") + DERUD_JAVA_BRIDGE_JAR;
    JavaVMOption options[] = {
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        // JNI's FindClass and Class.forName without a Java frame use the boot loader.
        {const_cast<char*>(bootPath.c_str()), nullptr},
    };
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof(options) / sizeof(options[0]);
    args.options = options;
    // The JVM refuses to start on an option it doesn't know, instead of silently running without
    // it.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    // Also attaches the calling thread. tAttached stays false for it, so DetachCurrentThread
    // leaves it alone.
    if (JNI_CreateJavaVM(&gVM, reinterpret_cast<void**>(&env), &args) != JNI_OK)
    {
        std::fprintf(stderr, "JavaHostCalls: the JVM did not start\n");
        std::abort();
    }
    jclass handler = env->FindClass("vuzeraroved/bridge/ProxyHandler");
    // The signatures mirror the C++ parameters after the env and the class: jint, jstring and
    // jobjectArray returning jobject, and jint returning void. A changed parameter has to change
    // on both sides.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("invokeScript"), const_cast<char*>("(ILjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&InvokeScript)},
        {const_cast<char*>("release"), const_cast<char*>("(I)V"), reinterpret_cast<void*>(&ReleaseScript)},
    };
    // The 2 is the length of natives. A failure ends the host here, before a proxy call could
    // reach an unbound native method.
    if (handler == nullptr || env->RegisterNatives(handler, natives, 2) != JNI_OK)
    {
        std::fprintf(stderr, "JavaHostCalls: the bridge's jar %s is not usable\n", DERUD_JAVA_BRIDGE_JAR);
        std::abort();
    }
    env->DeleteLocalRef(handler);
}

void RegisterJavaHostCalls()
{
    // Taken before the JVM starts, since InvokeScript needs it to attach a Java thread.
    gDomain = scripting_domain_get();
    StartJavaMachine();
    AddFixedCalls();
    AddPrimitiveFamilies();
    for (const auto& entry : Table())
        scripting_add_internal_call(entry.first.c_str(), entry.second);
    // The suites' services are registered by bare name without a signature, unlike the bridge's
    // own calls.
    const char* const host = "DerudTests.JavaBridge.JavaHost::";
    const std::pair<const char*, const void*> services[] = {
        {"LocalRefCount", (const void*)&LocalRefCount},
        {"GlobalRefCount", (const void*)&GlobalRefCount},
        {"DeleteLocalRefCalls", (const void*)&DeleteLocalRefCalls},
        {"DrainReleases", (const void*)&DrainReleases},
        {"UnmatchedBridgeCalls", (const void*)&UnmatchedBridgeCalls},
        {"AnchorAddCalls", (const void*)&AnchorAddCalls},
        {"AnchorIntArrayCall", (const void*)&AnchorIntArrayCall},
    };
    for (const auto& service : services)
        scripting_add_internal_call((std::string(host) + service.first).c_str(), service.second);
}

// Before the managed runtime's clean-up, which puts the default signal handlers back: the
// checked JNI's periodic check would report the JVM's handlers replaced.
void StopJavaMachine(void*)
{
    // Nothing to do when the JVM was never started or has already been stopped.
    if (gVM == nullptr)
        return;
    JavaVM* vm = gVM;
    // Cleared before the JVM goes, so that a wrapper finalized or a thread ending from here on
    // finds null and leaves the JVM alone.
    gVM = nullptr;
    vm->DestroyJavaVM();
}

// The registration below takes a pair of functions; the JVM's start is already done in
// RegisterJavaHostCalls.
void NoInitialization(void*) {}

InternalCallRegistration sJavaHostCallsRegistration(&RegisterJavaHostCalls);
RegisterRuntimeInitializeAndCleanup sJavaMachineCleanup(&NoInitialization, &StopJavaMachine);
}
