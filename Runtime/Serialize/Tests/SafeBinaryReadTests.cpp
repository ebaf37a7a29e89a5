/*
 * Stores a value under one class layout and reads it back under another, with SafeBinaryRead
 * finding the fields by name in the stored type tree. Store yields the tree together with the
 * bytes, and ReadSafe takes both, fills the destination and returns the position where reading
 * ended. Pairs of structs such as PlayerV1 and PlayerV2 play the old and the new version of a
 * class. Later tests narrow the readable range or damage tree and bytes at random; there a
 * LogCapture, created before the read, counts the corruption reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// --- a class as it was stored and as it is now -------------------------------------------------

struct PlayerV1
{
    int m_Health = 0;
    DerudStr m_Motto;            // removed since (variable size, skipped by walking)
    DerudStr m_Name;
    std::vector<int> m_Scores;
    unsigned char m_Level = 0;   // now SInt8
    float m_Speed = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Health, "m_Health");
        transfer.Transfer(m_Motto, "m_Motto");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Scores, "m_Scores");
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_Speed, "m_Speed");
    }

    static PlayerV1 Sample()
    {
        PlayerV1 p;
        p.m_Health = 90;
        p.m_Motto = "never give up, never surrender";
        p.m_Name = "Ada";
        p.m_Scores = {3, 1, 4, 1, 5};
        // 200 doesn't fit a signed byte, so reading it as the narrowed type shows up as 200 - 256
        // = -56.
        p.m_Level = 200;
        p.m_Speed = 2.5f;
        return p;
    }
};

// Fields reordered, one converted (int -> float), one narrowed (UInt8 -> SInt8), one added.
struct PlayerV2
{
    // The defaults differ from the sample's values, so a field that was not read can't pass for
    // one that was.
    float m_Speed = -1;
    DerudStr m_Name = "unnamed";
    float m_Health = -1;
    int m_Armor = 77;            // added since: keeps its default
    std::vector<int> m_Scores;
    signed char m_Level = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Health, "m_Health");
        transfer.Transfer(m_Armor, "m_Armor");
        transfer.Transfer(m_Scores, "m_Scores");
        transfer.Transfer(m_Level, "m_Level");
    }
};

// The one set of expectations for a stored sample, used for both byte orders and for an object
// inside a larger file. 90 arrives as a float, 200 as -56, and 77 is the default of the field that
// was not stored.
void ExpectSamplePlayerRead(const PlayerV2& p)
{
    EXPECT_EQ(2.5f, p.m_Speed);
    EXPECT_EQ("Ada", p.m_Name);
    EXPECT_EQ(90.0f, p.m_Health);
    EXPECT_EQ(77, p.m_Armor);
    EXPECT_EQ((std::vector<int>{3, 1, 4, 1, 5}), p.m_Scores);
    EXPECT_EQ(-56, p.m_Level);
}

// The field has the same name whatever its type, so the lookup by name succeeds and only the
// conversion from stored to wanted type is left to decide the result.
template<class T>
struct OneField
{
    T v{};
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v, "v");
    }
};
}

TEST(SafeBinaryRead, ChangedClassKeepsAddedDefaultsSkipsRemovedAndConvertsFields)
{
    PlayerV1 old = PlayerV1::Sample();
    const Stored stored = Store(old, "Player");
    PlayerV2 now;
    LogCapture log;
    const size_t end = ReadSafe(stored.tree, stored.bytes, now, "Player");
    ExpectSamplePlayerRead(now);
    EXPECT_LE(end, stored.bytes.size());
    EXPECT_EQ(0, log.CorruptionReports());
}

TEST(SafeBinaryRead, BigEndianDataReadsLikeItsLittleEndianTwin)
{
    PlayerV1 old = PlayerV1::Sample();
    const Stored little = Store(old, "Player");
    const Stored big = Store(old, "Player", true);
    // Guards the comparison: if both byte orders gave equal bytes, the read with swapping below
    // would prove nothing.
    ASSERT_NE(little.bytes, big.bytes);
    PlayerV2 fromBig;
    ReadSafe(big.tree, big.bytes, fromBig, "Player", kSwapEndianess);
    ExpectSamplePlayerRead(fromBig);
}

// Each row: a value stored as one type and read as another; the destination starts at a
// sentinel, which stays where no conversion exists.
TEST(SafeBinaryRead, StoredBasicTypesAreConvertedByTheRegisteredTable)
{
    EXPECT_EQ(75u, GetConverterCount());
    // Stores the first argument as its own type and reads it into the type of the second. The
    // result is the converted value, or the sentinel if the field was left alone.
    auto convert = [](auto storedValue, auto sentinel) {
        OneField<decltype(storedValue)> old;
        old.v = storedValue;
        const Stored stored = Store(old, "OneField");
        OneField<decltype(sentinel)> now;
        now.v = sentinel;
        ReadSafe(stored.tree, stored.bytes, now, "OneField");
        return now.v;
    };
    EXPECT_EQ(-56, convert((uint8_t)200, (int8_t)0));
    // A conversion to bool asks whether the value is nonzero; it doesn't copy the byte 200 into a
    // bool.
    EXPECT_EQ(true, convert((uint8_t)200, false));
    EXPECT_EQ(7.0f, convert((int)7, 0.0f));
    // The bits are kept where only the sign changes: -1 comes back as the largest unsigned value.
    EXPECT_EQ(0xFFFFFFFFu, convert((int)-1, 0u));
    EXPECT_EQ(5, convert((uint64_t)0x100000005ull, 0));          // narrowing keeps the low bits
    EXPECT_EQ(-2, convert((int16_t)-2, (int64_t)0));
    EXPECT_EQ((int64_t)123456, convert((int)123456, (int64_t)0)); // an old "int" path id widens
    EXPECT_EQ(1, convert(true, 0));                               // a stored bool passes its byte on
    EXPECT_EQ(1.5, convert(1.5f, 0.0));
    EXPECT_EQ(2.25f, convert(2.25, 0.0f));
    EXPECT_EQ(9, convert((int64_t)5, 9));                         // "SInt64" stored: no converter
    EXPECT_EQ(9, convert(3.5f, 9));                               // float -> int: no converter
    EXPECT_EQ(4.0f, convert(DerudStr("text"), 4.0f));             // a string is no number
}

namespace
{
// The layout before the rename. The renamed field stands second here and first in RenamedNow, so
// finding it by position would give 11 instead of 42.
struct RenamedOld
{
    int m_Before = 11;
    int m_OldCount = 42;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Before, "m_Before");
        transfer.Transfer(m_OldCount, "m_OldCount");
    }
};

struct RenamedNow
{
    int m_Count = -1;
    int m_Before = -1;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Before, "m_Before");
    }
};
}

TEST(SafeBinaryRead, FieldStoredUnderAnOldNameIsFoundOnlyForItsOwnType)
{
    // The arguments are the type, the stored name and the current name. The entry counts for this
    // type alone, so the type name used here must not be the one the negative case below relies
    // on.
    RegisterAllowNameConversion("SafeReadRenamed", "m_OldCount", "m_Count");
    RenamedOld old;

    const Stored renamed = Store(old, "SafeReadRenamed");
    RenamedNow now;
    ReadSafe(renamed.tree, renamed.bytes, now, "SafeReadRenamed");
    EXPECT_EQ(42, now.m_Count);
    EXPECT_EQ(11, now.m_Before);

    // Same bytes and fields under another type name. The renamed field isn't found and keeps -1,
    // while m_Before, whose name didn't change, is still read.
    const Stored other = Store(old, "SafeReadUnrelated");
    RenamedNow unrelated;
    ReadSafe(other.tree, other.bytes, unrelated, "SafeReadUnrelated");
    EXPECT_EQ(-1, unrelated.m_Count);
    EXPECT_EQ(11, unrelated.m_Before);

    // A per-read table is consulted as well.
    AllowNameConversions local;
    RegisterAllowNameConversion(local, "SafeReadUnrelated", "m_OldCount", "m_Count");
    // The reader is driven by hand here because the local table has to be attached between its
    // initialisation and the first transfer. The steps are to open the root, let the object
    // transfer its fields, close the root and end the cached reader.
    dynamic_array<uint8_t> data = ToArray(other.bytes);
    MemoryCacheReader source(data);
    SafeBinaryRead reader;
    reader.Init(other.tree.Root(), 0, data.size(), kNoTransferInstructionFlags).InitRead(source, 0, data.size());
    reader.SetAllowNameConversions(&local);
    RenamedNow viaLocal;
    // A result of 0 or less means there is nothing to read from, and EndTransfer belongs to a
    // successful begin only.
    ASSERT_GT(reader.BeginTransfer("Base", "SafeReadUnrelated", nullptr, true), 0);
    viaLocal.Transfer(reader);
    reader.EndTransfer();
    reader.GetCachedReader().End();
    EXPECT_EQ(42, viaLocal.m_Count);
}

namespace
{
struct EntryV1
{
    DerudStr m_Key;
    std::vector<DerudStr> m_Tags;   // removed since: variable size inside every element
    int m_Weight = 0;
    DerudStr m_Value;

    bool operator<(const EntryV1& other) const { return m_Key < other.m_Key; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Key, "m_Key");
        transfer.Transfer(m_Tags, "m_Tags");
        transfer.Transfer(m_Weight, "m_Weight");
        transfer.Transfer(m_Value, "m_Value");
    }
};

struct EntryV2
{
    DerudStr m_Value;                 // now read before the key
    DerudStr m_Key;
    double m_Weight = 0;              // int -> double has no converter: stays 0

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Key, "m_Key");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

// The same table with old or new entries. The int after the array is found only if the size of the
// whole array was worked out correctly, so it also checks the walk over the elements.
template<class Entry>
struct Table
{
    std::vector<Entry> m_Entries;
    int m_After = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Entries, "m_Entries");
        transfer.Transfer(m_After, "m_After");
    }
};
}

// Elements of variable size are found by walking from the last element reached; a field read
// out of stored order inside each element is found by searching that element again.
TEST(SafeBinaryRead, VariableSizedElementsAreReadInOrderWhateverChangedInside)
{
    Table<EntryV1> old;
    for (int i = 0; i < 40; ++i)
    {
        // The lengths make neighbouring elements differ in size, so no position can be computed
        // from the index. Entry 5 has one tag of six characters and a value of five; entry 0 has
        // no tags and an empty value.
        EntryV1 entry;
        entry.m_Key = "key" + std::to_string(i);
        entry.m_Tags.assign((size_t)(i % 4), DerudStr(i % 7 + 1, 't'));
        entry.m_Weight = i;
        entry.m_Value = DerudStr((size_t)i, 'v');
        old.m_Entries.push_back(entry);
    }
    old.m_After = 1234;
    const Stored stored = Store(old, "Table");
    Table<EntryV2> now;
    LogCapture log;
    ReadSafe(stored.tree, stored.bytes, now, "Table");
    ASSERT_EQ(40u, now.m_Entries.size());
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(DerudStr(("key" + std::to_string(i)).c_str()), now.m_Entries[i].m_Key);
        EXPECT_EQ(DerudStr((size_t)i, 'v'), now.m_Entries[i].m_Value);
        // The stored weight equals the index, so a 0.0 at index 39 shows that the field was
        // skipped and not converted.
        EXPECT_EQ(0.0, now.m_Entries[i].m_Weight);
    }
    EXPECT_EQ(1234, now.m_After);
    EXPECT_EQ(0, log.CorruptionReports());
}


namespace
{
// Gathers the kinds of field that take their own paths through a reader: sorted containers, plain
// arrays, structs in arrays, raw bytes and a streaming reference. The two small fields at the end
// check that the reader still stands at the right place after them.
struct Everything
{
    std::map<int, DerudStr> m_Map;
    std::set<int> m_Set;
    dynamic_array<float> m_Floats = dynamic_array<float>(kMemTempAlloc);
    std::vector<Vector3f> m_Points;
    std::vector<uint8_t> m_Blob;
    StreamingInfo m_Stream;
    bool m_Flag = false;
    int16_t m_Last = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Map, "m_Map");
        transfer.Transfer(m_Set, "m_Set");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Points, "m_Points");
        // Raw bytes travel in two steps, first the count and then the data. When reading, the
        // count is replaced by the stored one, and the blob must be resized to it before its
        // pointer is passed on. An empty blob passes null.
        unsigned size = (unsigned)m_Blob.size();
        transfer.TransferTypeless(&size, "m_Blob");
        if (transfer.IsReading())
            m_Blob.resize(size);
        transfer.TransferTypelessData(size, m_Blob.empty() ? nullptr : m_Blob.data());
        transfer.TransferResourceImage(kStreamedResourceImage, "m_Stream", m_Stream, nullptr, 0);
        transfer.Transfer(m_Flag, "m_Flag");
        transfer.Transfer(m_Last, "m_Last");
    }

    static Everything Sample()
    {
        Everything e;
        e.m_Map = {{3, "three"}, {-1, "minus one"}};
        e.m_Set = {9, 4, 7};
        const float floats[] = {0.5f, -1.0f, 3.25f};
        e.m_Floats.assign(floats, floats + 3);
        e.m_Points = {Vector3f(1, 2, 3), Vector3f(-4, 5, -6)};
        e.m_Blob = {1, 2, 3, 4, 5};
        e.m_Stream.offset = 4096;
        e.m_Stream.size = 77;
        e.m_Stream.path = "archive:/data.resS";
        e.m_Flag = true;
        // -300 needs both bytes of the field, so a wrong byte order would change it.
        e.m_Last = -300;
        return e;
    }
};

void ExpectEverythingEqual(const Everything& expected, const Everything& actual)
{
    EXPECT_EQ(expected.m_Map, actual.m_Map);
    EXPECT_EQ(expected.m_Set, actual.m_Set);
    EXPECT_EQ(std::vector<float>(expected.m_Floats.begin(), expected.m_Floats.end()),
              std::vector<float>(actual.m_Floats.begin(), actual.m_Floats.end()));
    EXPECT_EQ(expected.m_Points, actual.m_Points);
    EXPECT_EQ(expected.m_Blob, actual.m_Blob);
    EXPECT_EQ(expected.m_Stream.offset, actual.m_Stream.offset);
    EXPECT_EQ(expected.m_Stream.size, actual.m_Stream.size);
    EXPECT_EQ(expected.m_Stream.path, actual.m_Stream.path);
    EXPECT_EQ(expected.m_Flag, actual.m_Flag);
    EXPECT_EQ(expected.m_Last, actual.m_Last);
}
}

TEST(SafeBinaryRead, UnchangedLayoutReadsContainersAndSpecialFieldsLikeTheStreamedReader)
{
    for (bool bigEndian : {false, true})
    {
        Everything source = Everything::Sample();
        const Stored stored = Store(source, "Everything", bigEndian);
        // The streamed reader goes first as a reference. It uses no type tree, so if it fails, the
        // stored bytes or the Transfer method are at fault and not the tolerant reader. Its byte
        // order is a template argument, while SafeBinaryRead takes it as a flag.
        Everything streamed;
        if (bigEndian)
            ReadFromBytes<true>(stored.bytes, streamed);
        else
            ReadFromBytes<false>(stored.bytes, streamed);
        ExpectEverythingEqual(source, streamed);

        Everything safe;
        LogCapture log;
        ReadSafe(stored.tree, stored.bytes, safe, "Everything", bigEndian ? kSwapEndianess : kNoTransferInstructionFlags);
        ExpectEverythingEqual(source, safe);
        EXPECT_EQ(0, log.CorruptionReports());
    }
}

// The object's bytes may sit anywhere in a file: positions are absolute, alignment counts from
// the file's start.
TEST(SafeBinaryRead, ObjectInsideALargerFileIsReadAtItsAbsoluteRange)
{
    PlayerV1 old = PlayerV1::Sample();
    const Stored stored = Store(old, "Player");
    // Eight bytes in front keep the alignment the object was stored with: what stood at offset 4
    // now stands at 12, still a multiple of four. The filler before and after is nonzero, so a
    // read that strays outside the object doesn't look like a default.
    Bytes file = ByteBuilder().Raw({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22}).Get();
    file.insert(file.end(), stored.bytes.begin(), stored.bytes.end());
    file.insert(file.end(), 16, 0x5A);
    PlayerV2 now;
    ReadSafe(stored.tree, file, now, "Player", kNoTransferInstructionFlags, 8, stored.bytes.size());
    ExpectSamplePlayerRead(now);
}

namespace
{
// The same class serves as writer and reader. SetVersion has to come before the queries, since
// they compare the stored version with the one declared there.
struct Versioned
{
    int m_Value = 0;
    int m_WriteVersion = 3;   // what this build's class says; older data said less
    bool m_SawOldVersion = false;
    bool m_SawCurrentVersion = false;
    bool m_SmallerOrEqualTwo = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(m_WriteVersion);
        m_SawOldVersion = transfer.IsOldVersion(2);
        m_SawCurrentVersion = transfer.IsCurrentVersion();
        m_SmallerOrEqualTwo = transfer.IsVersionSmallerOrEqual(2);
        transfer.Transfer(m_Value, "m_Value");
    }
};
}

TEST(SafeBinaryRead, VersionQueriesCompareWithTheStoredVersion)
{
    Versioned old;
    old.m_Value = 5;
    // The writer poses as an older build by declaring 2. The reading instance keeps the default 3,
    // so the stored 2 counts as old and not as current.
    old.m_WriteVersion = 2;
    const Stored v2 = Store(old, "Versioned");
    Versioned read2;
    ReadSafe(v2.tree, v2.bytes, read2, "Versioned");
    EXPECT_TRUE(read2.m_SawOldVersion);
    EXPECT_FALSE(read2.m_SawCurrentVersion);
    EXPECT_TRUE(read2.m_SmallerOrEqualTwo);
    EXPECT_EQ(5, read2.m_Value);

    old.m_WriteVersion = 3;
    const Stored v3 = Store(old, "Versioned");
    Versioned read3;
    ReadSafe(v3.tree, v3.bytes, read3, "Versioned");
    EXPECT_FALSE(read3.m_SawOldVersion);
    EXPECT_TRUE(read3.m_SawCurrentVersion);
    EXPECT_FALSE(read3.m_SmallerOrEqualTwo);
}

// The range passed to the reader limits it, not the length of the buffer. The complete bytes are
// handed over, yet nothing beyond the cut may be used.
TEST(SafeBinaryRead, ReadingBeyondTheStoredRangeIsReportedOnceAndYieldsZeros)
{
    PlayerV1 old = PlayerV1::Sample();
    const Stored stored = Store(old, "Player");
    // Cut inside the score list: health 4, motto 4 + 30 + 2 padding, name 4 + 3 + 1, count 4,
    // two of the five scores.
    const size_t cut = 4 + 36 + 8 + 4 + 8;

    PlayerV1 inOrder;
    // Starts at a value that was not stored, so a zero written by the reader can be told from a
    // field left untouched.
    inOrder.m_Speed = 8.0f;
    LogCapture log;
    ReadSafe(stored.tree, stored.bytes, inOrder, "Player", kNoTransferInstructionFlags, 0, cut);
    EXPECT_EQ(1, log.CorruptionReports());
    EXPECT_EQ(90, inOrder.m_Health);
    EXPECT_EQ("Ada", inOrder.m_Name);
    // The count of five needs 20 bytes. The array is dropped as a whole instead of being filled
    // with the two elements that would still fit.
    EXPECT_TRUE(inOrder.m_Scores.empty());   // five elements cannot fit the 8 bytes left
    EXPECT_EQ(0, inOrder.m_Level);
    EXPECT_EQ(0.0f, inOrder.m_Speed);        // past the end: zero, not the value it had

    // Asked for first, a field past the end makes everything after it read as zeros.
    log.Clear();
    // Speed comes last in the stored order, beyond the cut at 60, but is asked for first here.
    // Health lies at offset 0, well inside the range, and still reads as zero, because the failure
    // holds for the rest of the read.
    PlayerV2 speedFirst;
    ReadSafe(stored.tree, stored.bytes, speedFirst, "Player", kNoTransferInstructionFlags, 0, cut);
    EXPECT_EQ(1, log.CorruptionReports());
    EXPECT_EQ(0.0f, speedFirst.m_Speed);
    EXPECT_EQ(0.0f, speedFirst.m_Health);
    EXPECT_EQ(77, speedFirst.m_Armor);       // not stored at all: untouched
}

TEST(SafeBinaryRead, WrongRootNameIsReportedAndReadingGoesOn)
{
    RenamedOld old;
    Stored stored = Store(old, "Anything");
    // The root is expected to be called "Base". Only its name is changed here; the fields below it
    // keep theirs and are still found.
    stored.tree.AssignNameString(stored.tree.Root(), "NotBase");
    RenamedNow now;
    LogCapture log;
    ReadSafe(stored.tree, stored.bytes, now, "Anything");
    EXPECT_EQ(1, log.Count("name != m_OldBaseType.Name ()"));
    EXPECT_EQ(11, now.m_Before);
}

// Stored trees and data come from disk: any damage must read as defaults and zeros, never out of
// range, never with an allocation sized by garbage.
TEST(SafeBinaryRead, CorruptTreesAndDataNeverReadOutOfRange)
{
    // A fixed seed makes every run produce the same sequence of damage, so a failing round can be
    // repeated.
    std::mt19937 random(20261216);
    Everything everything = Everything::Sample();
    Table<EntryV1> table;
    for (int i = 0; i < 6; ++i)
    {
        EntryV1 entry;
        entry.m_Key = "k" + std::to_string(i);
        entry.m_Tags.assign((size_t)i, "tag");
        entry.m_Value = "value";
        table.m_Entries.push_back(entry);
    }
    const Stored sources[] = {Store(everything, "Everything"), Store(table, "Table")};

    LogCapture log;
    int roundsThatReadData = 0;
    for (int round = 0; round < 2000; ++round)
    {
        const Stored& source = sources[round % 2];
        // Each round damages its own copy, so that damage from earlier rounds doesn't pile up in
        // the sources.
        Stored damaged;
        damaged.tree = source.tree;
        damaged.bytes = source.bytes;
        // 0 damages the tree, 1 the bytes and 2 both.
        const int damage = (int)(random() % 3);
        if (damage != 1)
        {
            // Node fields: byte sizes, array flags, meta flags, depths and string offsets.
            for (int k = 0; k < 1 + (int)(random() % 4); ++k)
            {
                // The loop's bound is drawn again before each pass. At least one and at most four
                // nodes are hit, and the same node may be hit twice.
                TypeTreeNode& node = damaged.tree.GetNode(random() % damaged.tree.GetNodeCount());
                switch (random() % 6)
                {
                    // One case puts any 32-bit value into the size, the next a small one from -2
                    // to 6. The small values look plausible and so get past checks that catch only
                    // absurd sizes.
                    case 0: node.m_ByteSize = (int32_t)random(); break;
                    case 1: node.m_ByteSize = (int32_t)(random() % 9) - 2; break;
                    case 2: node.m_IsArray ^= 1; break;
                    case 3: node.m_MetaFlag ^= 1u << (random() % 32); break;
                    case 4: node.m_Level = (uint8_t)(random() % 6); break;
                    case 5: node.m_NameStrOffset = (uint32_t)random(); break;
                }
            }
        }
        if (damage != 0 && !damaged.bytes.empty())
        {
            // Between one and six bytes are overwritten. They may fall on counts and string
            // lengths as well as on plain values.
            for (int k = 0; k < 1 + (int)(random() % 6); ++k)
                damaged.bytes[random() % damaged.bytes.size()] = (uint8_t)random();
        }
        // About one round in four also shortens the readable range, to anything from nothing up to
        // the full length. The + 1 makes the full length possible and keeps the divisor from being
        // zero when there are no bytes.
        const size_t size = random() % 4 == 0 ? random() % (damaged.bytes.size() + 1) : damaged.bytes.size();

        if (round % 2 == 0)
        {
            Everything out;
            const size_t end = ReadSafe(damaged.tree, damaged.bytes, out, "Everything", kNoTransferInstructionFlags, 0, size);
            // The end position must stay within the range. Each element takes up at least one
            // stored byte, so the containers can't hold more elements than the range has bytes; a
            // larger number would mean a damaged count was believed.
            EXPECT_LE(end, size);
            EXPECT_LE(out.m_Blob.size(), size);
            EXPECT_LE(out.m_Map.size() + out.m_Set.size() + out.m_Floats.size() + out.m_Points.size(), size);
            roundsThatReadData += !out.m_Map.empty() || !out.m_Blob.empty() || out.m_Last != 0 ? 1 : 0;
        }
        else
        {
            // The table was stored little-endian but is read with swapping on. A count of 6 thus
            // arrives as 0x06000000, about 100 million, and has to be refused against the bytes
            // available before anything is allocated.
            Table<EntryV2> out;
            const size_t end = ReadSafe(damaged.tree, damaged.bytes, out, "Table", kSwapEndianess, 0, size);
            EXPECT_LE(end, size);
            EXPECT_LE(out.m_Entries.size(), size);
            roundsThatReadData += !out.m_Entries.empty() ? 1 : 0;
        }
    }
    // The damage must leave enough intact to exercise the reader, and enough broken to be caught.
    EXPECT_GT(roundsThatReadData, 200);
    EXPECT_GT(log.CorruptionReports(), 50);
}
