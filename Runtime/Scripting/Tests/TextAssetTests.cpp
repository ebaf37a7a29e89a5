// Text assets: registration, content as a byte buffer, the script class name, the wrapper and
// the serialized form.

#include <cstring>

#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace scripting_test;

namespace
{
// Pins down a text asset from its type registration to its serialized bytes. The first test reads
// only the type registry; the others create their own assets and destroy them at the end. Content
// with NUL bytes goes through the setters and through a binary write and read, where a copy that
// stops at a terminator would cut it short.
TEST(TextAsset, IsRegisteredUnderItsIdAndName)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(CLASS_TextAsset);
    ASSERT_NE(nullptr, rtti);
    EXPECT_EQ(49, CLASS_TextAsset);
    EXPECT_STREQ("TextAsset", rtti->className);
    EXPECT_EQ(CLASS_NamedObject, Object::GetSuperClassID(CLASS_TextAsset));
    EXPECT_FALSE(rtti->isAbstract);
    EXPECT_EQ(CLASS_TextAsset, Object::StringToClassID("TextAsset"));
}

TEST(TextAsset, ContentKeepsEveryByteAndThePath)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    const char bytes[] = {'a', '\0', 'b', '\0', '\0', '\xff', 'c'};
    // The length is passed explicitly: a search for a terminator would stop at index 1 and keep
    // only "a" of the 7 bytes.
    const TextAsset::ScriptString content(bytes, sizeof(bytes));
    EXPECT_TRUE(asset->SetScript(content, true));
    // Asserted, not just expected, so that the comparison below never reads past a shorter buffer.
    ASSERT_EQ(sizeof(bytes), asset->GetScript().size());
    EXPECT_EQ(0, std::memcmp(bytes, asset->GetScript().data(), sizeof(bytes)));

    asset->SetScript(TextAsset::ScriptString("plain text"));
    EXPECT_EQ("plain text", asset->GetScript());
    asset->SetScriptDontDirty(TextAsset::ScriptString("direct"));
    EXPECT_EQ("direct", asset->GetScript());

    asset->SetPathName("Assets/Text/readme.txt");
    EXPECT_EQ("Assets/Text/readme.txt", asset->GetPathName());
    asset->SetName("readme");
    EXPECT_STREQ("readme", asset->GetName());
    DestroySingleObject(asset);
}

TEST(TextAsset, ReportsOneSharedEmptyScriptClassName)
{
    TextAsset* first = CreateObjectFromCode<TextAsset>();
    TextAsset* second = CreateObjectFromCode<TextAsset>();
    EXPECT_TRUE(first->GetScriptClassName().empty());
    // Compares addresses, not values: the reference belongs to no asset, so it stays valid after
    // either one is destroyed.
    EXPECT_EQ(&first->GetScriptClassName(), &second->GetScriptClassName());
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST(TextAsset, IsWrappedByTheScriptTextAsset)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(asset);
    ASSERT_NE(nullptr, wrapper);
    ScriptingClass* klass = scripting_object_get_class(wrapper);
    EXPECT_STREQ("TextAsset", scripting_class_get_name(klass));
    EXPECT_EQ(CLASS_TextAsset, Scripting::GetClassIDFromScriptingClass(klass));
    DestroySingleObject(asset);
}

// The streamed layout: the name, then "m_Script", then "m_PathName", each a 32-bit length, the
// bytes and padding to 4.
TEST(TextAsset, StreamedFormRoundTripsTextPathAndNulBytes)
{
    TextAsset* source = CreateObjectFromCode<TextAsset>();
    source->SetName("notes");
    // The 5 counts the NUL written at the end of the literal but not the terminator the compiler
    // adds after it.
    source->SetScript(TextAsset::ScriptString("x\0yz\0", 5));
    source->SetPathName("Assets/notes.bytes");

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<false> write;
    write.Init(kNoTransferInstructionFlags).InitWrite(memory);
    source->VirtualRedirectTransfer(write);
    write.GetCachedWriter().CompleteWriting();

    // Lengths are stored lowest byte first. In the second row the first of the four closing zeros
    // is content and the other three are padding: 4 + 5 + 3 = 12 bytes. The path takes 4 + 18 + 2
    // = 24, so the whole is 12 + 12 + 24 = 48.
    const uint8_t expected[] = {5, 0, 0, 0, 'n', 'o', 't', 'e', 's', 0, 0, 0, //
                                5, 0, 0, 0, 'x', 0, 'y', 'z', 0, 0, 0, 0,     //
                                18, 0, 0, 0, 'A', 's', 's', 'e', 't', 's', '/', 'n', 'o', 't', 'e', 's', '.', 'b', 'y', 't', 'e', 's', 0, 0};
    ASSERT_EQ(sizeof(expected), bytes.size());
    EXPECT_EQ(0, std::memcmp(expected, bytes.data(), sizeof(expected)));

    TextAsset* copy = CreateObjectFromCode<TextAsset>();
    MemoryCacheReader memoryReader(bytes);
    StreamedBinaryRead<false> read;
    read.Init(kNoTransferInstructionFlags, copy->GetMemoryLabel()).InitRead(memoryReader, 0, bytes.size());
    copy->VirtualRedirectTransfer(read);
    // The read must stop exactly at the end of the data; a field skipped or read twice would leave
    // another position.
    EXPECT_EQ(bytes.size(), read.GetCachedReader().End());
    EXPECT_STREQ("notes", copy->GetName());
    EXPECT_EQ(source->GetScript(), copy->GetScript());
    EXPECT_EQ(5u, copy->GetScript().size());
    EXPECT_EQ("Assets/notes.bytes", copy->GetPathName());
    DestroySingleObject(source);
    DestroySingleObject(copy);
}
}
