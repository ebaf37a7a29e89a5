/*
 * Tests AudioMixerConstant, the plain data behind a mixer: how it is stored in both byte orders,
 * what CheckAudioMixerConstant refuses, and the lookups by name, GUID and path. Constants come
 * from a builder and are then altered, or from bytes put together by hand that do not depend on
 * the writer. Reading and checking are separate steps, and the indices in a constant may be
 * followed once the check returns an empty string. The last part runs stored and damaged inputs
 * through the fuzz entry point, and its seeds come from the same builders, so a change of the
 * stored layout affects both.
 */
#include <gtest/gtest.h>

#include <random>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <zlib.h>

#include "Runtime/Audio/Tests/MixerTestSupport.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Audio/Fuzz/MixerFuzzEntries.h"
#include "External/SoundSystem/Tests/SoundTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Runtime/Logging/ScopedLogCapture.h"

using namespace audio_test;
using sertest::ByteBuilder;
using sertest::Bytes;

namespace
{
// A constant with every kind of array filled, so a round trip exercises each member.
std::unique_ptr<AudioMixerConstant> FullConstant()
{
    // The argument asks for three slots beyond the groups' own. The ducking effect takes the first
    // two as parameters and the send takes the third.
    auto c = MakeMixerConstant(3);
    // The reference points into the constant's effect list, so it is finished with before the next
    // AddEffect makes the list grow.
    EffectConstant& duck = AddEffect(*c, kEffectDucking, 1, {kBaseSlots + 0, kBaseSlots + 1});
    duck.bypass = true;
    EffectConstant& send = AddEffect(*c, kEffectSend, 2, {}, kBaseSlots + 2);
    // Both indices name the ducking effect, which was added first and is therefore effect 0.
    send.sendTargetEffectIndex = 0;
    send.prevEffectIndex = 0;
    // One buffer for the one ducking effect; the check compares this count with the effects that
    // need a buffer.
    c->numSideChainBuffers = 1;
    c->groups[2].mute = true;
    c->groups[1].solo = true;
    // The two lists run in parallel: the music volume moves with type 2 and the SFX volume with
    // type 5. Their lengths must stay equal.
    c->snapshots[1].transitionTypes = {2, 5};
    c->snapshots[1].transitionIndices = {kMusicVolume, kSFXVolume};
    AppendName(c->pluginEffectNameBuffer, "Alpha");
    AppendName(c->pluginEffectNameBuffer, "Beta");
    return c;
}

// With kSwap the bytes are big-endian. Equal bytes after a second write show that nothing was
// lost, but a reader and a writer could share a mistake, so single members are compared with the
// values FullConstant set as well.
template<bool kSwap>
void ExpectRoundTrip()
{
    auto original = FullConstant();
    const Bytes bytes = sertest::WriteToBytes<kSwap>(*original);
    AudioMixerConstant read;
    // The returned size must be the whole input: a smaller one would mean that the reader stopped
    // before the last member.
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes<kSwap>(bytes, read));
    EXPECT_EQ(bytes, sertest::WriteToBytes<kSwap>(read)) << "the read constant writes the same bytes";
    EXPECT_EQ("", CheckAudioMixerConstant(read));
    ASSERT_EQ(2u, read.NumEffects());
    EXPECT_EQ(kEffectDucking, read.effects[0].type);
    EXPECT_TRUE(read.effects[0].bypass);
    EXPECT_EQ((std::vector<uint32_t>{kBaseSlots + 0, kBaseSlots + 1}), read.effects[0].parameterIndices);
    EXPECT_EQ(0u, read.effects[1].sendTargetEffectIndex);
    // The ducking effect was given no send target, so the "no index" value has to survive storage
    // as well.
    EXPECT_EQ(kNoIndex, read.effects[0].sendTargetEffectIndex);
    EXPECT_TRUE(read.groups[2].mute);
    EXPECT_TRUE(read.groups[1].solo);
    EXPECT_EQ(-1, read.groups[0].parentConstantIndex);
    EXPECT_EQ(-6.0f, read.snapshots[1].values[kMusicVolume]);
    EXPECT_EQ((std::vector<uint32_t>{2, 5}), read.snapshots[1].transitionTypes);
    EXPECT_EQ(DerudGUID(2, 0, 0, 0), read.groupGUIDs[1]);
    // Plugin effect types count from 1000, so 1001 is the second name in the list.
    EXPECT_STREQ("Beta", GetEffectName(read, 1001));
    EXPECT_STREQ("SFX", read.GetGroupName(2));
}

// The stored form written by hand: one group "Master" (solo), no effects, snapshot "Snap" with
// values 0 and 1 and slot 0 moving squared, GUIDs 1..4 and 5..8, "Vol" exposed on slot 0.
Bytes HandMadeFixture(bool bigEndian)
{
    ByteBuilder b;
    // Integers, counts and hashes go through this one helper, so the same sequence of calls
    // produces both byte orders.
    auto u32 = [&](uint64_t v) -> ByteBuilder& { return bigEndian ? b.BE(v, 4) : b.LE(v, 4); };
    auto f32 = [&](float f) {
        // The float's bits are copied into an integer so that they get the same byte order
        // treatment.
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    };
    u32(1);                                            // groups
    u32(0xFFFFFFFFu), u32(0), u32(1);                  // parent -1, volume 0, pitch 1
    // Three one-byte flags and one byte of padding bring the group to 16 bytes and the next member
    // back to a multiple of 4.
    b.U8(0).U8(1).U8(0).U8(0);                         // mute, solo, bypass, align
    u32(1), u32(1), u32(2), u32(3), u32(4);           // groupGUIDs
    u32(0);                                            // effects
    u32(0);                                            // effectGUIDs
    u32(0);                                            // numSideChainBuffers
    u32(1);                                            // snapshots
    // Names are stored as the CRC-32 of their characters without the terminator, hence length 4,
    // while the text in snapshotNameBuffer below includes it and is 5 long.
    u32(crc32(0, reinterpret_cast<const Bytef*>("Snap"), 4));
    u32(2), f32(0.0f), f32(1.0f);                      // values
    u32(1), u32(2);                                    // transitionTypes
    u32(1), u32(0);                                    // transitionIndices
    u32(1), u32(5), u32(6), u32(7), u32(8);           // snapshotGUIDs
    // The stored length of 7 counts the terminator but not the padding: 7 bytes and 1 of padding
    // fill 8.
    u32(7).Text(std::string("Master", 7)).U8(0);       // groupNameBuffer, align
    u32(5).Text(std::string("Snap", 5)).Zeros(3);      // snapshotNameBuffer, align
    u32(0);                                            // pluginEffectNameBuffer
    // An exposed parameter is stored as a hash with no text, so the name "Vol" cannot be read
    // back, just matched.
    u32(1), u32(crc32(0, reinterpret_cast<const Bytef*>("Vol"), 3));
    u32(1), u32(0);
    return b.Get();
}

// Shared by both byte orders, so the two fixtures must lead to the same constant.
void ExpectHandMade(const AudioMixerConstant& c)
{
    EXPECT_EQ("", CheckAudioMixerConstant(c));
    ASSERT_EQ(1u, c.NumGroups());
    EXPECT_EQ(-1, c.groups[0].parentConstantIndex);
    EXPECT_EQ(1u, c.groups[0].pitchIndex);
    EXPECT_TRUE(c.groups[0].solo);
    EXPECT_FALSE(c.groups[0].mute);
    EXPECT_EQ(DerudGUID(1, 2, 3, 4), c.groupGUIDs[0]);
    ASSERT_EQ(1u, c.NumSnapshots());
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), c.snapshots[0].values);
    EXPECT_EQ(0u, c.snapshots[0].defaultTransitionType) << "not stored: linear";
    EXPECT_EQ(DerudGUID(5, 6, 7, 8), c.snapshotGUIDs[0]);
    // Finding both names proves that the hashes written by hand agree with the ones the lookups
    // compute.
    EXPECT_EQ(0, GetSnapshotIndex(c, "Snap"));
    EXPECT_EQ(0, GetExposedPropertyIndex(c, "Vol"));
    EXPECT_STREQ("Master", c.GetGroupName(0));
}
}  // namespace

TEST(MixerConstantTest, RoundTripsInBothByteOrders)
{
    ExpectRoundTrip<false>();
    ExpectRoundTrip<true>();
}

TEST(MixerConstantTest, TolerantReadUnderItsTypeTree)
{
    auto original = FullConstant();
    for (bool bigEndian : {false, true})
    {
        // This read follows the stored type tree instead of assuming the current layout. The flag
        // must agree with the byte order used for storing, or counts and floats would be read
        // reversed.
        sertest::Stored stored = sertest::Store(*original, "AudioMixerConstant", bigEndian);
        AudioMixerConstant read;
        const TransferInstructionFlags flags = bigEndian ? kSwapEndianess : kNoTransferInstructionFlags;
        EXPECT_EQ(stored.bytes.size(), sertest::ReadSafe(stored.tree, stored.bytes, read, "AudioMixerConstant", flags));
        // Both sides are written again in the same order, so the comparison does not depend on how
        // the input was stored.
        EXPECT_EQ(sertest::WriteToBytes(*original), sertest::WriteToBytes(read)) << (bigEndian ? "big-endian" : "little-endian");
    }
}

TEST(MixerConstantTest, ReadsAHandMadeFixtureInBothByteOrders)
{
    AudioMixerConstant little, big;
    const Bytes le = HandMadeFixture(false), be = HandMadeFixture(true);
    // The size guards the hand-made layout itself: 40 bytes up to the group GUIDs, 12 for the
    // empty effect lists and buffer count, 56 for the snapshot and its GUID, 28 for the three name
    // buffers and 16 for the exposed parameter.
    ASSERT_EQ(152u, le.size());
    EXPECT_EQ(le.size(), sertest::ReadFromBytes<false>(le, little));
    EXPECT_EQ(be.size(), sertest::ReadFromBytes<true>(be, big));
    ExpectHandMade(little);
    ExpectHandMade(big);
    EXPECT_EQ(le, sertest::WriteToBytes<false>(little)) << "the writer is the reader's inverse";
}

// Any cut or damaged fixture reads without a crash; whatever the check lets through keeps every
// index the runtime follows in range.
TEST(MixerConstantTest, TruncatedAndCorruptFixturesNeverPassBrokenIndices)
{
    // Restates the important rules on its own instead of trusting the check under test: a master
    // first, slots and parents in range, no loops, and parallel lists of equal length.
    auto holdsInvariants = [](const AudioMixerConstant& c) {
        const size_t n = c.NumParameters();
        if (c.groups.empty() || c.snapshots.empty() || c.groups[0].parentConstantIndex != -1)
            return false;
        for (size_t g = 0; g < c.groups.size(); ++g)
        {
            if (c.groups[g].volumeIndex >= n || c.groups[g].pitchIndex >= n || c.groups[g].parentConstantIndex < -1 ||
                c.groups[g].parentConstantIndex >= int32_t(c.groups.size()))
                return false;
            // Up the parents to a root within the group count.
            int32_t at = c.groups[g].parentConstantIndex;
            // Without a loop, a chain of parents ends within as many steps as there are groups.
            // With 1 and 2 as each other's parents, "at" is still not negative after three steps,
            // and the constant is rejected.
            for (size_t steps = 0; at >= 0 && steps < c.groups.size(); ++steps)
                at = c.groups[size_t(at)].parentConstantIndex;
            if (at >= 0)
                return false;
        }
        for (const SnapshotConstant& s : c.snapshots)
            if (s.values.size() != n || s.transitionIndices.size() != s.transitionTypes.size())
                return false;
        for (uint32_t slot : c.exposedParameterIndices)
            if (slot >= n)
                return false;
        return c.exposedParameterIndices.size() == c.exposedParameterNames.size();
    };
    for (bool bigEndian : {false, true})
    {
        const Bytes fixture = HandMadeFixture(bigEndian);
        sertest::LogCapture capture;
        // Tries each proper prefix, from no bytes at all up to one byte short of the fixture.
        for (size_t cut = 0; cut < fixture.size(); ++cut)
        {
            AudioMixerConstant c;
            const Bytes part(fixture.begin(), fixture.begin() + long(cut));
            bigEndian ? sertest::ReadFromBytes<true>(part, c) : sertest::ReadFromBytes<false>(part, c);
            // Being refused is a fine outcome for damaged data. The invariants are demanded of
            // what the check accepts.
            if (CheckAudioMixerConstant(c).empty())
            {
                EXPECT_TRUE(holdsInvariants(c)) << "cut at " << cut;
            }
        }
        // Three values at each of 152 positions make 456 damaged copies per byte order. 0xFF can
        // turn an index into -1, 0x7F in a high byte makes a huge positive number, and 0x01 gives
        // small values that are plausible but wrong.
        for (size_t at = 0; at < fixture.size(); ++at)
            for (uint8_t value : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(0x01)})
            {
                Bytes damaged = fixture;
                damaged[at] = value;
                AudioMixerConstant c;
                bigEndian ? sertest::ReadFromBytes<true>(damaged, c) : sertest::ReadFromBytes<false>(damaged, c);
                if (CheckAudioMixerConstant(c).empty())
                {
                    EXPECT_TRUE(holdsInvariants(c)) << "byte " << at << " = " << int(value);
                }
            }
    }
}

TEST(MixerConstantTest, CountPastTheBytesLeftIsAReadErrorWithoutAllocation)
{
    Bytes fixture = HandMadeFixture(false);
    // The bytes are little-endian, so the 0x7F goes last to become the highest byte.
    fixture[0] = 0xFF, fixture[1] = 0xFF, fixture[2] = 0xFF, fixture[3] = 0x7F;   // 2^31 - 1 groups
    AudioMixerConstant c;
    sertest::LogCapture capture;
    sertest::ReadFromBytes<false>(fixture, c);
    // The count has to be compared with the bytes left before the array is resized. The groups
    // then stay empty, and the check reports that like any other constant without groups.
    EXPECT_TRUE(c.groups.empty());
    EXPECT_GE(capture.CorruptionReports(), 1);
    EXPECT_EQ("no group", CheckAudioMixerConstant(c));
}

TEST(MixerConstantTest, CheckNamesWhatFails)
{
    // Each case breaks one rule in a constant that passes otherwise, and names a part of the
    // message it expects. The base constant has three groups and six parameters, so group 3 and
    // slot 6 are the first values out of range.
    const struct
    {
        const char* expect;
        std::function<void(AudioMixerConstant&)> breakIt;
    } cases[] = {
        {"no group", [](AudioMixerConstant& c) { c.groups.clear(); }},
        {"no snapshot", [](AudioMixerConstant& c) { c.snapshots.clear(); }},
        {"group 0 is not the master", [](AudioMixerConstant& c) { c.groups[0].parentConstantIndex = 1; }},
        {"group 1 has parent 3, past the groups", [](AudioMixerConstant& c) { c.groups[1].parentConstantIndex = 3; }},
        {"past the groups", [](AudioMixerConstant& c) { c.groups[2].parentConstantIndex = -2; }},
        {"group 1 is its own ancestor", [](AudioMixerConstant& c) { c.groups[1].parentConstantIndex = 1; }},
        {"group 1 is its own ancestor", [](AudioMixerConstant& c) {
             // Music and SFX become each other's parent. Both indices are in range, so this is
             // found by walking up and not by a range test.
             c.groups[1].parentConstantIndex = 2;
             c.groups[2].parentConstantIndex = 1;
         }},
        {"past the 6 parameters", [](AudioMixerConstant& c) { c.groups[1].volumeIndex = 6; }},
        {"not the parameter count", [](AudioMixerConstant& c) { c.snapshots[1].values.pop_back(); }},
        {"different lengths", [](AudioMixerConstant& c) { c.snapshots[0].transitionTypes.push_back(1); }},
        {"transitions slot 9", [](AudioMixerConstant& c) {
             // Both lists grow together. With just one of them longer, the length rule would
             // answer before slot 9 was looked at.
             c.snapshots[0].transitionTypes.push_back(1);
             c.snapshots[0].transitionIndices.push_back(9);
         }},
        {"exposed name and index lists", [](AudioMixerConstant& c) { c.exposedParameterNames.push_back(7); }},
        {"controls slot 6", [](AudioMixerConstant& c) { c.exposedParameterIndices[0] = 6; }},
        {"group GUID count", [](AudioMixerConstant& c) { c.groupGUIDs.pop_back(); }},
        {"fewer group names", [](AudioMixerConstant& c) { c.groupNameBuffer.pop_back(); }},
        {"belongs to group 3", [](AudioMixerConstant& c) { AddEffect(c, 3, 3); }},
        {"parameter in slot 6", [](AudioMixerConstant& c) { AddEffect(c, 3, 0, {6}); }},
        {"targets effect 5", [](AudioMixerConstant& c) { AddEffect(c, kEffectSend, 0).sendTargetEffectIndex = 5; }},
        {"0 side-chain buffers for 1", [](AudioMixerConstant& c) { AddEffect(c, kEffectReceive, 0); }},
    };
    for (const auto& test : cases)
    {
        auto c = MakeMixerConstant();
        // Proves that the untouched constant passes, so the failure below is due to the change.
        ASSERT_EQ("", CheckAudioMixerConstant(*c));
        test.breakIt(*c);
        const std::string failed = CheckAudioMixerConstant(*c);
        EXPECT_NE(std::string::npos, failed.find(test.expect)) << "expected \"" << test.expect << "\", got \"" << failed << "\"";
    }
}

// A parent stored after its child, or a second group without a parent, is a tree the path walk
// reads: such a constant passes, and its paths follow the parents, not the group order.
TEST(MixerConstantTest, ParentsInAnyOrderAndSeveralRootsPass)
{
    const DerudGUID master(1, 0, 0, 0), music(2, 0, 0, 0), sfx(3, 0, 0, 0);
    // Position in "parents" is the group index: Master, Music, SFX. For {-1, 2, 0}, SFX hangs
    // under Master and Music under SFX, so the walk gives SFX before Music although Music is
    // stored first.
    const struct
    {
        std::vector<int32_t> parents;
        std::vector<DerudGUID> underMaster;
        std::vector<DerudGUID> all;
    } cases[] = {
        // Master, Music under SFX, SFX under Master: /Master/SFX/Music.
        {{-1, 2, 0}, {sfx, music}, {master, sfx, music}},
        // SFX a root of its own beside Master.
        {{-1, 0, -1}, {music}, {master, music, sfx}},
        // Music a root with SFX under it.
        {{-1, -1, 1}, {}, {master, music, sfx}},
    };
    for (const auto& test : cases)
    {
        auto c = MakeMixerConstant();
        for (size_t g = 0; g < test.parents.size(); ++g)
            c->groups[g].parentConstantIndex = test.parents[g];
        EXPECT_EQ("", CheckAudioMixerConstant(*c)) << test.parents[1] << ", " << test.parents[2];
        std::vector<DerudGUID> found;
        // The slash at the end keeps Master itself out, as its path is "/Master", and so it does
        // for a second root and whatever hangs under it.
        GetGroupGUIDsContainingSubString(*c, "/Master/", found);
        EXPECT_EQ(test.underMaster, found) << test.parents[1] << ", " << test.parents[2];
        GetGroupGUIDsContainingSubString(*c, "", found);
        EXPECT_EQ(test.all, found) << test.parents[1] << ", " << test.parents[2];
    }
    auto later = MakeMixerConstant();
    later->groups[1].parentConstantIndex = 2;
    std::vector<DerudGUID> found;
    // The full path contains SFX, which shows that it is put together from the parents.
    GetGroupGUIDsContainingSubString(*later, "/Master/SFX/Music", found);
    EXPECT_EQ(std::vector<DerudGUID>{music}, found);
}

TEST(MixerConstantTest, NameLookupsCompareHashesCaseSensitively)
{
    auto c = MakeMixerConstant();
    EXPECT_EQ(uint32_t(crc32(0, reinterpret_cast<const Bytef*>("Quiet"), 5)), MixerNameHash("Quiet")) << "zlib's CRC-32";
    // Quiet is snapshot 1. Hashing makes the lookup exact, so "quiet" is a different name and
    // gives -1.
    EXPECT_EQ(1, GetSnapshotIndex(*c, "Quiet"));
    EXPECT_EQ(-1, GetSnapshotIndex(*c, "quiet"));
    EXPECT_EQ(0, GetExposedPropertyIndex(*c, "MusicVolume"));
    EXPECT_EQ(-1, GetExposedPropertyIndex(*c, "musicvolume"));
    EXPECT_EQ(-1, GetExposedPropertyIndex(*c, nullptr));
    EXPECT_EQ(2, FindGroupIndex(*c, DerudGUID(3, 0, 0, 0)));
    // The GUID differs in its last word alone, so all four words have to take part in the
    // comparison.
    EXPECT_EQ(-1, FindGroupIndex(*c, DerudGUID(3, 0, 0, 1)));

    AudioMixerConstant none;
    EXPECT_EQ(-1, GetExposedPropertyIndex(none, "MusicVolume")) << "no exposed parameters";
}

TEST(MixerConstantTest, GroupPathsMatchSubStrings)
{
    auto c = MakeMixerConstant();
    const DerudGUID master(1, 0, 0, 0), music(2, 0, 0, 0), sfx(3, 0, 0, 0);
    // The paths are /Master, /Master/Music and /Master/SFX. That is why "aster" finds all three:
    // the children carry their parent's name in their own path.
    const struct
    {
        const char* sub;
        std::vector<DerudGUID> expect;
    } cases[] = {
        {"", {master, music, sfx}},
        {"/Master/Music", {music}},
        {"aster", {master, music, sfx}},
        {"/Master/", {music, sfx}},
        {"music", {}},
        {"/Master/Music/", {}},
    };
    for (const auto& test : cases)
    {
        // The list starts with a GUID that belongs to no group, so a search that added to it
        // without clearing it first would fail, above all where nothing is expected.
        std::vector<DerudGUID> found{DerudGUID(9, 9, 9, 9)};
        GetGroupGUIDsContainingSubString(*c, test.sub, found);
        EXPECT_EQ(test.expect, found) << "\"" << test.sub << "\"";
    }

    // A lone master: "aster" finds it, "/Master/" does not.
    c->groups.resize(1);
    // Only the group list was cut to one entry; the names and GUIDs of the other two are still
    // there and must not turn up in the result.
    std::vector<DerudGUID> found;
    GetGroupGUIDsContainingSubString(*c, "aster", found);
    EXPECT_EQ(std::vector<DerudGUID>{master}, found);
    GetGroupGUIDsContainingSubString(*c, "/Master/", found);
    EXPECT_TRUE(found.empty());
}

TEST(MixerConstantTest, EffectNamesAreBoundedByTheNameList)
{
    AudioMixerConstant c;
    AppendName(c.pluginEffectNameBuffer, "Alpha");
    AppendName(c.pluginEffectNameBuffer, "Beta");
    EXPECT_STREQ("Alpha", GetEffectName(c, 1000));
    EXPECT_STREQ("Beta", GetEffectName(c, 1001));
    // Type numbers below 1000 and from 1002 on have no name here. The two largest values would
    // turn negative in a signed 32-bit index, so they test the conversion as well.
    for (uint32_t type : {0u, 1u, 999u, 1002u, 5000u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_EQ(nullptr, GetEffectName(c, type)) << type;
    c.pluginEffectNameBuffer.pop_back();   // "Beta" loses its terminator
    EXPECT_EQ(nullptr, GetEffectName(c, 1001)) << "a name without its NUL would be read past the list";
    // The damage at the end of the list does not affect the name before it.
    EXPECT_STREQ("Alpha", GetEffectName(c, 1000));
}

// ---- the fuzz harness's corpus ----

namespace
{
// The harness's system: the non-real-time output, 256 frames an update.
class MixerConstantFuzzCorpusTest : public SoundSystemTests::NrtSystem
{
protected:
    // Reads the folder anew on each call. DERUD_FUZZ_CORPUS_DIR is a string literal supplied by
    // the build.
    static std::vector<fuzzcorpus::Input> Corpus() { return fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/MixerConstantFuzzer"); }
};
}  // namespace

TEST_F(MixerConstantFuzzCorpusTest, KeptInputsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = Corpus();
    // An empty or misplaced corpus folder would otherwise let the loop pass without testing
    // anything.
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        // Returns null when all properties hold and a description when one fails. The message
        // below is built on failure, when the pointer is not null.
        const char* failure = mixerfuzz::FuzzMixerConstant(*system, input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

// The seeds pass the check, so the harness starts inside the runtime, not at the check's refusals.
TEST_F(MixerConstantFuzzCorpusTest, EverySeedPassesTheCheck)
{
    int seeds = 0;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        // Tests for the prefix: rfind with position 0 can match at the start of the name alone.
        // Other kept inputs may be damaged on purpose and need not pass the check.
        if (input.name.rfind("seed-", 0) != 0)
            continue;
        ++seeds;
        AudioMixerConstant read;
        const Bytes bytes(input.bytes.begin(), input.bytes.end());
        // The stored bytes do not say which order they are in, so the file name has to. A new
        // big-endian seed needs these words in its name.
        if (input.name.find("big-endian") != std::string::npos)
            sertest::ReadFromBytes<true>(bytes, read);
        else
            sertest::ReadFromBytes<false>(bytes, read);
        EXPECT_EQ("", CheckAudioMixerConstant(read)) << input.name;
    }
    // Matches the four entries that DISABLED_WriteFuzzSeeds writes, so adding a seed there means
    // changing this number too.
    EXPECT_EQ(4, seeds);
}

TEST_F(MixerConstantFuzzCorpusTest, CorruptedSeedsKeepTheirProperties)
{
    // A fixed start value repeats the same damage on each run. The generator is shared by all
    // rounds, so a failing round is reproduced by running the ones before it too.
    std::mt19937 random(1611);
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        for (int round = 0; round < 40; ++round)
        {
            const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(input.bytes, random, round);
            const char* failure = mixerfuzz::FuzzMixerConstant(*system, bytes.data(), bytes.size());
            ASSERT_EQ(failure, nullptr) << input.name << " round " << round << ": " << failure;
        }
    }
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// MIXER_SEED_DIR=Runtime/Audio/Fuzz/corpus/MixerConstantFuzzer): the full constant in both byte
// orders, the hand-made one, and one with an effect of every kind the runtime builds.
TEST_F(MixerConstantFuzzCorpusTest, DISABLED_WriteFuzzSeeds)
{
    // The variable has to be set and its folder has to exist: fopen creates files but no folders.
    const char* folder = std::getenv("MIXER_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    auto effects = MakeMixerConstant(2);
    // A send that leads nowhere, the counterpart of the connected one below.
    AddEffect(*effects, kEffectSend, 1).sendTargetEffectIndex = kNoIndex;
    AddEffect(*effects, kEffectEmbeddedFader, 2);
    AddEffect(*effects, SoundSystem::DSP_TYPE_LOWPASS, 1, {kBaseSlots + 0}, kBaseSlots + 1);
    AddEffect(*effects, kEffectReceive, 1);
    // Targets the receive by its position in the list: send 0, fader 1, low-pass 2, receive 3. An
    // effect inserted before it would shift this number.
    AddEffect(*effects, kEffectSend, 2).sendTargetEffectIndex = 3;
    AddEffect(*effects, kEffectDucking, 0, {kBaseSlots + 0, kBaseSlots + 1});
    // Type 1000 stands for the first entry of the plugin name list, which is added below.
    AddEffect(*effects, 1000, 1);
    // One buffer for the receive and one for the ducking effect. With fewer, the check would
    // refuse this seed.
    effects->numSideChainBuffers = 2;
    AppendName(effects->pluginEffectNameBuffer, "Missing Plugin");
    // The names matter to EverySeedPassesTheCheck, which picks its inputs by the "seed-" prefix
    // and their byte order by "big-endian".
    const std::pair<const char*, Bytes> seeds[] = {
        {"seed-full", sertest::WriteToBytes<false>(*FullConstant())},
        {"seed-full-big-endian", sertest::WriteToBytes<true>(*FullConstant())},
        {"seed-hand-made", HandMadeFixture(false)},
        {"seed-every-effect", sertest::WriteToBytes<false>(*effects)},
    };
    for (const auto& [name, bytes] : seeds)
    {
        // Binary mode keeps the bytes as they are on platforms that translate line ends, and an
        // existing seed is overwritten.
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
