/*
 * Builds small object graphs, writes them with SerializedFileWriter and reads the bytes back with
 * SerializedFile, comparing both the container and the restored fields. A test makes objects
 * through the fixture, adds them to a writer under path ids, writes to memory or disk, opens the
 * result and produces new objects from it. References travel as file and path id pairs, so a
 * writer that meets pointers needs an InstanceIDFileTable, and the reading side needs a
 * ScopedReferenceTable that maps them back to instance ids. The layout tests also depend on a
 * static switch in SFChanging, which must be put back to false because it outlives the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestClasses.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

using namespace sftest;

namespace
{
// Owns the objects a test makes or reads. Tests hold plain pointers and must not destroy them,
// since the destructor walks m_Created and would destroy them a second time.
class SerializedFileWriterTest : public ::testing::Test
{
protected:
    SerializedFileWriterTest() : m_Model(SerializedFileTestOptions()) {}
    ~SerializedFileWriterTest() override
    {
        // The destructor body runs before the members are torn down, so the objects go while
        // m_Model still exists.
        for (Object* object : m_Created)
            DestroySingleObject(object);
    }

    // Creates an object and hands its ownership to the fixture; the returned pointer is valid
    // until the test ends.
    template<class T>
    T* Make()
    {
        T* object = CreateObjectFromCode<T>();
        m_Created.push_back(object);
        return object;
    }

    // Produces an object of the file's class for a path id, reads it and keeps it for clean-up.
    Object* Read(SerializedFile& file, int64_t pathID, int instanceID, bool* usedTree = nullptr)
    {
        int classID = 0;
        LocalSerializedObjectIdentifier script;
        MemLabelIdentifier label;
        // A path id that yields no produce data ends here, and usedTree keeps the caller's value.
        // Callers therefore preset it to the opposite of what they expect.
        if (!file.GetProduceData(pathID, classID, script, label))
            return nullptr;
        Object* object = Object::Produce(classID, instanceID, label, kObjectCreateAndRegister);
        if (object == nullptr)
            return nullptr;
        // Recorded before the read, so the object is cleaned up even when ReadObject fails.
        m_Created.push_back(object);
        const TypeTree* oldType = nullptr;
        bool didUseTree = false;
        // A fatal assertion can't be used in a function that returns a value. A failed read is
        // reported but the object is still returned, so callers go on to check its fields.
        EXPECT_TRUE(file.ReadObject(pathID, kObjectCreateAndRegister, true, &oldType, &didUseTree, *object));
        if (usedTree != nullptr)
            *usedTree = didUseTree;
        return object;
    }

    ScopedObjectModel m_Model;
    std::vector<Object*> m_Created;
};

// The ids the read objects get, as a persistent manager would hand them out (positive, even).
int ReadID(int64_t pathID)
{
    // Path id 30 gives 1060. For 1 << 40, which is 1099511627776, the remainder is 27776 and the
    // result 56552, so the id fits an int. Path ids that are equal modulo 100000 would collide.
    return 1000 + 2 * (int)(pathID % 100000);
}
}

TEST_F(SerializedFileWriterTest, ManyClassesWithCrossReferencesRoundTrip)
{
    LogRecorder log;
    SFNode* a = Make<SFNode>();
    SFNode* b = Make<SFNode>();
    SFNode* c = Make<SFNode>();
    SFHolder* holder = Make<SFHolder>();
    SFBlob* blob = Make<SFBlob>();
    SFPoint* point = Make<SFPoint>();
    SFNode* elsewhere = Make<SFNode>();   // lives in another file
    SFNode* stray = Make<SFNode>();       // in no file: references to it are nulled

    a->m_Value = 1;
    a->m_Label = "first";
    a->m_Next = b;   // a cycle a -> b -> a
    b->m_Value = 2;
    b->m_Label = "second one";
    b->m_Next = a;
    c->m_Value = 3;
    // One link for each way a reference can resolve: two inside the file, one into another file,
    // one to an object the table doesn't know, and one that is empty from the start.
    c->m_Links = {PPtr<Object>(a), PPtr<Object>(holder), PPtr<Object>(elsewhere), PPtr<Object>(stray), PPtr<Object>()};
    c->m_Weight = -2.25f;
    holder->m_Numbers = {5, -6, 7};
    holder->m_Node = c;
    holder->m_Flag = 9;
    holder->m_Names = {{1, "one"}, {-4, "minus four"}};
    holder->m_Ratio = 0.125;
    // The values run 0, 7, 14 up to 252 without wrapping, so all 37 bytes differ and a shifted or
    // lost byte shows in the comparison.
    for (int i = 0; i < 37; ++i)
        blob->m_Bytes.push_back((uint8_t)(i * 7));
    // The suffix is LL, so the digits are 0x123456789A. That needs more than 32 bits, and a field
    // cut to an int would not compare equal.
    blob->m_Big = -0x123456789ALL;
    point->m_X = 10;
    point->m_Y = -20;
    point->m_Z = 3.5f;

    // Path ids given out of order, one beyond 32 bits.
    const int64_t kBig = (int64_t)1 << 40;
    // The writer looks up pointer targets here by instance id. The path ids must agree with those
    // passed to AddObject below, or references would name the wrong object.
    InstanceIDFileTable table;
    table.Add(a->GetInstanceID(), "test.assets", 30);
    table.Add(b->GetInstanceID(), "Test.Assets", 10);   // letter case does not matter
    table.Add(c->GetInstanceID(), "test.assets", kBig);
    table.Add(holder->GetInstanceID(), "test.assets", 20);
    table.Add(blob->GetInstanceID(), "test.assets", 5);
    table.Add(point->GetInstanceID(), "test.assets", 7);
    table.Add(elsewhere->GetInstanceID(), "other.assets", 77);
    // The type 3 and the GUID given here are expected back in the file's external reference entry.
    table.SetFileIdentifier(FileIdentifier("other.assets", 3, DerudGUID(1, 2, 3, 4)));

    SerializedFileWriter writer("test.assets");
    writer.SetInstanceIDTable(&table);
    ASSERT_TRUE(writer.AddObject(*a, 30));
    ASSERT_TRUE(writer.AddObject(*b, 10));
    ASSERT_TRUE(writer.AddObject(*c, kBig));
    ASSERT_TRUE(writer.AddObject(*holder, 20));
    ASSERT_TRUE(writer.AddObject(*blob, 5));
    ASSERT_TRUE(writer.AddObject(*point, 7));
    // The refused call must leave the writer as it was: the file is later expected to hold six
    // objects, with the point still under id 7.
    EXPECT_FALSE(writer.AddObject(*stray, 7));   // the id is taken
    dynamic_array<uint8_t> written(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToMemory(written));
    // Only the stray link counts. The empty pointer in the same list is null already and isn't a
    // failed lookup.
    EXPECT_EQ(writer.GetUnresolvedReferenceCount(), 1);
    EXPECT_EQ(log.Count("written as null"), 1);
    const std::vector<uint8_t> bytes = ToVector(written);

    // The container: version 15, sizes consistent, objects 16-aligned.
    ASSERT_GE(bytes.size(), 20u);
    // The header fields are read as big-endian at fixed offsets: metadata size at 0, file size at
    // 4, version at 8 and data offset at 12.
    EXPECT_EQ(GetBE32(bytes, 8), 15u);
    EXPECT_EQ(GetBE32(bytes, 4), bytes.size());
    const uint32_t dataOffset = GetBE32(bytes, 12);
    EXPECT_EQ(dataOffset % 16, 0u);
    // Less-or-equal, because padding may lie between the metadata and the first object. With 100
    // bytes of metadata, 20 + 100 = 120 would be rounded up to 128.
    EXPECT_LE(20 + GetBE32(bytes, 0), dataOffset);
    EXPECT_EQ(bytes[16], 0);

    // The tests expect 0 or -1 from opening, so -2 shows up if the result is left unset.
    int result = -2;
    FilePtr file = OpenBytes(bytes, result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(file->GetFormatVersion(), 15u);
    EXPECT_TRUE(file->HasTypeTrees());
    EXPECT_FALSE(file->ShouldSwapEndian());
    // The test sets neither platform nor engine version on the writer, so this and the next check
    // pin what it uses when told nothing.
    EXPECT_EQ(file->GetTargetPlatform(), 9);
    EXPECT_EQ(file->GetEngineVersion(), "5.3.4v1");
    ASSERT_EQ(file->GetObjects().size(), 6u);
    std::vector<int64_t> ids;
    for (const auto& entry : file->GetObjects())
    {
        ids.push_back(entry.first);
        EXPECT_EQ(entry.second.byteStart % 16, 0u);
    }
    // The objects were added as 30, 10, kBig, 20, 5, 7 but are listed by ascending path id.
    EXPECT_EQ(ids, (std::vector<int64_t>{5, 7, 10, 20, 30, kBig}));
    EXPECT_EQ(file->GetHighestID(), kBig);
    // Types are stored once per class: the three nodes share one entry, and holder, blob and point
    // add one each.
    EXPECT_EQ(file->GetTypes().size(), 4u);
    EXPECT_EQ(file->GetClassID(20), CLASS_SFHolder);
    EXPECT_EQ(file->GetClassID(21), -1);
    // Only other.assets is external. The table entry spelled "Test.Assets" must be taken as this
    // file, or a second reference would appear here.
    ASSERT_EQ(file->GetExternalRefs().size(), 1u);
    EXPECT_EQ(file->GetExternalRefs()[0].pathName, "other.assets");
    EXPECT_EQ(file->GetExternalRefs()[0].type, 3);
    EXPECT_TRUE(file->GetExternalRefs()[0].guid == DerudGUID(1, 2, 3, 4));
    dynamic_array<int64_t> all(kMemTempAlloc);
    file->GetAllFileIDs(all);
    EXPECT_EQ(all.size(), 6u);

    // The stored trees are what ProxyTransfer makes of the classes now.
    TypeTree current;
    GenerateTypeTree(*holder, current, kNoTransferInstructionFlags);
    ASSERT_NE(file->GetTypeTree(20), nullptr);
    EXPECT_TRUE(file->GetTypeTree(20)->Equals(current));

    // File index 0 is the file itself and 1 its first external reference. The table must be filled
    // before the first Read, with the same ids that Read is given. Because pointers resolve to
    // ids, a can be read while b does not exist yet, which the cycle needs.
    ScopedReferenceTable references;
    for (int64_t id : ids)
        references.Add(0, id, ReadID(id));
    references.Add(1, 77, 4242);

    auto* ra = static_cast<SFNode*>(Read(*file, 30, ReadID(30)));
    auto* rb = static_cast<SFNode*>(Read(*file, 10, ReadID(10)));
    auto* rc = static_cast<SFNode*>(Read(*file, kBig, ReadID(kBig)));
    // Starts as true so that the later EXPECT_FALSE proves the read wrote it.
    bool usedTree = true;
    auto* rholder = static_cast<SFHolder*>(Read(*file, 20, ReadID(20), &usedTree));
    auto* rblob = static_cast<SFBlob*>(Read(*file, 5, ReadID(5)));
    auto* rpoint = static_cast<SFPoint*>(Read(*file, 7, ReadID(7)));
    ASSERT_TRUE(ra && rb && rc && rholder && rblob && rpoint);
    EXPECT_FALSE(usedTree);   // same layout: the streamed reader
    EXPECT_EQ(file->GetTypes().at(CLASS_SFHolder).m_EqualState, SerializedFile::kLayoutSame);

    EXPECT_EQ(ra->m_Value, 1);
    EXPECT_EQ(ra->m_Label, "first");
    EXPECT_EQ(ra->m_Next.GetInstanceID(), rb->GetInstanceID());
    EXPECT_EQ(rb->m_Label, "second one");
    EXPECT_EQ(rb->m_Next.GetInstanceID(), ra->GetInstanceID());
    ASSERT_EQ(rc->m_Links.size(), 5u);
    EXPECT_EQ(rc->m_Links[0].GetInstanceID(), ra->GetInstanceID());
    EXPECT_EQ(rc->m_Links[1].GetInstanceID(), rholder->GetInstanceID());
    EXPECT_EQ(rc->m_Links[2].GetInstanceID(), 4242);   // through the external reference
    EXPECT_EQ(rc->m_Links[3].GetInstanceID(), 0);      // the stray object
    EXPECT_EQ(rc->m_Links[4].GetInstanceID(), 0);
    // Exact comparison is intended: the value has an exact binary form and a round trip must not
    // change a bit.
    EXPECT_EQ(rc->m_Weight, -2.25f);
    EXPECT_EQ(rholder->m_Numbers, (std::vector<int>{5, -6, 7}));
    EXPECT_EQ(rholder->m_Node.GetInstanceID(), rc->GetInstanceID());
    EXPECT_EQ(rholder->m_Flag, 9);
    EXPECT_EQ(rholder->m_Names, holder->m_Names);
    EXPECT_EQ(rholder->m_Ratio, 0.125);
    EXPECT_TRUE(rblob->m_Bytes == blob->m_Bytes);
    EXPECT_EQ(rblob->m_Big, -0x123456789ALL);
    EXPECT_EQ(rpoint->m_X, 10);
    EXPECT_EQ(rpoint->m_Y, -20);
    EXPECT_EQ(rpoint->m_Z, 3.5f);
    EXPECT_TRUE(rpoint->IsPersistent());
    EXPECT_EQ(log.Count("corrupted"), 0);
}

TEST_F(SerializedFileWriterTest, WritingTheSameObjectsTwiceGivesTheSameBytes)
{
    SFNode* a = Make<SFNode>();
    SFPoint* p = Make<SFPoint>();
    a->m_Next = p;
    InstanceIDFileTable table;
    table.Add(a->GetInstanceID(), "x", 2);
    table.Add(p->GetInstanceID(), "x", 1);
    dynamic_array<uint8_t> first(kMemTempAlloc);
    dynamic_array<uint8_t> second(kMemTempAlloc);
    // Each pass uses a fresh writer with the same objects and table, so any difference would come
    // from something other than the input, such as unset padding bytes.
    for (dynamic_array<uint8_t>* out : {&first, &second})
    {
        SerializedFileWriter writer("x");
        writer.SetInstanceIDTable(&table);
        writer.AddObject(*a, 2);
        writer.AddObject(*p, 1);
        ASSERT_TRUE(writer.WriteToMemory(*out));
    }
    EXPECT_TRUE(first == second);
}

TEST_F(SerializedFileWriterTest, ScriptTypesGetNegativeKeysAndTheirReference)
{
    SFNode* script = Make<SFNode>();   // stands for a script asset
    SFNode* behaviourA = Make<SFNode>();
    SFNode* behaviourB = Make<SFNode>();
    SFNode* plain = Make<SFNode>();
    InstanceIDFileTable table;
    // The script sits in another file, so the behaviours should refer to it through an external
    // reference rather than a local one.
    table.Add(script->GetInstanceID(), "scripts.assets", 900);
    SerializedFileWriter writer("level0");
    writer.SetInstanceIDTable(&table);
    writer.AddObject(*behaviourA, 1, script->GetInstanceID());
    writer.AddObject(*behaviourB, 2, script->GetInstanceID());
    writer.AddObject(*plain, 3);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToMemory(bytes));

    int result = -2;
    FilePtr file = OpenBytes(ToVector(bytes), result);
    ASSERT_EQ(result, 0);
    // Both behaviours name the same script, so they share one script type entry. Its file index 1
    // is the first external reference and 900 the script's path id there.
    ASSERT_EQ(file->GetScriptTypes().size(), 1u);
    EXPECT_EQ(file->GetScriptTypes()[0].localSerializedFileIndex, 1);
    EXPECT_EQ(file->GetScriptTypes()[0].localIdentifierInFile, 900);
    // The first script type takes key -1 for both behaviours, while the plain node keeps its class
    // id. All three are the same class, so the key is what separates them.
    EXPECT_EQ(file->FindObject(1)->typeID, -1);
    EXPECT_EQ(file->FindObject(2)->typeID, -1);
    EXPECT_EQ(file->FindObject(3)->typeID, CLASS_SFNode);
    EXPECT_EQ(file->FindObject(1)->scriptTypeIndex, 0);
    int classID = 0;
    LocalSerializedObjectIdentifier reference;
    MemLabelIdentifier label;
    ASSERT_TRUE(file->GetProduceData(2, classID, reference, label));
    // The real class comes back although the object's typeID is -1; producing an object needs the
    // class, not the key.
    EXPECT_EQ(classID, CLASS_SFNode);
    EXPECT_EQ(reference.localIdentifierInFile, 900);
    EXPECT_EQ(label, kMemBaseObject);
    // The variable still holds 900 from the call before, so the next checks also prove that an
    // object without a script overwrites the reference with -1 and 0.
    ASSERT_TRUE(file->GetProduceData(3, classID, reference, label));
    EXPECT_EQ(reference.localSerializedFileIndex, -1);
    EXPECT_EQ(reference.localIdentifierInFile, 0);
    EXPECT_TRUE(file->GetTypes().at(-1).m_OldType != nullptr);
}

TEST_F(SerializedFileWriterTest, ChangedLayoutGoesThroughTheTypeTreeReader)
{
    SFChanging* object = Make<SFChanging>();
    object->m_A = 17;
    // The switch is static and alters the layout of the whole class, so it has to be false while
    // the bytes are written and true before they are read.
    SFChanging::s_WithAddedField = false;
    InstanceIDFileTable table;
    SerializedFileWriter writer("changing");
    // No instance id table is set, since nothing in this test points at another object.
    writer.AddObject(*object, 1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToMemory(bytes));

    // The class gains a field after the file was written.
    SFChanging::s_WithAddedField = true;
    struct Call
    {
        int count = 0;
        size_t start = 0;
        size_t size = 0;
        int resetsBefore = 0;
        TransferInstructionFlags flags = kNoTransferInstructionFlags;
    };
    // Static because the stub is a lambda without captures, which can use a static local but not
    // an ordinary one. It is reset on the next line since it would keep its values if the test ran
    // again in the same process.
    static Call call;
    call = Call();
    ScopedTypeTreeReadFunction stub([](Object&, const TypeTree& stored, CacheReaderBase&, size_t start, size_t size,
                                             TransferInstructionFlags flags, MemLabelIdentifier,
                                             const ResourceImageGroup&) -> size_t {
        ++call.count;
        call.start = start;
        call.size = size;
        call.flags = flags;
        call.resetsBefore = SFChanging::s_Resets;
        EXPECT_STREQ(stored.Root().Children().Name(), "m_A");
        // Reports the end of the object's range, as if all of it had been consumed; the stub reads
        // nothing itself.
        return start + size;
    });

    int result = -2;
    FilePtr file = OpenBytes(ToVector(bytes), result);
    ASSERT_EQ(result, 0);
    // The counter is static and keeps growing, so it is compared by difference. Exactly one reset
    // must fall between this point and the stub's call.
    const int resetsBefore = SFChanging::s_Resets;
    bool usedTree = false;
    Read(*file, 1, 0, &usedTree);
    EXPECT_TRUE(usedTree);
    EXPECT_EQ(call.count, 1);
    EXPECT_EQ(call.start, file->FindObject(1)->byteStart);
    // Just the stored m_A; the field added since then takes no room in the written bytes.
    EXPECT_EQ(call.size, 4u);
    EXPECT_EQ(call.resetsBefore, resetsBefore + 1);   // Reset ran first
    EXPECT_TRUE(call.flags & kReadWriteFromSerializedFile);
    EXPECT_TRUE(call.flags & kSerializedFileReadOptions);
    EXPECT_EQ(file->GetTypes().at(CLASS_SFChanging).m_EqualState, SerializedFile::kLayoutDifferent);

    // Without a tolerant reader the object keeps its defaults and the read reports it.
    ScopedTypeTreeReadFunction none(nullptr);
    LogRecorder log;
    FilePtr again = OpenBytes(ToVector(bytes), result);
    // Made directly and not through Read, which expects ReadObject to succeed. The call below also
    // shows that both output pointers may be null.
    SFChanging* target = Make<SFChanging>();
    EXPECT_FALSE(again->ReadObject(1, kObjectCreateAndRegister, true, nullptr, nullptr, *target));
    EXPECT_EQ(target->m_Added, 42);
    EXPECT_EQ(log.Count("no type-tree reader is installed"), 1);
    // Later tests share this static, so the old layout is put back.
    SFChanging::s_WithAddedField = false;
}

TEST_F(SerializedFileWriterTest, AnAddedFieldKeepsItsDefaultThroughTheTolerantReader)
{
    SFChanging::s_WithAddedField = false;
    SFChanging* object = Make<SFChanging>();
    object->m_A = 17;
    SerializedFileWriter writer("changing");
    writer.AddObject(*object, 1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToMemory(bytes));

    SFChanging::s_WithAddedField = true;
    // Installs the real tolerant reader, in contrast to a stub, so field values can be checked as
    // well as the choice of path.
    ScopedTypeTreeReadFunction tolerant(&ReadObjectWithTypeTree);
    int result = -2;
    FilePtr file = OpenBytes(ToVector(bytes), result);
    ASSERT_EQ(result, 0);
    bool usedTree = false;
    auto* read = static_cast<SFChanging*>(Read(*file, 1, 0, &usedTree));
    // Put back before the ASSERT below, which would leave the test on failure. The second read
    // further down also relies on it to find the layouts equal.
    SFChanging::s_WithAddedField = false;
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(usedTree);
    EXPECT_EQ(read->m_A, 17);
    // The stored tree has no such field, so 42 is the object's own default and not a value from
    // the file.
    EXPECT_EQ(read->m_Added, 42);

    // The unchanged class takes the streamed reader for the same bytes.
    FilePtr again = OpenBytes(ToVector(bytes), result);
    // usedTree is still true from the first read, so the check after this one proves it was set
    // anew.
    auto* streamed = static_cast<SFChanging*>(Read(*again, 1, 0, &usedTree));
    ASSERT_NE(streamed, nullptr);
    EXPECT_FALSE(usedTree);
    EXPECT_EQ(streamed->m_A, 17);
}

TEST_F(SerializedFileWriterTest, EngineVersionAndPlatformChecks)
{
    SFPoint* point = Make<SFPoint>();
    // Writes one point with the given settings; each call has its own writer, so no setting leaks
    // from one case to the next.
    auto write = [&](bool trees, const std::string& version, int platform) {
        SerializedFileWriter writer("checked");
        writer.SetTypeTreesEnabled(trees);
        writer.SetEngineVersion(version);
        writer.SetTargetPlatform(platform);
        writer.AddObject(*point, 1);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        EXPECT_TRUE(writer.WriteToMemory(bytes));
        return ToVector(bytes);
    };
    // A null message means that the case must log nothing at all, not merely that the text is left
    // unchecked.
    struct Case
    {
        bool trees;
        const char* version;
        int platform;
        TransferInstructionFlags options;
        int expected;
        SerializedFileLoadError error;
        const char* message;
    };
    // Without type trees the version decides. For text with a line break the part after it counts:
    // "any text\n2" loads and "any text\n3" does not. The builtin flag waives the version check,
    // and so do type trees, but trees don't waive the platform check, as the last case shows.
    const Case cases[] = {
        {false, "5.3.4v1", 9, kNoTransferInstructionFlags, 0, kSerializedFileLoadSucceeded, nullptr},
        {false, "any text\n2", 9, kNoTransferInstructionFlags, 0, kSerializedFileLoadSucceeded, nullptr},
        {false, "5.3.4v2", 9, kNoTransferInstructionFlags, -1, kSerializedFileWrongEngineVersion,
         "Invalid serialized file version. File: \"checked\". Expected version: 5.3.4v1. Actual version: 5.3.4v2."},
        {false, "any text\n3", 9, kNoTransferInstructionFlags, -1, kSerializedFileWrongEngineVersion, "Invalid serialized file version"},
        {false, "5.3.4v2", 9, kIsBuiltinResourcesFile, 0, kSerializedFileLoadSucceeded, nullptr},
        {true, "anything at all", 9, kNoTransferInstructionFlags, 0, kSerializedFileLoadSucceeded, nullptr},
        {true, "5.3.4v1", 5, kNoTransferInstructionFlags, -1, kSerializedFileWrongTargetPlatform,
         "created for another build target that is not compatible with this platform"},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case, so the counts below cover one load only.
        LogRecorder log;
        int result = -2;
        FilePtr file = OpenBytes(write(c.trees, c.version, c.platform), result, c.options, "checked");
        EXPECT_EQ(result, c.expected) << c.version;
        // A refused load still yields a file object, which is where the reason is kept.
        EXPECT_EQ(file->GetLoadError(), c.error) << c.version;
        if (c.message != nullptr)
            EXPECT_EQ(log.Count(c.message), 1) << c.version;
        else
            EXPECT_TRUE(log.Lines().empty()) << c.version;
    }
}

TEST_F(SerializedFileWriterTest, BuiltinResourceFilesHideEveryObject)
{
    SFPoint* point = Make<SFPoint>();
    point->m_X = 3;
    SerializedFileWriter writer("library/derud default resources");
    // Without type trees a version like this would normally be refused, so the load below succeeds
    // only because of the flag passed to OpenBytes.
    writer.SetEngineVersion("foreign");
    writer.SetTypeTreesEnabled(false);
    writer.AddObject(*point, 1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToMemory(bytes));
    int result = -2;
    FilePtr file = OpenBytes(ToVector(bytes), result, kIsBuiltinResourcesFile);
    ASSERT_EQ(result, 0);
    Object* read = Read(*file, 1, 0);
    ASSERT_NE(read, nullptr);
    // The test sets no hide flags on the point, so they come from reading it out of a builtin
    // resources file.
    EXPECT_EQ(read->GetHideFlags(), 63);
    EXPECT_EQ(static_cast<SFPoint*>(read)->m_X, 3);
}

TEST_F(SerializedFileWriterTest, ReadsThroughTheFileSystem)
{
    // The whole path the player takes: a file on disk, read through FileCacherRead, with objects
    // larger than one cache block.
    vfstest::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = folder / "written.assets";
    // Remembers whether the test started the file system itself, so that it shuts down only what
    // it started and leaves a running one alone.
    const bool startFileSystem = GetFileSystem() == nullptr;
    if (startFileSystem)
        FileSystem::Start();

    SFBlob* big = Make<SFBlob>();
    for (int i = 0; i < 20000; ++i)
        big->m_Bytes.push_back((uint8_t)(i * 13));
    big->m_Big = 99;
    SFPoint* point = Make<SFPoint>();
    point->m_Y = 8;
    SerializedFileWriter writer("written.assets");
    writer.AddObject(*big, 1);
    writer.AddObject(*point, 2);
    ASSERT_TRUE(writer.WriteToFile(path));

    // Order matters here: the file system is up first, then the read manager, then the file. The
    // inner block destroys the file before the manager is cleaned up, and the file system goes
    // last.
    InitializeAsyncReadManager();
    {
        FilePtr file(new SerializedFile());
        ASSERT_EQ(file->InitializeRead(path, ResourceImageGroup(), SerializedFile::kCacheSize, 0, kNoTransferInstructionFlags), 0);
        // The objects belong to the fixture and outlive the file, so they must not depend on it
        // once they are read.
        auto* readBig = static_cast<SFBlob*>(Read(*file, 1, 0));
        auto* readPoint = static_cast<SFPoint*>(Read(*file, 2, 0));
        ASSERT_TRUE(readBig && readPoint);
        EXPECT_TRUE(readBig->m_Bytes == big->m_Bytes);
        EXPECT_EQ(readBig->m_Big, 99);
        EXPECT_EQ(readPoint->m_Y, 8);
    }
    CleanupAsyncReadManager();
    if (startFileSystem)
        FileSystem::Shutdown();
}
