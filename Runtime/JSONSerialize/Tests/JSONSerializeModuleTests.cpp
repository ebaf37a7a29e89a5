// The module's registration and the entry points over real script objects (the benchmark's save
// records), in the one script runtime this program starts.

#include <string>

#include <gtest/gtest.h>

#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONUtility.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Benchmarks/ScriptingBenchmarkRuntime.h"
#include "Runtime/Scripting/CachedSerializationData.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"

namespace
{
const char kRecords[] = "JSONSerializeBenchmarkRecords.dll";

// Asks the manager for this assembly on each call, so no test depends on another having loaded it.
ScriptingClass* RecordClass(const char* name)
{
    MonoManager* manager = ScriptingBenchmarkManagerWith(kRecords);
    return manager->GetScriptingClass(kRecords, "DerudBenchmarks.Json", name);
}

// Lets the script class build its own data through its Make method. A script exception fails the
// test but does not end it, so callers that need the object check it for null.
ScriptingObject* MakeSaveFile(int count)
{
    ScriptingInvocation make(RecordClass("SaveFile"), "Make");
    make.arguments.AddInt(count);
    ScriptingException* exception = nullptr;
    ScriptingObject* file = make.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    return file;
}

// Builds a command list directly, without the cache, to give a length to compare a cached list
// with. The signature has to fit the direction chosen by `reading`.
size_t FreshListLength(ScriptingClass* klass, TransferRequestSignature signature, bool reading)
{
    BuildSerializationCommandQueueArgs args;
    // The walk starts at the class itself, so the walked class and the root class are the same.
    args.walkedClass = klass;
    args.rootClass = klass;
    args.coreClasses = &GetCoreScriptingClasses();
    args.signature = signature;
    SerializationCommandQueueBuilder builder;
    if (reading)
        BuildSerializationCommandQueueFor<JSONRead>(args, builder, nullptr, false);
    else
        BuildSerializationCommandQueueFor<JSONWrite>(args, builder, nullptr, false);
    return builder.commands.size();
}

// What Make(2) must serialize to: record i has duration i * 0.25, position (i, 2i, 3i) and layers
// i to i + 2. Floats show a fraction even when whole, integers do not.
const std::string kTwoRecords =
    "{\"version\":1,\"records\":[{\"id\":0,\"name\":\"frame 0\",\"duration\":0.0,\"position\":{\"x\":0.0,\"y\":0.0,\"z\":0.0},"
    "\"visible\":true,\"layers\":[0,1,2]},{\"id\":1,\"name\":\"frame 1\",\"duration\":0.25,\"position\":{\"x\":1.0,\"y\":2.0,"
    "\"z\":3.0},\"visible\":false,\"layers\":[1,2,3]}]}";

TEST(JSONSerializeModuleTests, InitializationAddsBothJSONListsToNewClassCaches)
{
    ScriptingClass* klass = RecordClass("SaveFile");
    ASSERT_NE(nullptr, klass);
    // Other modules may have registered builders before, so the test compares with this count
    // instead of a fixed number.
    const size_t builders = GetSerializationCacheBuilderCount();
    ModuleManager::Get().InvokeSetup();
    EXPECT_EQ(builders + 2, GetSerializationCacheBuilderCount());

    bool depthErrorReported = false;
    // Must come after the setup, since the two JSON lists come from the builders that it
    // registers.
    CachedSerializationData* cache = BuildSerializationCacheFor(klass, depthErrorReported);
    const SerializationCommandList* read = cache->Get(GetTransferRequestSignature<JSONRead>());
    const SerializationCommandList* write = cache->Get(GetTransferRequestSignature<JSONWrite>());
    ASSERT_NE(nullptr, read);
    ASSERT_NE(nullptr, write);
    // The list lookup goes by signature, so these tests hold the kind numbers of the two
    // directions fixed and apart.
    EXPECT_EQ(9, GetTransferRequestSignature<JSONRead>().kind);
    EXPECT_EQ(8, GetTransferRequestSignature<JSONWrite>().kind);
    EXPECT_EQ(FreshListLength(klass, GetTransferRequestSignature<JSONRead>(), true), read->size());
    EXPECT_EQ(FreshListLength(klass, GetTransferRequestSignature<JSONWrite>(), false), write->size());
    EXPECT_FALSE(depthErrorReported);

    // The cached list writes what a list built for the call writes.
    ScriptingObject* file = MakeSaveFile(2);
    JSONWrite writer(kSerializeInMemoryCopy);
    ExecuteSerializationCommands(*write, writer, GeneralMonoObject{true, file, klass});
    DerudStr text;
    writer.OutputToString(text, false);
    EXPECT_EQ(kTwoRecords, std::string(text.c_str()));
    // The cache was built directly by this test, which therefore has to free it; the lists it
    // handed out are not used after this.
    DeleteCachedSerializationData(cache);

    // Cleanup has to take out exactly the builders that setup added, or repeated setups would pile
    // them up.
    ModuleManager::Get().InvokeCleanupAllModules();
    EXPECT_EQ(builders, GetSerializationCacheBuilderCount());
}

TEST(JSONSerializeModuleTests, EntryPointsWriteAndReadScriptObjects)
{
    ScriptingObject* file = MakeSaveFile(2);
    ASSERT_NE(nullptr, file);
    DerudStr text = "untouched";
    // A null object writes nothing, not even an empty text: the string keeps its old content.
    JSONUtility::SerializeObject(nullptr, text, false);
    EXPECT_EQ("untouched", std::string(text.c_str()));
    JSONUtility::SerializeObject(file, text, false);
    EXPECT_EQ(kTwoRecords, std::string(text.c_str()));

    // The entry points parse in place and may rewrite their input, so they get a copy and `text`
    // stays as it was.
    DerudStr json = text;
    DerudStr error;
    ScriptingObject* read = JSONUtility::DeserializeObject(json, RecordClass("SaveFile"), error);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(error.empty());
    DerudStr again;
    // Writing the new object again shows that the nested records, strings and lists arrived,
    // without a look at script fields.
    JSONUtility::SerializeObject(read, again, false);
    EXPECT_EQ(kTwoRecords, std::string(again.c_str()));

    struct Case
    {
        const char* text;
        const char* error;
    };
    // The first two fail in the parser and carry its message behind a prefix. The last is valid
    // JSON, but its root is an array, which has no members to fill an object with.
    const Case cases[] = {{"{\"version\":2", "JSON parse error: Missing a comma or '}' after an object member."},
                          {"", "JSON parse error: The document is empty."},
                          {"[1]", "JSON must represent an object type."}};
    for (const Case& c : cases)
    {
        DerudStr bad = c.text;
        DerudStr message;
        EXPECT_EQ(nullptr, JSONUtility::DeserializeObject(bad, RecordClass("SaveFile"), message)) << c.text;
        EXPECT_EQ(c.error, std::string(message.c_str()));
        // A fresh copy, because the call before has already parsed its own text in place.
        DerudStr badAgain = c.text;
        message.clear();
        EXPECT_FALSE(JSONUtility::DeserializeObjectOverwriting(badAgain, file, message)) << c.text;
        EXPECT_EQ(c.error, std::string(message.c_str()));
    }
    DerudStr unchanged;
    // None of the refused texts may have touched the object, not even {"version":2, whose first
    // member was complete before the error.
    JSONUtility::SerializeObject(file, unchanged, false);
    EXPECT_EQ(kTwoRecords, std::string(unchanged.c_str()));

    // Overwriting changes only the members that the text gives: version becomes 5 and the records
    // stay.
    DerudStr overwrite = "{\"version\":5}";
    EXPECT_TRUE(JSONUtility::DeserializeObjectOverwriting(overwrite, file, error));
    JSONUtility::SerializeObject(file, text, false);
    // A find result of 0 means that the text begins with this piece.
    EXPECT_EQ(0u, std::string(text.c_str()).find("{\"version\":5,\"records\":[{\"id\":0,"));
}
}
