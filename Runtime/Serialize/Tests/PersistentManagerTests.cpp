// Identifiers, streams and unloading of the persistent manager.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestSupport.h"

using namespace pmtest;

namespace
{
// Builds the pair of file index and local identifier that the remapper keys on. It serves both as
// lookup input and as the expected value of reverse lookups; FileObject(-1, 0) is what a failed
// reverse lookup leaves behind.
SerializedObjectIdentifier FileObject(int file, int64_t local)
{
    SerializedObjectIdentifier identifier;
    identifier.serializedFileIndex = file;
    identifier.localIdentifierInFile = local;
    return identifier;
}

// --- Remapper on its own ---------------------------------------------------------------------

TEST(Remapper, IdsArePositiveEvenAndStablePerIdentifier)
{
    // The counter starts at 0 and moves by 2 for each new identifier. Asking for (0, 5) again
    // returns 2 without moving it, which is why (1, 5) gets 6 and not 8. A file index of -1 yields
    // 0, the id that stands for no object, and uses up no id.
    Remapper remapper;
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(0, 5)), 2);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(0, 6)), 4);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(0, 5)), 2);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(1, 5)), 6);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(-1, 5)), 0);

    // The same variable is used for a hit and then a miss. Id 8 was not handed out, and the miss
    // must overwrite the (1, 5) left from the hit, so that a caller who ignores the return value
    // doesn't work with a stale identifier.
    SerializedObjectIdentifier back;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(6, back));
    EXPECT_EQ(back, FileObject(1, 5));
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(8, back));
    EXPECT_EQ(back, FileObject(-1, 0));
}

// The batch form must hand out exactly the ids one call per identifier would, whatever the
// order, with known identifiers of this and other files lying in between.
TEST(Remapper, BatchIdsEqualOneCallPerIdentifier)
{
    // The rows are an ascending run, a descending run with a jump, repeats mixed with new values,
    // negatives and zero with wide gaps, and an empty batch. They run one after another on the
    // same remappers, so later rows also meet identifiers that earlier rows made known.
    const std::vector<std::vector<int64_t>> batches = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {10, 9, 8, 7, 1},
        {3, 3, 2, 2, 40, 41, 42},
        {-5, 0, 5, 100, 101, 6, 7, 200, 1000, 1001, 1002, 1003, 1004, 1005},
        {}};
    Remapper single;
    Remapper batch;
    // Both remappers need the same history, or their counters would differ before the first batch.
    // The five locals of file 1 take ids 2 to 10, the other two files 12 and 14. In the first
    // batch local 1 then gets 16, 2 gets 18, 3 gets 20, the known 4 answers 2, and 5 goes on with
    // 22.
    for (Remapper* remapper : {&single, &batch})
    {
        // Known entries around and inside the batches' ranges, in files 0 and 2.
        for (int64_t local : {4, 8, 41, 150, 1003})
            remapper->GetOrGenerateMemoryID(FileObject(1, local));
        remapper->GetOrGenerateMemoryID(FileObject(0, 7));
        remapper->GetOrGenerateMemoryID(FileObject(2, 1));
    }
    for (const std::vector<int64_t>& locals : batches)
    {
        std::vector<int> expected;
        for (int64_t local : locals)
            expected.push_back(single.GetOrGenerateMemoryID(FileObject(1, local)));
        // Ids are positive or 0, so a slot the batch call leaves unwritten still holds -1 and
        // fails the comparison.
        std::vector<int> got(locals.size(), -1);
        batch.GetOrGenerateMemoryIDs(1, locals.data(), locals.size(), got.data());
        EXPECT_EQ(got, expected);
    }
    // Equal id lists alone would not show an id skipped after the last new identifier or an entry
    // stored twice. The entry count and the counter do.
    EXPECT_EQ(batch.GetEntryCount(), single.GetEntryCount());
    EXPECT_EQ(batch.GetLastInstanceID(), single.GetLastInstanceID());
    // Walks each even id handed out so far and compares the reverse direction as well, both the
    // success flag and the identifier.
    for (int id = 2; id <= single.GetLastInstanceID(); id += 2)
    {
        SerializedObjectIdentifier a, b;
        EXPECT_EQ(single.InstanceIDToSerializedObjectIdentifier(id, a), batch.InstanceIDToSerializedObjectIdentifier(id, b));
        EXPECT_EQ(a, b);
    }
}

// Removal works on the file index and returns how many identifiers it dropped. The ids of the
// other files stay valid, and the counter is not wound back.
TEST(Remapper, RemovingAFileForgetsOnlyItsIds)
{
    Remapper remapper;
    const int a1 = remapper.GetOrGenerateMemoryID(FileObject(3, 1));
    const int b1 = remapper.GetOrGenerateMemoryID(FileObject(4, 1));
    // A local identifier close to the lower end of the 64-bit range must be found with the rest of
    // its file, not only the small positive ones. The three ids here are 2, 4 and 6, and 2 and 6
    // are the ones to go.
    const int a2 = remapper.GetOrGenerateMemoryID(FileObject(3, INT64_MIN + 1));
    EXPECT_EQ(remapper.RemoveCompleteSerializedFileIndex(3), 2);
    SerializedObjectIdentifier back;
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(a1, back));
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(a2, back));
    EXPECT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(b1, back));
    // Only the entry of file 4 is left. The next id is 8, which is b1 + 4, because the counter
    // still stands at 6; handing out 2 again could tie an old reference to a different object.
    EXPECT_EQ(remapper.GetEntryCount(), 1u);
    // A forgotten identifier gets a new id.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(3, 1)), b1 + 4);
}

// While a range is active, ids of its file are computed as first + 2 * local instead of being
// stored one by one. The range is limited to one file and to locals from 0 to the largest one
// given.
TEST(Remapper, PreallocatedRangeCoversOnlyItsFileAndItsIdentifiers)
{
    Remapper remapper;
    remapper.GetOrGenerateMemoryID(FileObject(0, 1));   // last id 2
    // The order of the list doesn't matter. Its largest value, 10, sets the size of the range, so
    // ids from 4 up to 4 + 2 * 10 = 24 are reserved although only three locals are named.
    const int64_t locals[] = {3, 1, 10};
    int first = 0;
    ASSERT_TRUE(remapper.PreallocateIDs(locals, 3, 7, first));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(remapper.GetLastInstanceID(), 24);
    // Local 3 gives 4 + 2 * 3 = 10, and the way back gives (10 - 4) / 2 = 3. The entry count stays
    // at 1, the identifier of file 0, because ids computed this way make no map entry.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(7, 3)), 10);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(7, 10)), 24);
    SerializedObjectIdentifier back;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(10, back));
    EXPECT_EQ(back, FileObject(7, 3));
    EXPECT_EQ(remapper.GetEntryCount(), 1u);

    // Beyond the range (or negative) the id comes from the map; inside it, it would collide with
    // the ids handed out after the load.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(7, 11)), 26);
    // Computed by the range's rule, local -1 would give 4 - 2 = 2, the id that file 0 already
    // holds. Taking the next id from the counter gives 28.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(7, -1)), 28);
    // Other files use the map meanwhile.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(2, 3)), 30);

    // Clearing ends the computed ids in both directions, since nothing was stored for them. The
    // counter keeps its place after 30, so local 3 of file 7 now gets 32 as a plain map entry and
    // not its former 10.
    remapper.ClearPreallocateIDs();
    EXPECT_FALSE(remapper.HasPreallocatedIDs());
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(10, back));
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(7, 3)), 32);
}

// A range is checked as a whole before anything changes: a refusal leaves the counter at 0 and no
// range active.
TEST(Remapper, RangesThatDoNotFitThirtyTwoBitIdsAreRefused)
{
    Remapper remapper;
    int first = 0;
    // One negative local is enough to refuse the list, even next to a valid one, because its
    // computed id would lie below the start of the range.
    const int64_t negative[] = {1, -4};
    EXPECT_FALSE(remapper.PreallocateIDs(negative, 2, 0, first));
    // Two times a 64-bit local identifier added to the ids: 2^40 would wrap a 32-bit id.
    const int64_t huge[] = {int64_t(1) << 40};
    EXPECT_FALSE(remapper.PreallocateIDs(huge, 1, 0, first));
    EXPECT_FALSE(remapper.HasPreallocatedIDs());
    EXPECT_EQ(remapper.GetLastInstanceID(), 0);

    // The largest range that fits ends on the largest even id.
    const int64_t largest[] = {(INT_MAX - 2) / 2};
    // The start is 2 and the largest local is 1073741822, so the last id is 2 + 2147483644 =
    // 2147483646, or INT_MAX - 1. A local larger by one would push the sum past the int range.
    ASSERT_TRUE(remapper.PreallocateIDs(largest, 1, 0, first));
    EXPECT_EQ(remapper.GetLastInstanceID(), INT_MAX - 1);
    remapper.ClearPreallocateIDs();

    // With the counter on the largest even id, adding 2 would overflow. The remapper answers 0,
    // logs the exhaustion and leaves the counter where it is, so later calls can't wrap into
    // negative ids.
    sftest::LogRecorder log;
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(1, 1)), 0);
    EXPECT_EQ(log.Count("No instance id is left"), 1);
    EXPECT_EQ(remapper.GetLastInstanceID(), INT_MAX - 1);
}

// Raising is a maximum, not an assignment. The second call finds the counter at 10002 and must
// leave it alone; setting it back to 10000 would hand out 10002 a second time.
TEST(Remapper, ManagersRaiseTheCounterOnlyWhenBelow)
{
    Remapper remapper;
    remapper.RaiseLastInstanceID(10000);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(0, 1)), 10002);
    remapper.RaiseLastInstanceID(10000);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(FileObject(0, 2)), 10004);
}

// --- the manager ---------------------------------------------------------------------------------

class PersistentManagerIdentifiersTest : public PersistentManagerTest
{
};

// Ids come from the order of asking, whether or not the file exists. A path differing only in
// letter case names the same file entry, so X.ASSETS answers with the id of x.assets.
TEST_F(PersistentManagerIdentifiersTest, FirstIdsAndIdsAfterTheManagers)
{
    EXPECT_EQ(IDOf("x.assets", 5), 2);
    EXPECT_EQ(IDOf("x.assets", 6), 4);
    EXPECT_EQ(IDOf("x.assets", 5), 2);
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID(PathOf("X.ASSETS"), 5), 2);
    // This lifts the counter from 4 to 10000, so the next new identifier gets 10002. The lowest
    // object id must have gone below -9999 as well, which keeps the first ten thousand ids on both
    // sides apart from later ones.
    Manager().DoneLoadingManagers();
    EXPECT_EQ(IDOf("y.assets", 1), 10002);
    EXPECT_LT(Object::GetLowestInstanceID(), -9999);
}

// Local ids, class ids and availability are answered from the file's own table; no object is
// loaded here between writing and asking.
TEST_F(PersistentManagerIdentifiersTest, AFileAnswersForItsObjects)
{
    PMNode* node = Make<PMNode>();
    PMAsset* asset = Make<PMAsset>();
    Place(*node, "f.assets", 3);
    Place(*asset, "f.assets", 9);
    WriteFile("f.assets");
    ForgetWrittenObjects();

    // The two arrays run in parallel: entry i of both describes the same object, here 3 with
    // PMNode and 9 with PMAsset. After the query the stream counts as loaded.
    dynamic_array<int64_t> fileIDs(kMemTempAlloc);
    dynamic_array<int> classIDs(kMemTempAlloc);
    Manager().GetAllFileIDsAndClassIDsFromPath(PathOf("f.assets"), fileIDs, classIDs);
    EXPECT_EQ(std::vector<int64_t>(fileIDs.begin(), fileIDs.end()), (std::vector<int64_t>{3, 9}));
    EXPECT_EQ(std::vector<int>(classIDs.begin(), classIDs.end()), (std::vector<int>{CLASS_PMNode, CLASS_PMAsset}));
    EXPECT_TRUE(Manager().IsStreamLoaded(PathOf("f.assets")));

    EXPECT_EQ(Manager().GetClassIDFromPathAndFileID(PathOf("f.assets"), 9), CLASS_PMAsset);
    EXPECT_EQ(Manager().GetClassIDFromPathAndFileID(PathOf("f.assets"), 4), -1);
    const int nodeID = IDOf("f.assets", 3);
    EXPECT_TRUE(Manager().IsObjectAvailable(nodeID));
    EXPECT_TRUE(IsObjectAvailable(nodeID));   // through the object model's seam
    EXPECT_EQ(Manager().GetSerializedClassID(nodeID), CLASS_PMNode);
    // Asking for an id registers local 4 although the file has no such object. Holding an id
    // therefore says nothing about availability, which has to be asked separately.
    EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("f.assets", 4)));
    // Negative ids belong to objects made at run time. The remapper has no identifier for -12, and
    // the answer is -1 instead of a class.
    EXPECT_EQ(Manager().GetSerializedClassID(-12), -1);
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(Manager().InstanceIDToSerializedObjectIdentifier(nodeID, identifier));
    EXPECT_EQ(identifier.localIdentifierInFile, 3);
}

// An absent file is an ordinary state: the id is handed out, the open attempt fails quietly, and
// the error text equals that of a path nobody has asked for.
TEST_F(PersistentManagerIdentifiersTest, AMissingFileIsNoErrorAndItsObjectsAreUnavailable)
{
    sftest::LogRecorder log;
    const int id = IDOf("missing.assets", 1);
    EXPECT_GT(id, 0);
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
    EXPECT_FALSE(Manager().IsStreamLoaded(PathOf("missing.assets")));
    EXPECT_EQ(Manager().GetLoadErrorMessageFromPath(PathOf("missing.assets")), "");
    EXPECT_EQ(Manager().GetLoadErrorMessageFromPath(PathOf("never-named.assets")), "");
    EXPECT_TRUE(log.Lines().empty());
}

// Two ways of failing to open get different texts: a version above the supported one is named as
// the reason, anything else falls back to the general sentence.
TEST_F(PersistentManagerIdentifiersTest, LoadErrorsAreDescribed)
{
    // A header that claims version 16, and one that is too short to be a file.
    // Big-endian metadata size 0, file size 40, version 16, data offset 40.
    uint8_t tooNew[40] = {0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 16, 0, 0, 0, 40};
    ASSERT_TRUE(WriteBytesToFile(tooNew, sizeof(tooNew), PathOf("new.assets")));
    const uint8_t junk[7] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(WriteBytesToFile(junk, sizeof(junk), PathOf("junk.assets")));

    // These calls make the manager try to open both files. The texts asked for below describe the
    // outcome of that attempt, so the order matters.
    EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("new.assets", 1)));
    EXPECT_FALSE(Manager().IsObjectAvailable(IDOf("junk.assets", 1)));
    EXPECT_EQ(Manager().GetLoadErrorMessageFromPath(PathOf("new.assets")),
              "Failed to load '" + PathOf("new.assets") +
                  "' because its serialized file version is higher than what this version of Derud supports.");
    EXPECT_EQ(Manager().GetLoadErrorMessageFromPath(PathOf("junk.assets")),
              "Unknown error occurred while loading '" + PathOf("junk.assets") + "'.");

    // A failed open is tried again on the next use.
    WriteNodes("junk.assets", 1);
    EXPECT_TRUE(Manager().IsObjectAvailable(IDOf("junk.assets", 1)));
    EXPECT_EQ(Manager().GetLoadErrorMessageFromPath(PathOf("junk.assets")), "");
}

// Follows one object through destruction. The mark that it is destroyed belongs to the manager's
// view of the stream, not to the file on disk, and it outlives an ordinary close.
TEST_F(PersistentManagerIdentifiersTest, DestroyedFromFileStaysUnavailableUntilTheStreamForgetsIt)
{
    WriteNodes("d.assets", 3);
    const int id = IDOf("d.assets", 2);
    ASSERT_TRUE(Manager().IsObjectAvailable(id));

    // Two things happen: the id loses its identifier, and local 2 is marked as destroyed in the
    // open stream, so listing the file yields 1 and 3 only.
    Manager().MakeObjectUnpersistent(id, kDestroyFromFile);
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
    dynamic_array<int64_t> fileIDs(kMemTempAlloc);
    Manager().GetAllFileIDs(PathOf("d.assets"), fileIDs);
    EXPECT_EQ(std::vector<int64_t>(fileIDs.begin(), fileIDs.end()), (std::vector<int64_t>{1, 3}));
    // Asked again: a new id, still unavailable.
    const int again = IDOf("d.assets", 2);
    EXPECT_NE(again, id);
    EXPECT_FALSE(Manager().IsObjectAvailable(again));

    // The second argument decides whether the destroyed marks are dropped. With false the stream
    // closes but the mark stays, so the reopened file still hides local 2.
    Manager().UnloadStream(PathOf("d.assets"), false);
    EXPECT_FALSE(Manager().IsStreamLoaded(PathOf("d.assets")));
    EXPECT_FALSE(Manager().IsObjectAvailable(again));   // reopened on demand
    EXPECT_TRUE(Manager().IsStreamLoaded(PathOf("d.assets")));

    // With true the marks go too. The id in again is still mapped to local 2, and since the bytes
    // on disk were not touched, the object is available once more.
    Manager().UnloadStream(PathOf("d.assets"), true);
    EXPECT_TRUE(Manager().IsObjectAvailable(again));
}

// Detaching without destroying cuts only the link from id to identifier. The object remains in the
// file, and asking for it again ties it to an id under which it is available.
TEST_F(PersistentManagerIdentifiersTest, DetachingKeepsTheFileEntry)
{
    WriteNodes("k.assets", 1);
    const int id = IDOf("k.assets", 1);
    Manager().MakeObjectUnpersistent(id, kDontDestroyFromFile);
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(id, identifier));
    EXPECT_TRUE(Manager().IsObjectAvailable(IDOf("k.assets", 1)));
}

// The persistent flag of a live object decides whether its id may be detached. An object that
// isn't persistent keeps the file's entry intact, even when destruction is requested.
TEST_F(PersistentManagerIdentifiersTest, ALiveRunTimeObjectIsNotDetached)
{
    WriteNodes("r.assets", 1);
    const int id = IDOf("r.assets", 1);
    PMNode* loaded = Load<PMNode>("r.assets", 1);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->IsPersistent());
    // Clearing the flag by hand makes an object that lives under a mapped id without belonging to
    // the file. The call below must leave the id available.
    loaded->SetIsPersistent(false);
    Manager().MakeObjectUnpersistent(id, kDestroyFromFile);
    EXPECT_TRUE(Manager().IsObjectAvailable(id));

    // With the flag set again the same call takes effect: the object stops being persistent, and
    // its entry counts as destroyed.
    loaded->SetIsPersistent(true);
    Manager().MakeObjectUnpersistent(id, kDestroyFromFile);
    EXPECT_FALSE(loaded->IsPersistent());
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
}

// Removing by path forgets all identifiers of one file at once and reports whether the path was
// known. A path nobody named returns false and leaves no entry behind.
TEST_F(PersistentManagerIdentifiersTest, RemovingObjectsFromAPath)
{
    EXPECT_FALSE(Manager().RemoveObjectsFromPath(PathOf("unknown.assets")));
    EXPECT_EQ(Manager().GetRemapper().GetEntryCount(), 0u);

    WriteNodes("p.assets", 2);
    PMNode* loaded = Load<PMNode>("p.assets", 1);
    ASSERT_NE(loaded, nullptr);
    const int id = loaded->GetInstanceID();
    // No file q.assets is written here. Its identifier lives in the remapper alone, which is
    // enough to show that removal stays within p.assets.
    const int other = IDOf("q.assets", 1);
    EXPECT_TRUE(Manager().RemoveObjectsFromPath(PathOf("p.assets")));
    // The object stays alive but is no longer tied to its file; other files keep their ids.
    EXPECT_EQ(Object::IDToPointer(id), loaded);
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(id, identifier));
    EXPECT_TRUE(Manager().InstanceIDToSerializedObjectIdentifier(other, identifier));
    EXPECT_NE(IDOf("p.assets", 1), id);
}

// The link between id and identifier is kept by the remapper, not by the stream. Closing a stream
// must not change it, or references already held by loaded objects would point elsewhere.
TEST_F(PersistentManagerIdentifiersTest, IdsSurviveClosingAndReopeningAStream)
{
    WriteNodes("s.assets", 2);
    const int id = IDOf("s.assets", 2);
    ASSERT_TRUE(Manager().IsObjectAvailable(id));
    sftest::LogRecorder log;
    EXPECT_EQ(Manager().UnloadNonDirtyStreams(), 1);
    EXPECT_FALSE(Manager().IsStreamLoaded(PathOf("s.assets")));
    EXPECT_EQ(IDOf("s.assets", 2), id);
    // Loading reopens the stream on demand and reuses the old id. WriteNodes stores 100 in the
    // node with local id 1 and 101 in the next, so 101 proves that the right object was read.
    PMNode* loaded = Load<PMNode>("s.assets", 2);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), id);
    EXPECT_EQ(loaded->m_Value, 101);
}

// Sets up three open streams, of which the sweep may close just the one that can be reopened from
// its path without losing anything.
TEST_F(PersistentManagerIdentifiersTest, UnusedStreamsCloseButMemoryAndDestroyedOnesStay)
{
    WriteNodes("plain.assets", 1);
    WriteNodes("destroyed.assets", 2);
    WriteNodes("memory-source.bin", 1);

    ASSERT_TRUE(Manager().IsObjectAvailable(IDOf("plain.assets", 1)));
    ASSERT_TRUE(Manager().IsObjectAvailable(IDOf("destroyed.assets", 1)));
    // The destroyed mark is what holds this stream open. Local 1 is the only object marked, and
    // the sweep skips the whole stream because of it.
    Manager().MakeObjectUnpersistent(IDOf("destroyed.assets", 1), kDestroyFromFile);
    // The stream is registered under an archive path, while its data comes from a different file.
    // Reopening by its own name would not lead back to that file, so the sweep has to keep it.
    ASSERT_TRUE(Manager().LoadFileStream("archive:/bundle/cab-1", PathOf("memory-source.bin"), kNoTransferInstructionFlags));
    EXPECT_TRUE(Manager().HasMemoryOrCachedSerializedFile("archive:/bundle/cab-1"));

    sftest::LogRecorder log;
    // The return value counts the closed streams: one of three, which leaves the two that the log
    // line reports.
    EXPECT_EQ(Manager().UnloadNonDirtyStreams(), 1);
    EXPECT_EQ(log.Count("Unloading 1 Unused Serialized files (Serialized files now loaded: 2)"), 1);
    EXPECT_FALSE(Manager().IsStreamLoaded(PathOf("plain.assets")));
    EXPECT_TRUE(Manager().IsStreamLoaded(PathOf("destroyed.assets")));
    EXPECT_TRUE(Manager().IsStreamLoaded("archive:/bundle/cab-1"));

    // An explicit unload closes a stream even where the sweep leaves it open, and its data in
    // memory goes with it.
    Manager().UnloadStream("archive:/bundle/cab-1", true);
    EXPECT_FALSE(Manager().HasMemoryOrCachedSerializedFile("archive:/bundle/cab-1"));
    EXPECT_FALSE(Manager().IsStreamLoaded("archive:/bundle/cab-1"));
}

// A stream loaded under a given name behaves like an opened file for lookups and loading. The name
// can be taken once, and a failed load leaves no stream registered under it.
TEST_F(PersistentManagerIdentifiersTest, LoadingAStreamTwiceOrFromNothingFails)
{
    WriteNodes("m.bin", 2);
    ASSERT_TRUE(Manager().LoadFileStream("archive:/m", PathOf("m.bin"), kNoTransferInstructionFlags));
    // The object is reached the way a stored reference would reach it: path and local id give an
    // instance id, and resolving a pointer with that id loads the object.
    PMNode* loaded = dynamic_pptr_cast<PMNode>(PPtr<Object>(Manager().GetInstanceIDFromPathAndFileID("archive:/m", 2)).Resolve());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 101);

    sftest::LogRecorder log;
    EXPECT_FALSE(Manager().LoadFileStream("archive:/m", PathOf("m.bin"), kNoTransferInstructionFlags));
    EXPECT_EQ(log.Count("Tryng to load a stream which is already loaded."), 1);
    EXPECT_FALSE(Manager().LoadFileStream("archive:/none", PathOf("none.bin"), kNoTransferInstructionFlags));
    EXPECT_FALSE(Manager().IsStreamLoaded("archive:/none"));
}

// A remap changes which file is read, not which identifier is used. Objects are still asked for as
// original.assets while the bytes come from the replacement.
TEST_F(PersistentManagerIdentifiersTest, PathRemapsChooseTheFileInAnyLetterCase)
{
    WriteNodes("original.assets", 1);
    {
        // The replacement holds an object of the same class under the same local id, so the value,
        // 555 against 100, is the only thing that tells which file was read.
        PMNode* node = Make<PMNode>();
        node->m_Value = 555;
        Place(*node, "replacement.assets", 1);
        WriteFile("replacement.assets");
        ForgetWrittenObjects();
    }

    // The remap is set with one spelling and looked up with another; both must lead to the same
    // entry.
    Manager().SetPathRemap(PathOf("ORIGINAL.assets"), PathOf("replacement.assets"));
    EXPECT_EQ(Manager().RemapToAbsolutePath(PathOf("original.assets")), PathOf("replacement.assets"));
    PMNode* remapped = Load<PMNode>("original.assets", 1);
    ASSERT_NE(remapped, nullptr);
    EXPECT_EQ(remapped->m_Value, 555);

    // Object and stream have to go before the remap changes. Otherwise the live object, or the
    // stream still open on the replacement, would answer the next load.
    UnloadObject(remapped);
    Manager().UnloadStream(PathOf("original.assets"), true);
    Manager().SetPathRemap(PathOf("original.assets"), "");
    EXPECT_EQ(Manager().RemapToAbsolutePath(PathOf("original.assets")), PathOf("original.assets"));
    PMNode* restored = Load<PMNode>("original.assets", 1);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_Value, 100);
}

// The list contains the ids of a path whose objects are alive. Local 2 has an id but no object,
// and so it is left out.
TEST_F(PersistentManagerIdentifiersTest, LoadedInstanceIDsAtAPath)
{
    WriteNodes("l.assets", 3);
    std::set<int> ids;
    Manager().GetLoadedInstanceIDsAtPath(PathOf("unknown.assets"), ids);
    EXPECT_TRUE(ids.empty());
    PMNode* first = Load<PMNode>("l.assets", 1);
    PMNode* third = Load<PMNode>("l.assets", 3);
    IDOf("l.assets", 2);   // known, not loaded
    // Both pointers are read in the comparison below; the assertion ends the test before that if a
    // load failed.
    ASSERT_TRUE(first && third);
    Manager().GetLoadedInstanceIDsAtPath(PathOf("l.assets"), ids);
    EXPECT_EQ(ids, (std::set<int>{first->GetInstanceID(), third->GetInstanceID()}));
}

// A path that comes from another file's contents is checked against the allowed roots when it is
// opened, while a path given by engine code is not. The refusal is not final.
TEST_F(PersistentManagerIdentifiersTest, ExternalPathsOutsideTheAllowedRootsAreNotOpened)
{
    WriteChain();
    // The data folder stops being an allowed root after a.assets (which names b.assets) opened,
    // as when an archive is unmounted.
    ASSERT_TRUE(Manager().IsObjectAvailable(IDOf("a.assets", 1)));
    RemoveExternalPathRoot(m_Folder + "/");

    sftest::LogRecorder log;
    PMNode* a = Load<PMNode>("a.assets", 1);   // named by engine code: still opened
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_Value, 1);
    // The reference keeps its nonzero id although its file is refused, so it can resolve later
    // without a.assets being loaded again.
    EXPECT_NE(a->m_Next.GetInstanceID(), 0);
    // Resolving twice gives null twice but only one log line, so a refused path that is used again
    // and again doesn't flood the log.
    EXPECT_EQ(a->m_Next.Resolve(), nullptr);
    EXPECT_EQ(a->m_Next.Resolve(), nullptr);
    EXPECT_EQ(log.Count("was named by another file and lies outside the data folder"), 1);
    EXPECT_EQ(Manager().GetLoadErrorMessageFromPath(PathOf("b.assets")),
              "Unknown error occurred while loading '" + PathOf("b.assets") + "'.");

    // Allowed again (the archive mounted again), the refused file opens on the next use.
    AddExternalPathRoot(m_Folder + "/");
    PMNode* b = dynamic_pptr_cast<PMNode>(a->m_Next.Resolve());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_Value, 2);
}

// Turns instance ids into the form written to disk: an index relative to the file being written,
// plus the local id. Index 0 is that file itself, and external references count from 1.
TEST_F(PersistentManagerIdentifiersTest, WritingThroughTheManagerAddsExternalReferences)
{
    WriteNodes("w.assets", 1);
    WriteNodes("other.assets", 2);
    SerializedFile* file = nullptr;
    // The lock is held until the end, because the test works on a raw pointer to the manager's
    // file and on its internal calls.
    Manager().Lock();
    // Asking for availability opens the stream. The internal lookup on the next line needs it open
    // to return a file.
    ASSERT_TRUE(Manager().IsObjectAvailable(IDOf("w.assets", 1)));
    file = Manager().GetSerializedFileInternal(PathOf("w.assets"));
    ASSERT_NE(file, nullptr);
    const size_t externals = file->GetExternalRefs().size();
    // Names the file that the relative indices below refer to. The same object gets a different
    // index when another file is being written.
    Manager().SetActiveWriteNameSpaceInternal(Manager().InsertPathNameInternal(PathOf("w.assets"), false));

    // The first reference to other.assets appends it to the external list, so its index is the old
    // count plus 1. The second object of that file finds the entry again, and the list has grown
    // by one in total.
    LocalSerializedObjectIdentifier local;
    Manager().InstanceIDToLocalSerializedObjectIdentifierInternal(IDOf("other.assets", 2), local);
    EXPECT_EQ(local.localSerializedFileIndex, (int)externals + 1);
    EXPECT_EQ(local.localIdentifierInFile, 2);
    Manager().InstanceIDToLocalSerializedObjectIdentifierInternal(IDOf("other.assets", 1), local);
    EXPECT_EQ(local.localSerializedFileIndex, (int)externals + 1);
    EXPECT_EQ(file->GetExternalRefs().size(), externals + 1);
    Manager().InstanceIDToLocalSerializedObjectIdentifierInternal(IDOf("w.assets", 1), local);
    EXPECT_EQ(local.localSerializedFileIndex, 0);
    // An id with no identifier can't be expressed on disk and becomes the default value, a
    // reference to nothing.
    Manager().InstanceIDToLocalSerializedObjectIdentifierInternal(-12, local);
    EXPECT_EQ(local, LocalSerializedObjectIdentifier());
    // No file is being written from here on; the -1 takes back the choice made above.
    Manager().SetActiveWriteNameSpaceInternal(-1);
    Manager().Unlock();
}
}
