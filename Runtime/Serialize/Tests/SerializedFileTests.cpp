#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileFixtures.h"
#include "Runtime/Serialize/Tests/SerializedFileTestClasses.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

using namespace sftest;

namespace
{
class SerializedFileTest : public ::testing::Test
{
protected:
    SerializedFileTest() : m_Model(SerializedFileTestOptions()) {}
    ~SerializedFileTest() override
    {
        for (Object* object : m_Created)
            DestroySingleObject(object);
    }

    // Produces the object of a path id with a run-time id and reads it; null when it cannot be
    // produced. `ok` receives ReadObject's answer.
    Object* Read(SerializedFile& file, int64_t pathID, bool* ok = nullptr)
    {
        int classID = 0;
        LocalSerializedObjectIdentifier script;
        MemLabelIdentifier label;
        if (!file.GetProduceData(pathID, classID, script, label))
            return nullptr;
        Object* object = Object::Produce(classID, 0, label, kObjectCreateAndRegister);
        if (object == nullptr)
            return nullptr;
        m_Created.push_back(object);
        const bool read = file.ReadObject(pathID, kObjectCreateAndRegister, false, nullptr, nullptr, *object);
        if (ok != nullptr)
            *ok = read;
        return object;
    }

    ScopedObjectModel m_Model;
    std::vector<Object*> m_Created;
};

// Points (x, y, z) of the fixtures, by path id.
struct PointValue
{
    int64_t pathID;
    int x;
    int y;
    float z;
};
const PointValue kPoints[] = {{1, 10, -1, 0.5f}, {2, 20, -2, 1.5f}, {5, 50, 0x12345678, -4.0f}};

Fixture PointFixture(uint32_t version, bool bigEndian, bool typeTrees = true)
{
    Fixture f;
    f.version = version;
    f.bigEndian = bigEndian;
    f.typeTrees = typeTrees;
    f.types.push_back({CLASS_SFPoint, PointTree()});
    for (const PointValue& p : kPoints)
        f.objects.push_back({p.pathID, CLASS_SFPoint, (uint16_t)CLASS_SFPoint, {(uint32_t)p.x, (uint32_t)p.y, FloatBits(p.z)}});
    FixtureExternal external;
    external.path = "sharedassets0.assets";
    external.guid[0] = 1;
    external.guid[1] = 2;
    external.guid[2] = 3;
    external.guid[3] = 4;
    external.type = 3;
    f.externals.push_back(external);
    return f;
}
}

// --- older versions, made by hand ----------------------------------------------------------------

TEST_F(SerializedFileTest, ReadsHandMadeFilesOfEveryLayout)
{
    struct Case
    {
        uint32_t version;
        bool bigEndian;
        bool typeTrees;
    };
    const Case cases[] = {
        {0, false, true},   // no engine version, platform or reference GUIDs (trees needed: no version to check)
        {2, true, true},    // a skipped word before each node's fields
        {3, false, true},   // nodes without index and meta flags
        {4, false, true},
        {5, false, true},   // reference GUIDs
        {8, false, true},   // metadata at the end, recursive trees
        {8, true, true},
        {9, false, true},   // metadata after the header
        {9, true, true},    // big-endian data and metadata
        {10, false, true},  // blob trees
        {11, false, true},  // recursive trees again, script types
        {11, true, false},
        {12, true, true},
        {13, false, true},  // type hashes
        {14, false, false}, // 64-bit ids, aligned entries
        {14, true, true},
        {15, false, true},  // the stripped flag
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version) + (c.bigEndian ? " big-endian" : " little-endian") +
                     (c.typeTrees ? " with trees" : " without trees"));
        LogRecorder log;
        int result = -2;
        FilePtr file = OpenBytes(BuildFixture(PointFixture(c.version, c.bigEndian, c.typeTrees)), result);
        ASSERT_EQ(result, 0) << file->GetLoadError();
        EXPECT_EQ(file->GetFormatVersion(), c.version);
        EXPECT_EQ(file->ShouldSwapEndian(), c.bigEndian);
        EXPECT_EQ(file->HasTypeTrees(), c.typeTrees);
        if (c.version >= 8)
            EXPECT_EQ(file->GetTargetPlatform(), 9);
        ASSERT_EQ(file->GetObjects().size(), 3u);
        ASSERT_EQ(file->GetExternalRefs().size(), 1u);
        EXPECT_EQ(file->GetExternalRefs()[0].pathName, "sharedassets0.assets");
        if (c.version >= 5)
        {
            EXPECT_TRUE(file->GetExternalRefs()[0].guid == DerudGUID(1, 2, 3, 4));
            EXPECT_EQ(file->GetExternalRefs()[0].type, 3);
        }
        EXPECT_EQ(file->GetHighestID(), 5);
        if (c.typeTrees)
        {
            ASSERT_NE(file->GetTypeTree(2), nullptr);
            EXPECT_EQ(Dump(*file->GetTypeTree(2)), "Base SFPoint 12 0x0\n"
                                                   "  m_X int 4 0x0\n"
                                                   "  m_Y int 4 0x0\n"
                                                   "  m_Z float 4 0x0\n");
        }
        for (const PointValue& p : kPoints)
        {
            bool ok = false;
            auto* point = static_cast<SFPoint*>(Read(*file, p.pathID, &ok));
            ASSERT_NE(point, nullptr);
            EXPECT_TRUE(ok);
            EXPECT_EQ(point->m_X, p.x);
            EXPECT_EQ(point->m_Y, p.y);
            EXPECT_EQ(point->m_Z, p.z);
        }
        if (c.typeTrees)
        {
            EXPECT_EQ(file->GetTypes().at(CLASS_SFPoint).m_EqualState, SerializedFile::kLayoutSame);
        }
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    }
}

TEST_F(SerializedFileTest, Version14EntriesSkipPaddingBeforeEachPathID)
{
    // The entries follow an unaligned stretch of metadata; the fixture builder pads before every
    // 64-bit id, so a reader that forgot the padding would read shifted ids.
    Fixture f = PointFixture(14, false, false);
    f.engineVersion = "5.3.4v1";   // 8 bytes: the object count ends at offset 41, not a multiple of 4
    const std::vector<uint8_t> metadata = FixtureMetadata(f, {0, 16, 32});
    ASSERT_NE((8 + 4 + 1 + 4 + 4 + 16 + 4) % 4, 0);
    ASSERT_GT(metadata.size(), 44u);
    EXPECT_EQ(metadata[41], 0);   // padding
    int result = -2;
    FilePtr file = OpenBytes(BuildFixture(f), result);
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(file->IsAvailable(1));
    EXPECT_TRUE(file->IsAvailable(2));
    EXPECT_TRUE(file->IsAvailable(5));
}

TEST_F(SerializedFileTest, Version8ReadsTheSameObjectsAsVersion9)
{
    int result8 = -2;
    int result9 = -2;
    FilePtr v8 = OpenBytes(BuildFixture(PointFixture(8, false)), result8);
    FilePtr v9 = OpenBytes(BuildFixture(PointFixture(9, false)), result9);
    ASSERT_EQ(result8, 0);
    ASSERT_EQ(result9, 0);
    ASSERT_EQ(v8->GetObjects().size(), v9->GetObjects().size());
    for (size_t i = 0; i < v8->GetObjects().size(); ++i)
    {
        EXPECT_EQ(v8->GetObjects()[i].first, v9->GetObjects()[i].first);
        auto* a = static_cast<SFPoint*>(Read(*v8, v8->GetObjects()[i].first));
        auto* b = static_cast<SFPoint*>(Read(*v9, v9->GetObjects()[i].first));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->m_X, b->m_X);
        EXPECT_EQ(a->m_Y, b->m_Y);
        EXPECT_EQ(a->m_Z, b->m_Z);
    }
}

TEST_F(SerializedFileTest, LegacyScriptReferencesAreExtractedFromObjectData)
{
    // Version 9 has no script-type list: a script behaviour's script comes from its own bytes,
    // at the stored offset of "m_Script" (here after an int and an aligned byte: offset 8).
    for (bool bigEndian : {false, true})
    {
        Fixture f;
        f.version = 9;
        f.bigEndian = bigEndian;
        f.types.push_back({CLASS_RezuZarozuzer,
                           {{0, "RezuZarozuzer", "Base", -1},
                            {1, "int", "m_Enabled", 4},
                            {1, "UInt8", "m_Flag", 1, kAlignBytesFlag},
                            {1, "PPtr<MonoScript>", "m_Script", 8},
                            {2, "int", "m_FileID", 4},
                            {2, "int", "m_PathID", 4},
                            {1, "string", "m_Name", -1}}});
        f.objects.push_back({3, CLASS_RezuZarozuzer, (uint16_t)CLASS_RezuZarozuzer, {1, 7, 2, 44, 0}});
        f.objects.push_back({4, CLASS_RezuZarozuzer, (uint16_t)CLASS_RezuZarozuzer, {1, 0, 2, 44, 0}});
        f.objects.push_back({6, CLASS_RezuZarozuzer, (uint16_t)CLASS_RezuZarozuzer, {1, 0, 1, 45, 0}});
        f.externals.push_back({"a.assets"});
        f.externals.push_back({"scripts.assets"});
        int result = -2;
        FilePtr file = OpenBytes(BuildFixture(f), result);
        ASSERT_EQ(result, 0);
        ASSERT_EQ(file->GetScriptTypes().size(), 2u);
        EXPECT_EQ(file->GetScriptTypes()[0].localSerializedFileIndex, 2);
        EXPECT_EQ(file->GetScriptTypes()[0].localIdentifierInFile, 44);
        EXPECT_EQ(file->GetScriptTypes()[1].localSerializedFileIndex, 1);
        EXPECT_EQ(file->GetScriptTypes()[1].localIdentifierInFile, 45);
        EXPECT_EQ(file->FindObject(3)->scriptTypeIndex, 0);
        EXPECT_EQ(file->FindObject(4)->scriptTypeIndex, 0);
        EXPECT_EQ(file->FindObject(6)->scriptTypeIndex, 1);
    }

    // No tree, a variable field before "m_Script", or a reference past the object's bytes.
    const std::vector<std::vector<FixtureNode>> bad = {
        {{0, "RezuZarozuzer", "Base", -1}, {1, "string", "m_Name", -1}, {1, "PPtr<MonoScript>", "m_Script", 8}},
        {{0, "RezuZarozuzer", "Base", -1}, {1, "int", "m_Enabled", 4}},
        {{0, "RezuZarozuzer", "Base", -1}, {1, "int", "a", 4}, {1, "int", "b", 4}, {1, "PPtr<MonoScript>", "m_Script", 8}},
    };
    for (size_t i = 0; i <= bad.size(); ++i)
    {
        Fixture f;
        f.version = 9;
        f.typeTrees = i < bad.size();
        if (f.typeTrees)
            f.types.push_back({CLASS_RezuZarozuzer, bad[i]});
        f.objects.push_back({3, CLASS_RezuZarozuzer, (uint16_t)CLASS_RezuZarozuzer, {1, 2, 3}});
        LogRecorder log;
        int result = -2;
        FilePtr file = OpenBytes(BuildFixture(f), result);
        EXPECT_EQ(result, -1) << i;
        EXPECT_EQ(file->GetLoadError(), kSerializedFileScriptExtractionFailed) << i;
        EXPECT_EQ(log.Count("Script extraction failure"), 1) << i;
    }
}

TEST_F(SerializedFileTest, DeprecatedClassesArePatched)
{
    Fixture f;
    f.version = 15;
    f.typeTrees = false;
    f.types = {{CLASS_RezuZarozuzer, {}}, {241, {}}, {243, {}}, {245, {}}, {1012, {}}, {5, {}}};
    f.objects = {
        {1, CLASS_RezuZarozuzer, (uint16_t)CLASS_RezuZarozuzer, {0}, 0},   // built-in terrain by path
        {2, CLASS_RezuZarozuzer, (uint16_t)CLASS_RezuZarozuzer, {0}, 1},   // built-in terrain by GUID
        {3, CLASS_RezuZarozuzer, (uint16_t)CLASS_RezuZarozuzer, {0}, 2},   // another script
        {4, CLASS_RezuZarozuzer, (uint16_t)CLASS_RezuZarozuzer, {0}, 3},   // the path in other case
        {5, 241, 241, {0}}, {6, 243, 243, {0}}, {7, 245, 245, {0}}, {8, 1012, 1012, {0}}, {9, 5, 5, {0}},
    };
    f.scriptTypes = {{1, 12000}, {2, 12000}, {1, 12001}, {3, 12000}};
    f.externals.push_back({"library/derud default resources"});
    FixtureExternal byGUID;
    byGUID.path = "elsewhere";
    byGUID.guid[2] = 14;
    f.externals.push_back(byGUID);
    f.externals.push_back({"Library/Derud Default Resources"});
    int result = -2;
    FilePtr file = OpenBytes(BuildFixture(f), result);
    ASSERT_EQ(result, 0);
    const std::pair<int64_t, int> expected[] = {{1, CLASS_Terrain}, {2, CLASS_Terrain}, {3, CLASS_RezuZarozuzer},
                                                {4, CLASS_RezuZarozuzer}, {5, CLASS_AudioMixer}, {6, CLASS_AudioMixerGroup},
                                                {7, CLASS_AudioMixerSnapshot}, {8, 1011}, {9, 5}};
    for (const auto& e : expected)
        EXPECT_EQ(file->GetClassID(e.first), e.second) << e.first;
    EXPECT_EQ(file->FindObject(1)->scriptTypeIndex, -1);
    EXPECT_EQ(file->FindObject(3)->scriptTypeIndex, 2);
}

// --- damaged files -----------------------------------------------------------------------------

// An object whose reader asks for more bytes than were stored (a layout changed without its
// tree, or no tree at all): the reader is bounded to the object's bytes, so the missing field
// reads as zero under the one corruption report, the reader never ends past the object and the
// size-mismatch report after the read never fires, whichever class was read.
TEST_F(SerializedFileTest, AnObjectShorterThanItsReaderStopsAtItsOwnBytes)
{
    for (const bool typeTrees : {true, false})
    {
        SCOPED_TRACE(typeTrees ? "with trees" : "without trees");
        Fixture f = PointFixture(15, false, typeTrees);
        for (FixtureObject& object : f.objects)
            object.words.pop_back();   // m_Z not stored: 8 bytes where the reader takes 12
        LogRecorder log;
        int result = -2;
        FilePtr file = OpenBytes(BuildFixture(f), result);
        ASSERT_EQ(result, 0) << file->GetLoadError();
        bool ok = false;
        auto* point = static_cast<SFPoint*>(Read(*file, 2, &ok));
        ASSERT_NE(point, nullptr);
        EXPECT_TRUE(ok);
        EXPECT_EQ(point->m_X, 20);
        EXPECT_EQ(point->m_Y, -2);
        EXPECT_EQ(point->m_Z, 0.0f);
        EXPECT_EQ(log.Count("is corrupted! Remove it and launch derud again!"), 1) << log.Text();
        EXPECT_EQ(log.Count("Mismatched serialization"), 0) << log.Text();
        EXPECT_EQ(log.Count("different serialization layout"), 0) << log.Text();
    }
}

TEST_F(SerializedFileTest, DamagedFilesAreRefusedWithTheirReason)
{
    const std::vector<uint8_t> good = BuildFixture(PointFixture(15, false));
    {
        int result = -2;
        ASSERT_EQ((OpenBytes(good, result), result), 0);
    }
    const uint32_t metadataSize = GetBE32(good, kHeaderMetadataSize);
    const uint32_t dataOffset = GetBE32(good, kHeaderDataOffset);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int result;
        SerializedFileLoadError error;
    };
    auto header = [&](size_t at, uint32_t value) {
        Builder b;
        b.Raw(good);
        b.PutBE32(at, value);
        return b.Bytes();
    };
    auto fixture = [](auto change) {
        Fixture f = PointFixture(15, false);
        change(f);
        return BuildFixture(f);
    };
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 19);
    std::vector<uint8_t> badEndianness = good;
    badEndianness[kHeaderEndianness] = 2;
    std::vector<uint8_t> badTree = good;
    // The root's depth byte inside the first stored tree: after version string (8), platform
    // (4), tree flag (1), count (4), key (4), hash (16), node and string counts (8), version (2).
    badTree[20 + 8 + 4 + 1 + 4 + 4 + 16 + 8 + 2] = 3;
    std::vector<uint8_t> cutFile(good.begin(), good.end() - 1);
    // A version-9 header that says the metadata is empty: the reader then has no bytes at all
    // (its pointers are null) and must not scan them for the engine version string.
    Builder emptyMetadata;
    emptyMetadata.BE32(0).BE32(SerializedFileFormat::kHeaderSize).BE32(9).BE32(SerializedFileFormat::kHeaderSize).U8(0).Zeros(3);

    const Case cases[] = {
        {"19 bytes", truncated, -1, kSerializedFileTruncatedHeader},
        {"empty", {}, -1, kSerializedFileTruncatedHeader},
        {"version 16", header(kHeaderVersion, 16), 1, kSerializedFileVersionTooNew},
        {"version 1", header(kHeaderVersion, 1), -1, kSerializedFileInvalidHeader},
        // Read as the oldest layout, the metadata is then taken from the end of the file.
        {"version 0 over a newer layout", header(kHeaderVersion, 0), -1, kSerializedFileTruncatedMetadata},
        {"metadata size 0xFFFFFFFF", header(kHeaderMetadataSize, 0xFFFFFFFFu), -1, kSerializedFileInvalidHeader},
        {"metadata runs into the data", header(kHeaderMetadataSize, dataOffset - 19), -1, kSerializedFileBadMetadataRange},
        {"metadata cut short", header(kHeaderMetadataSize, metadataSize - 100), -1, kSerializedFileTruncatedMetadata},
        {"data offset past the file", header(kHeaderDataOffset, (uint32_t)good.size() + 1), -1, kSerializedFileBadMetadataRange},
        {"data offset inside the header", header(kHeaderDataOffset, 4), -1, kSerializedFileBadMetadataRange},
        {"file size past the source", header(kHeaderFileSize, (uint32_t)good.size() + 16), -1, kSerializedFileBadMetadataRange},
        {"source shorter than the file", cutFile, -1, kSerializedFileBadMetadataRange},
        {"endianness 2", badEndianness, -1, kSerializedFileInvalidHeader},
        {"version 9, metadata size 0", emptyMetadata.Bytes(), -1, kSerializedFileTruncatedMetadata},
        {"bad type tree", badTree, -1, kSerializedFileInvalidTypeTree},
        {"object one byte past the data", fixture([](Fixture& f) { f.objects[2].sizeOverride = 16 + 1; }), -1,
         kSerializedFileObjectOutsideFile},
        {"object start far outside", fixture([](Fixture& f) { f.objects[0].startOverride = 0xFFFFFFF0u; }), -1,
         kSerializedFileObjectOutsideFile},
        {"object of an unlisted type", fixture([](Fixture& f) { f.objects[1].typeKey = 99; }), -1,
         kSerializedFileInvalidObjectTable},
        {"unsorted path ids", fixture([](Fixture& f) { std::swap(f.objects[0].pathID, f.objects[1].pathID); }), -1,
         kSerializedFileInvalidObjectTable},
        {"repeated path id", fixture([](Fixture& f) { f.objects[1].pathID = f.objects[0].pathID; }), -1,
         kSerializedFileInvalidObjectTable},
        {"script index out of range", fixture([](Fixture& f) { f.objects[1].scriptIndex = 0; }), -1,
         kSerializedFileInvalidObjectTable},
        {"script index below -1", fixture([](Fixture& f) { f.objects[1].scriptIndex = -2; }), -1,
         kSerializedFileInvalidObjectTable},
        {"two types of one key", fixture([](Fixture& f) { f.types.push_back(f.types[0]); }), -1,
         kSerializedFileInvalidObjectTable},
        {"external path with ..", fixture([](Fixture& f) { f.externals[0].path = "../../etc/passwd"; }), -1,
         kSerializedFileExternalOutsideData},
        {"absolute external path", fixture([](Fixture& f) { f.externals[0].path = "/etc/passwd"; }), -1,
         kSerializedFileExternalOutsideData},
        {"another build target", fixture([](Fixture& f) { f.platform = 13; }), -1, kSerializedFileWrongTargetPlatform},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        int result = -2;
        FilePtr file = OpenBytes(c.bytes, result);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(file->GetLoadError(), c.error) << c.what;
        // A refused file holds nothing that could be read.
        EXPECT_TRUE(file->GetObjects().empty()) << c.what;
        EXPECT_FALSE(file->IsAvailable(1)) << c.what;
    }
}

// Empty metadata is a reader over no bytes, null pointers included: strings come back empty
// without a scan, other reads fail.
TEST(SerializedFileMetadataReaderTest, EmptyMetadataReadsNothing)
{
    SerializedFileMetadataReader reader(nullptr, nullptr, false);
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_EQ(reader.Offset(), 0u);
}

TEST_F(SerializedFileTest, OldVersionsBoundTheirMetadataAtTheEnd)
{
    const std::vector<uint8_t> good = BuildFixture(PointFixture(8, false));
    const uint32_t fileSize = GetBE32(good, kHeaderFileSize);
    struct Case
    {
        const char* what;
        uint32_t metadataSize;
    };
    const Case cases[] = {{"no metadata", 0}, {"more metadata than file", fileSize + 1}, {"metadata over the header", fileSize - 10}};
    for (const Case& c : cases)
    {
        Builder b;
        b.Raw(good);
        b.PutBE32(kHeaderMetadataSize, c.metadataSize);
        int result = -2;
        FilePtr file = OpenBytes(b.Bytes(), result);
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_NE(file->GetLoadError(), kSerializedFileLoadSucceeded) << c.what;
    }
    // An object reaching into the metadata at the end.
    Fixture f = PointFixture(8, false);
    f.objects[2].sizeOverride = 17;
    int result = -2;
    FilePtr file = OpenBytes(BuildFixture(f), result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(file->GetLoadError(), kSerializedFileObjectOutsideFile);
}

TEST_F(SerializedFileTest, AFileInsideALargerOne)
{
    // Archives hold serialized files at an offset; the header and every object are read there.
    const std::vector<uint8_t> inner = BuildFixture(PointFixture(15, false));
    Builder outer;
    outer.Zeros(64).Raw(inner).Zeros(100);
    FilePtr file(new SerializedFile());
    ASSERT_EQ(file->InitializeRead(std::make_unique<OwnedMemorySource>(outer.Bytes()), "archive:/cab/inner", ResourceImageGroup(),
                                   kNoTransferInstructionFlags, 64, (int64_t)inner.size()),
              0);
    auto* point = static_cast<SFPoint*>(Read(*file, 5));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->m_X, 50);
    EXPECT_EQ(file->FindObject(1)->byteStart % 16, 0u);

    // A length beyond the source, or an offset past it.
    FilePtr tooLong(new SerializedFile());
    EXPECT_EQ(tooLong->InitializeRead(std::make_unique<OwnedMemorySource>(outer.Bytes()), "x", ResourceImageGroup(),
                                      kNoTransferInstructionFlags, 64, (int64_t)inner.size() + 101),
              -1);
    FilePtr pastEnd(new SerializedFile());
    EXPECT_EQ(pastEnd->InitializeRead(std::make_unique<OwnedMemorySource>(outer.Bytes()), "x", ResourceImageGroup(),
                                      kNoTransferInstructionFlags, outer.Size() + 1),
              -1);
}

TEST_F(SerializedFileTest, RandomCorruptionNeverCrashes)
{
    // Files of every layout, written and hand-made, damaged at random: every open and every read
    // of what opened must end in a result, never a crash or a read outside the bytes (the suite
    // is also run under AddressSanitizer).
    std::vector<std::vector<uint8_t>> sources;
    for (uint32_t version : {8u, 9u, 11u, 14u, 15u})
        for (bool bigEndian : {false, true})
            sources.push_back(BuildFixture(PointFixture(version, bigEndian)));
    {
        SFNode* a = CreateObjectFromCode<SFNode>();
        SFHolder* h = CreateObjectFromCode<SFHolder>();
        SFBlob* blob = CreateObjectFromCode<SFBlob>();
        m_Created.insert(m_Created.end(), {a, h, blob});
        a->m_Label = "text";
        a->m_Links = {PPtr<Object>(h), PPtr<Object>(a)};
        h->m_Numbers = {1, 2, 3, 4};
        h->m_Names = {{1, "x"}, {2, "yy"}};
        for (int i = 0; i < 40; ++i)
            blob->m_Bytes.push_back((uint8_t)i);
        InstanceIDFileTable table;
        table.Add(a->GetInstanceID(), "w", 1);
        table.Add(h->GetInstanceID(), "w", 2);
        table.Add(blob->GetInstanceID(), "other", 3);
        SerializedFileWriter writer("w");
        writer.SetInstanceIDTable(&table);
        writer.AddObject(*a, 1);
        writer.AddObject(*h, 2);
        writer.AddObject(*blob, 3);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.WriteToMemory(bytes));
        sources.push_back(ToVector(bytes));
    }

    // Objects whose stored layout differs go alternately to the tolerant reader and to a
    // stand-in that checks it is handed a range inside the source.
    SerializedFileTypeTreeReadFunction* checkRange = [](Object&, const TypeTree& stored, CacheReaderBase& source,
                                                         size_t start, size_t size, TransferInstructionFlags,
                                                         MemLabelIdentifier, const ResourceImageGroup&) -> size_t {
        EXPECT_LE(start + size, source.GetFileLength());
        EXPECT_GE(stored.GetNodeCount(), 1u);
        return start;
    };
    ScopedTypeTreeReadFunction restore(nullptr);

    LogRecorder log;
    std::mt19937 random(12345);
    int opened = 0;
    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        std::vector<uint8_t> bytes = sources[(size_t)iteration % sources.size()];
        const int kind = (int)(random() % 4);
        if (kind == 0)
        {
            // A few random bytes.
            for (int n = 1 + (int)(random() % 4); n > 0; --n)
                bytes[random() % bytes.size()] = (uint8_t)random();
        }
        else if (kind == 1)
        {
            // Truncation.
            bytes.resize(random() % bytes.size());
        }
        else if (kind == 2)
        {
            // One 32-bit word replaced by an extreme value.
            static const uint32_t kValues[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFu, 24, 5001};
            if (bytes.size() >= 4)
            {
                const size_t at = random() % (bytes.size() - 3);
                const uint32_t value = kValues[random() % 8];
                std::memcpy(&bytes[at], &value, 4);
            }
        }
        else
        {
            // A bit flip inside the metadata region (the first 300 bytes hold most of it).
            const size_t at = random() % std::min<size_t>(bytes.size(), 300);
            bytes[at] ^= (uint8_t)(1u << (random() % 8));
        }

        SetSerializedFileTypeTreeReadFunction(iteration % 2 == 0 ? &ReadObjectWithTypeTree : checkRange);
        int result = -2;
        FilePtr file = OpenBytes(bytes, result, kNoTransferInstructionFlags, "random", 64 + 4 * (int)(random() % 64));
        ASSERT_TRUE(result == 0 || result == -1 || result == 1);
        if (result != 0)
            continue;
        ++opened;
        for (const auto& entry : file->GetObjects())
        {
            Read(*file, entry.first);
            file->GetTypeTree(entry.first);
        }
        for (Object* object : m_Created)
            DestroySingleObject(object);
        m_Created.clear();
    }
    EXPECT_GT(opened, 100);
}

// --- scene ids ---------------------------------------------------------------------------------

TEST(SerializedFileSceneIDs, RangeFitsThirtyTwoBitInstanceIDs)
{
    SceneInstanceIDRange range;
    const int64_t ids[] = {1, 7, 3};
    ASSERT_TRUE(CalculateSceneInstanceIDRange(100, ids, 3, range));
    EXPECT_EQ(range.first, 102);
    EXPECT_EQ(range.last, 102 + 14);

    ASSERT_TRUE(CalculateSceneInstanceIDRange(0, nullptr, 0, range));
    EXPECT_EQ(range.first, 2);
    EXPECT_EQ(range.last, 2);

    // The largest id that still fits, one more, a 64-bit id, a negative id, a full counter.
    const int64_t fits[] = {(INT_MAX - 102) / 2};
    EXPECT_TRUE(CalculateSceneInstanceIDRange(100, fits, 1, range));
    EXPECT_LE((int64_t)range.first + 2 * fits[0], (int64_t)INT_MAX);
    const int64_t tooLarge[] = {(INT_MAX - 102) / 2 + 1};
    const int64_t huge[] = {(int64_t)1 << 40};
    const int64_t negative[] = {5, -1};
    SceneInstanceIDRange untouched{7, 9};
    EXPECT_FALSE(CalculateSceneInstanceIDRange(100, tooLarge, 1, untouched));
    EXPECT_FALSE(CalculateSceneInstanceIDRange(100, huge, 1, untouched));
    EXPECT_FALSE(CalculateSceneInstanceIDRange(100, negative, 2, untouched));
    EXPECT_FALSE(CalculateSceneInstanceIDRange(INT_MAX - 1, ids, 3, untouched));
    EXPECT_EQ(untouched.first, 7);
    EXPECT_EQ(untouched.last, 9);
}

TEST_F(SerializedFileTest, ReferenceCountDestroysAtZero)
{
    int result = -2;
    SerializedFile* file = new SerializedFile();
    result = file->InitializeRead(std::make_unique<OwnedMemorySource>(BuildFixture(PointFixture(15, false))), "rc",
                                  ResourceImageGroup(), kNoTransferInstructionFlags);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(file->GetRefCount(), 1);
    file->Retain();
    EXPECT_EQ(file->GetRefCount(), 2);
    file->Release();
    EXPECT_EQ(file->GetRefCount(), 1);
    EXPECT_TRUE(file->GetReadOptions() & kSerializedFileReadOptions);
    file->Release();   // destroyed (the sanitizer build sees a leak or a double free otherwise)
}
