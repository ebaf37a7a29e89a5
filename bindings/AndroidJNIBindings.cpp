// Stub bodies of AndroidJNI and AndroidJNIHelper: a player without Android answers every call
// with zero, null or false and does nothing. The stubs take no parameters: the caller's
// arguments sit in registers and on its own stack, which a body that reads none leaves alone.
#include "bindings/AndroidJNIBindings.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Answers the Android bridge's script calls with four tiny stubs, one for each kind of result.
// Stubs() builds the table once, on first use: it gathers full names with their result kinds,
// stores the names for good, then pairs each name with the stub that StubFor picks. Registration
// and GetAndroidJNIStubs both read that one table, so what the tests see is what the runtime was
// given.
void NothingStub() {}
// One pointer-sized zero serves integers, booleans, characters and references, since a caller that
// expects a narrower type reads only the low part of it.
intptr_t WordStub() { return 0; }
// Floating-point results need stubs of their own: common calling conventions return them in a
// different register from integers, where WordStub would put nothing.
float FloatStub() { return 0.0f; }
double DoubleStub() { return 0.0; }

// Picks by return type alone, since the parameters do not matter to the stubs. The default branch
// is the one that serves kWord.
const void* StubFor(AndroidJNIStub::Result result)
{
    switch (result)
    {
        case AndroidJNIStub::kNothing: return reinterpret_cast<const void*>(&NothingStub);
        case AndroidJNIStub::kFloat: return reinterpret_cast<const void*>(&FloatStub);
        case AndroidJNIStub::kDouble: return reinterpret_cast<const void*>(&DoubleStub);
        default: return reinterpret_cast<const void*>(&WordStub);
    }
}

// The names are kept for the life of the process (the registry keeps the pointers).
std::vector<std::string>& Names()
{
    // Allocated and never freed, so the characters stay valid even while static objects are being
    // destroyed at exit.
    static std::vector<std::string>* names = new std::vector<std::string>();
    return *names;
}

const std::vector<AndroidJNIStub>& Stubs()
{
    // The lambda runs once, on the first call. That makes the table usable during static
    // initialisation, whichever static object asks for it first.
    static const std::vector<AndroidJNIStub>* stubs = [] {
        struct Row
        {
            const char* member;
            AndroidJNIStub::Result result;
        };
        // Names are collected as owned strings first; the pointers for the table are taken only at
        // the end.
        std::vector<std::pair<std::string, AndroidJNIStub::Result>> rows;
        const char* const jni = "VuzerAroved.AndroidJNI::";
        const Row fixed[] = {
            {"AttachCurrentThread", AndroidJNIStub::kWord}, {"DetachCurrentThread", AndroidJNIStub::kWord},
            {"GetVersion", AndroidJNIStub::kWord}, {"FindClass", AndroidJNIStub::kWord},
            {"FromReflectedMethod", AndroidJNIStub::kWord}, {"FromReflectedField", AndroidJNIStub::kWord},
            {"ToReflectedMethod", AndroidJNIStub::kWord}, {"ToReflectedField", AndroidJNIStub::kWord},
            {"GetSuperclass", AndroidJNIStub::kWord}, {"IsAssignableFrom", AndroidJNIStub::kWord},
            {"Throw", AndroidJNIStub::kWord}, {"ThrowNew", AndroidJNIStub::kWord},
            {"ExceptionOccurred", AndroidJNIStub::kWord}, {"ExceptionDescribe", AndroidJNIStub::kNothing},
            {"ExceptionClear", AndroidJNIStub::kNothing}, {"FatalError", AndroidJNIStub::kNothing},
            {"PushLocalFrame", AndroidJNIStub::kWord}, {"PopLocalFrame", AndroidJNIStub::kWord},
            {"NewGlobalRef", AndroidJNIStub::kWord}, {"DeleteGlobalRef", AndroidJNIStub::kNothing},
            {"NewLocalRef", AndroidJNIStub::kWord}, {"DeleteLocalRef", AndroidJNIStub::kNothing},
            {"IsSameObject", AndroidJNIStub::kWord}, {"EnsureLocalCapacity", AndroidJNIStub::kWord},
            {"AllocObject", AndroidJNIStub::kWord}, {"NewObject", AndroidJNIStub::kWord},
            {"GetObjectClass", AndroidJNIStub::kWord}, {"IsInstanceOf", AndroidJNIStub::kWord},
            {"GetMethodID", AndroidJNIStub::kWord}, {"GetFieldID", AndroidJNIStub::kWord},
            {"GetStaticMethodID", AndroidJNIStub::kWord}, {"GetStaticFieldID", AndroidJNIStub::kWord},
            {"NewStringUTF", AndroidJNIStub::kWord}, {"GetStringUTFLength", AndroidJNIStub::kWord},
            {"GetStringUTFChars", AndroidJNIStub::kWord}, {"CallVoidMethod", AndroidJNIStub::kNothing},
            {"CallStaticVoidMethod", AndroidJNIStub::kNothing}, {"GetArrayLength", AndroidJNIStub::kWord},
        };
        for (const Row& row : fixed)
            rows.emplace_back(std::string(jni) + row.member, row.result);
        // The typed families: the result is the type's.
        const char* const valueTypes[] = {"String", "Object", "Boolean", "Byte", "Char", "Short", "Int", "Long", "Float", "Double"};
        // "Float" gives kFloat and "Double" gives kDouble; the rest, from "String" to "Long", give
        // kWord.
        auto resultOf = [](const std::string& type) {
            return type == "Float" ? AndroidJNIStub::kFloat : type == "Double" ? AndroidJNIStub::kDouble : AndroidJNIStub::kWord;
        };
        for (const char* type : valueTypes)
        {
            // For "Int" this adds CallIntMethod, GetIntField, SetIntField and their three static
            // forms. The setters are void whatever the type.
            const std::string t = type;
            rows.emplace_back(std::string(jni) + "Call" + t + "Method", resultOf(t));
            rows.emplace_back(std::string(jni) + "Get" + t + "Field", resultOf(t));
            rows.emplace_back(std::string(jni) + "Set" + t + "Field", AndroidJNIStub::kNothing);
            rows.emplace_back(std::string(jni) + "CallStatic" + t + "Method", resultOf(t));
            rows.emplace_back(std::string(jni) + "GetStatic" + t + "Field", resultOf(t));
            rows.emplace_back(std::string(jni) + "SetStatic" + t + "Field", AndroidJNIStub::kNothing);
        }
        const char* const arrayTypes[] = {"Boolean", "Byte", "Char", "Short", "Int", "Long", "Float", "Double", "Object"};
        for (const char* type : arrayTypes)
        {
            // To, From and New give back a reference or an array, so they are kWord even for
            // "Float"; only the element getter follows the element type.
            const std::string t = type;
            rows.emplace_back(std::string(jni) + "To" + t + "Array", AndroidJNIStub::kWord);
            rows.emplace_back(std::string(jni) + "From" + t + "Array", AndroidJNIStub::kWord);
            rows.emplace_back(std::string(jni) + "New" + t + "Array", AndroidJNIStub::kWord);
            rows.emplace_back(std::string(jni) + "Get" + t + "ArrayElement", resultOf(t));
            rows.emplace_back(std::string(jni) + "Set" + t + "ArrayElement", AndroidJNIStub::kNothing);
        }
        const char* const helper = "VuzerAroved.AndroidJNIHelper::";
        rows.emplace_back(std::string(helper) + "get_debug", AndroidJNIStub::kWord);
        rows.emplace_back(std::string(helper) + "set_debug", AndroidJNIStub::kNothing);
        rows.emplace_back(std::string(helper) + "CreateJavaProxy", AndroidJNIStub::kWord);

        std::vector<std::string>& names = Names();
        // Makes room for all the rows at once: 38 fixed, 10 types with 6 each, 9 array types with
        // 5 each and 3 helpers, 146 in all.
        names.reserve(rows.size());
        auto* made = new std::vector<AndroidJNIStub>();
        for (const auto& row : rows)
            names.push_back(row.first);
        // A second loop, because c_str() may be taken only once all names are in place. Growing
        // the vector would move the strings, and a short string keeps its characters inside the
        // object, so earlier pointers would dangle.
        for (size_t i = 0; i < rows.size(); ++i)
            made->push_back({names[i].c_str(), rows[i].second, StubFor(rows[i].second)});
        return made;
    }();
    return *stubs;
}

void RegisterAndroidJNIBindings()
{
    // The name pointers passed here are the ones kept alive by Names().
    for (const AndroidJNIStub& stub : Stubs())
        scripting_add_internal_call(stub.name, stub.function);
}

InternalCallRegistration sAndroidJNIBindingsRegistration(&RegisterAndroidJNIBindings);
}

// The array belongs to this code and lives as long as the process; the caller must not free it.
// count is overwritten with the number of rows.
const AndroidJNIStub* GetAndroidJNIStubs(size_t& count)
{
    count = Stubs().size();
    return Stubs().data();
}
