// The Android bridge answers as a player without Android: every name of the script classes is
// registered, and every body answers zero (or does nothing).

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/AndroidJNIBindings.h"

namespace
{
TEST(AndroidJNIBindingsTest, EveryNameIsRegisteredAndAnswersZero)
{
    size_t count = 0;
    const AndroidJNIStub* stubs = GetAndroidJNIStubs(count);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i)
    {
        const AndroidJNIStub& stub = stubs[i];
        EXPECT_TRUE(names.insert(stub.name).second) << "listed twice: " << stub.name;
        EXPECT_TRUE(IsInternalCallRegistered(stub.name)) << stub.name;
        switch (stub.result)
        {
            case AndroidJNIStub::kNothing: reinterpret_cast<void (*)()>(stub.function)(); break;
            case AndroidJNIStub::kWord: EXPECT_EQ(0, reinterpret_cast<intptr_t (*)()>(stub.function)()) << stub.name; break;
            case AndroidJNIStub::kFloat: EXPECT_EQ(0.0f, reinterpret_cast<float (*)()>(stub.function)()) << stub.name; break;
            case AndroidJNIStub::kDouble: EXPECT_EQ(0.0, reinterpret_cast<double (*)()>(stub.function)()) << stub.name; break;
        }
    }
    // 38 single members, six per value type (10), five per array type (9), three helper members.
    EXPECT_EQ(38u + 6u * 10u + 5u * 9u + 3u, count);
    const char* const spotChecks[] = {
        "VuzerAroved.AndroidJNI::GetVersion", "VuzerAroved.AndroidJNI::CallStaticFloatMethod",
        "VuzerAroved.AndroidJNI::GetDoubleArrayElement", "VuzerAroved.AndroidJNI::FromObjectArray",
        "VuzerAroved.AndroidJNI::SetStaticStringField", "VuzerAroved.AndroidJNIHelper::CreateJavaProxy"};
    for (const char* name : spotChecks)
        EXPECT_EQ(1u, names.count(name)) << name;
    // Floating-point results come back in their own register: those stubs return floats.
    for (size_t i = 0; i < count; ++i)
    {
        const std::string name = stubs[i].name;
        if (name.find("FloatMethod") != std::string::npos || name.find("GetFloatField") != std::string::npos ||
            name.find("GetStaticFloatField") != std::string::npos || name.find("GetFloatArrayElement") != std::string::npos)
        {
            EXPECT_EQ(AndroidJNIStub::kFloat, stubs[i].result) << name;
        }
    }
}
}
