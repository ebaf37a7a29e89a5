// The builder's mixers: the constant compiled from a description (slots, values, hashes, GUIDs
// that repeat) and the names it refuses.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Audio/mixer/AudioMixerDSPs.h"
#include "Tools/DataBuilder/DataDescription.h"
#include "Tools/DataBuilder/MixerBuilder.h"

using namespace audio::mixer;

namespace
{
// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a parse
// error the test goes on with whatever was read. The name m.json only serves as the prefix of
// error messages.
MixerDescription Parsed(const std::string& json)
{
    MixerDescription mixer;
    std::string error;
    EXPECT_TRUE(ParseMixerDescription(json, "m.json", mixer, error)) << error;
    return mixer;
}

// The numbers in the tests follow from the order here. Depth first, the groups are Master 0, Music
// 1, Drums 2 and SFX 3, so Drums comes before SFX although it is nested deeper. Effects and
// snapshots count in the order they are listed: Duck Volume is effect 0, which the Send targets,
// and Quiet is snapshot 1.
const char* const kBandMixer = R"({"name": "Band",
    "master": {"name": "Master", "children": [{"name": "Music", "children": [{"name": "Drums", "mute": true}]},
                                             {"name": "SFX", "solo": true, "bypassEffects": true}]},
    "effects": [{"group": "SFX", "type": "Duck Volume", "parameters": {"Threshold": -20, "Ratio": 4}},
                {"group": "Music", "type": "Send", "target": 0, "wet": -10}],
    "snapshots": [{"name": "Loud"},
                  {"name": "Quiet", "volumes": {"Music": -6}, "pitches": {"SFX": 1.5}, "transitions": {"Drums": "smoothstep"}}],
    "startSnapshot": "Quiet",
    "exposed": [{"name": "MusicVolume", "group": "Music", "parameter": "volume"},
                {"name": "DuckThreshold", "effect": 0, "parameter": "Threshold"},
                {"name": "SendLevel", "effect": 1, "parameter": "wet"}]})";
}  // namespace

// Groups depth first with two slots each, then the effects' parameters and wet levels; every
// snapshot holds every slot.
TEST(MixerBuilderTest, GroupsEffectsSnapshotsAndExposedNamesCompileIntoTheirSlots)
{
    AudioMixerConstant c;
    std::string error;
    ASSERT_TRUE(CompileMixerConstant(Parsed(kBandMixer), c, error)) << error;
    // An empty text means that the check found nothing wrong with the constant.
    EXPECT_EQ(CheckAudioMixerConstant(c), "");
    ASSERT_EQ(c.NumGroups(), 4u);
    // The three arrays run in the groups' depth-first order. A parent is given by its index there,
    // with -1 for the master, and a path begins with the mixer's name.
    const char* names[] = {"Master", "Music", "Drums", "SFX"};
    const int32_t parents[] = {-1, 0, 1, 0};
    const char* paths[] = {"Band/Master", "Band/Master/Music", "Band/Master/Music/Drums", "Band/Master/SFX"};
    for (uint32_t g = 0; g < 4; ++g)
    {
        EXPECT_STREQ(c.GetGroupName(g), names[g]);
        EXPECT_EQ(c.groups[g].parentConstantIndex, parents[g]);
        // Group g owns the slots 2g and 2g + 1: Drums, group 2, has its volume in slot 4 and its
        // pitch in slot 5.
        EXPECT_EQ(c.groups[g].volumeIndex, 2 * g);
        EXPECT_EQ(c.groups[g].pitchIndex, 2 * g + 1);
        EXPECT_EQ(c.groupGUIDs[g], DerivedMixerGUID(paths[g])) << paths[g];
    }
    EXPECT_TRUE(c.groups[2].mute);
    EXPECT_TRUE(c.groups[3].solo && c.groups[3].bypassEffects);
    ASSERT_EQ(c.NumEffects(), 2u);
    // The number of parameters and the defaults come from the effect's definition, so the slots
    // expected after them move along when it gains a parameter.
    const DerudAudioEffectDefinition& duck = GetDuckingDefinition();
    EXPECT_EQ(c.effects[0].type, kEffectDucking);
    EXPECT_EQ(c.effects[0].groupConstantIndex, 3u);
    ASSERT_EQ(c.effects[0].parameterIndices.size(), size_t(duck.numparameters));
    // Four groups with two slots each fill 0 to 7, so the first effect parameter lands in slot 8.
    EXPECT_EQ(c.effects[0].parameterIndices[0], 8u);
    // The ducking effect has no wet level, so it takes no slot for one; a Send does.
    EXPECT_EQ(c.effects[0].wetMixLevelIndex, kNoIndex);
    EXPECT_EQ(c.effects[1].type, kEffectSend);
    EXPECT_EQ(c.effects[1].sendTargetEffectIndex, 0u);
    // The Send brings no parameters of its own: its wet level comes straight after the ducking
    // parameters and is the last slot, which the count of sendWet + 1 below confirms.
    const uint32_t sendWet = 8 + duck.numparameters;
    EXPECT_EQ(c.effects[1].wetMixLevelIndex, sendWet);
    EXPECT_EQ(c.numSideChainBuffers, 1u);   // the ducking target
    ASSERT_EQ(c.NumSnapshots(), 2u);
    ASSERT_EQ(c.NumParameters(), sendWet + 1);
    EXPECT_EQ(GetSnapshotIndex(c, "Quiet"), 1);
    // Loud sets nothing, so its groups stand at volume 0 and pitch 1. The effects' values are
    // given once in the description and must turn up the same in both snapshots.
    for (uint32_t s = 0; s < 2; ++s)
    {
        const std::vector<float>& v = c.snapshots[s].values;
        EXPECT_EQ(v[2], s == 1 ? -6.0f : 0.0f);            // Music volume
        EXPECT_EQ(v[7], s == 1 ? 1.5f : 1.0f);             // SFX pitch
        EXPECT_EQ(v[0], 0.0f);
        EXPECT_EQ(v[8], -20.0f);                           // Threshold as given
        EXPECT_EQ(v[9], 4.0f);                             // Ratio
        EXPECT_EQ(v[10], duck.paramdefs[2].defaultval);    // the rest: the definition's defaults
        EXPECT_EQ(v[sendWet], -10.0f);
    }
    EXPECT_TRUE(c.snapshots[0].transitionIndices.empty());
    EXPECT_EQ(c.snapshots[1].transitionIndices, (std::vector<uint32_t>{4, 5}));   // Drums' volume and pitch
    // Runs parallel to the indices above, one type for each slot. The description names the group
    // once, and the transition is written for both its volume and its pitch.
    EXPECT_EQ(c.snapshots[1].transitionTypes, (std::vector<uint32_t>{1, 1}));
    // Names are kept as hashes only, in the order of the description; the slots below run parallel
    // to them.
    EXPECT_EQ(c.exposedParameterNames, (std::vector<uint32_t>{MixerNameHash("MusicVolume"), MixerNameHash("DuckThreshold"),
                                                              MixerNameHash("SendLevel")}));
    // Music is group 1, so its volume is slot 2; the Threshold is the first effect parameter, slot
    // 8; the last is the Send's wet level.
    EXPECT_EQ(c.exposedParameterIndices, (std::vector<uint32_t>{2, 8, sendWet}));
}

// A build repeats: the same description gives the same GUIDs; another mixer's name other ones.
TEST(MixerBuilderTest, GUIDsFollowTheMixerAndThePathOnly)
{
    AudioMixerConstant a, b, other;
    std::string error;
    ASSERT_TRUE(CompileMixerConstant(Parsed(kBandMixer), a, error)) << error;
    ASSERT_TRUE(CompileMixerConstant(Parsed(kBandMixer), b, error)) << error;
    // Only the mixer's name differs, and since each path begins with it, the GUID of every group
    // has to change.
    MixerDescription renamed = Parsed(kBandMixer);
    renamed.name = "Orchestra";
    ASSERT_TRUE(CompileMixerConstant(renamed, other, error)) << error;
    EXPECT_EQ(a.groupGUIDs, b.groupGUIDs);
    EXPECT_EQ(a.snapshotGUIDs, b.snapshotGUIDs);
    EXPECT_EQ(a.effectGUIDs, b.effectGUIDs);
    for (size_t g = 0; g < a.groupGUIDs.size(); ++g)
    {
        EXPECT_TRUE(a.groupGUIDs[g].IsValid());
        EXPECT_NE(a.groupGUIDs[g], other.groupGUIDs[g]);
        // h stays below g, so each pair is compared once: six pairs for four groups.
        for (size_t h = 0; h < g; ++h)
            EXPECT_NE(a.groupGUIDs[g], a.groupGUIDs[h]);
    }
    EXPECT_NE(a.snapshotGUIDs[0], a.snapshotGUIDs[1]);
}

// The content's own mixer: Master with Music and SFX, "Quiet" 6 dB down on Music.
TEST(MixerBuilderTest, TheContentMixerHasMusicAndSFXUnderMasterAndAQuietSnapshot)
{
    // Reads the real content folder, so a change to the content's mixer can fail this test without
    // any change to the compiler.
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    // Has to stop the test when it fails, because the first mixer is taken below.
    ASSERT_EQ(description.mixers.size(), 1u);
    AudioMixerConstant c;
    ASSERT_TRUE(CompileMixerConstant(description.mixers[0], c, error)) << error;
    ASSERT_EQ(c.NumGroups(), 3u);
    EXPECT_STREQ(c.GetGroupName(1), "Music");
    EXPECT_STREQ(c.GetGroupName(2), "SFX");
    // A missing name gives an index below 0. That has to be ruled out before the casts to size_t
    // below, which would turn it into a huge index.
    const int quiet = GetSnapshotIndex(c, "Quiet"), loud = GetSnapshotIndex(c, "Loud");
    ASSERT_GE(quiet, 0);
    ASSERT_GE(loud, 0);
    // The slot is read from the group and not written as a number, so the check holds wherever the
    // compiler puts Music's volume.
    EXPECT_EQ(c.snapshots[size_t(quiet)].values[c.groups[1].volumeIndex], -6.0f);
    EXPECT_EQ(c.snapshots[size_t(loud)].values[c.groups[1].volumeIndex], 0.0f);
}

// These descriptions are well formed and parse; what is wrong shows only when the compiler matches
// names, indices and ranges against the rest of the mixer.
TEST(MixerBuilderTest, NamesThatNameNothingAreRefusedWithTheMixerAndWhatIsWrong)
{
    // Most cases join these two sound parts with one faulty part, so that only the fault under
    // test can be refused. The fragments have no outer braces; each case adds its own.
    const std::string master = R"("master": {"name": "Master", "children": [{"name": "Music"}]})";
    const std::string snapshots = R"("snapshots": [{"name": "Loud"}])";
    // A Send appears twice with the same message: once without a target, and once with target 0,
    // which is the Send itself as the only effect.
    const struct
    {
        std::string json;
        const char* message;
    } cases[] = {
        {R"({"name": "M", )" + master + "}", "mixer 'M': a mixer needs at least one snapshot"},
        {R"({"name": "M", "master": {"name": "Master", "children": [{"name": "Master"}]}, )" + snapshots + "}",
         "mixer 'M': two groups are named 'Master'"},
        {R"({"name": "M", "master": {"name": "A/B"}, )" + snapshots + "}", "mixer 'M': group names must be non-empty and hold no '/': 'A/B'"},
        {R"({"name": "M", )" + master + ", " + snapshots + R"(, "effects": [{"group": "Drums", "type": "Send"}]})",
         "mixer 'M': effect 0 sits on no group of the mixer: 'Drums'"},
        {R"({"name": "M", )" + master + ", " + snapshots + R"(, "effects": [{"group": "Music", "type": "Flanger"}]})",
         "mixer 'M': effect 0 has an unknown type 'Flanger'"},
        {R"({"name": "M", )" + master + ", " + snapshots + R"(, "effects": [{"group": "Music", "type": "Duck Volume", "parameters": {"Speed": 1}}]})",
         "mixer 'M': effect 0 (Duck Volume) has no parameter 'Speed'"},
        {R"({"name": "M", )" + master + ", " + snapshots + R"(, "effects": [{"group": "Music", "type": "Duck Volume", "parameters": {"Ratio": 0}}]})",
         "mixer 'M': effect 0: 'Ratio' must be from"},
        {R"({"name": "M", )" + master + ", " + snapshots + R"(, "effects": [{"group": "Music", "type": "Send"}]})",
         "mixer 'M': effect 0 (Send) needs a \"target\""},
        {R"({"name": "M", )" + master + ", " + snapshots + R"(, "effects": [{"group": "Music", "type": "Send", "target": 0}]})",
         "mixer 'M': effect 0 (Send) needs a \"target\""},
        {R"({"name": "M", )" + master + R"(, "snapshots": [{"name": "Loud"}, {"name": "Loud"}]})", "mixer 'M': two snapshots are named 'Loud'"},
        {R"({"name": "M", )" + master + R"(, "snapshots": [{"name": "Q", "volumes": {"Voice": -3}}]})",
         "mixer 'M': snapshot 'Q''s volume names no group of the mixer: 'Voice'"},
        {R"({"name": "M", )" + master + R"(, "snapshots": [{"name": "Q", "transitions": {"Music": "bounce"}}]})",
         "mixer 'M': snapshot 'Q' has an unknown transition 'bounce'"},
        {R"({"name": "M", )" + master + ", " + snapshots + R"(, "startSnapshot": "Quiet"})",
         "mixer 'M': the start snapshot 'Quiet' is not one of its snapshots"},
        {R"({"name": "M", )" + master + ", " + snapshots + R"(, "exposed": [{"name": "V", "group": "Music", "parameter": "gain"}]})",
         "mixer 'M': exposed parameter 'V': a group's parameter is \"volume\" or \"pitch\", not 'gain'"},
        {R"({"name": "M", )" + master + ", " + snapshots + R"(, "exposed": [{"name": "V", "effect": 3, "parameter": "wet"}]})",
         "mixer 'M': exposed parameter 'V' names effect 3, past the effects"},
        {R"({"name": "M", )" + master + ", " + snapshots +
             R"(, "exposed": [{"name": "V", "group": "Music", "parameter": "volume"}, {"name": "V", "group": "Music", "parameter": "pitch"}]})",
         "mixer 'M': two exposed parameters are named 'V'"},
    };
    for (const auto& c : cases)
    {
        MixerDescription mixer;
        std::string error;
        // Has to succeed: a case that already failed in the parser would say nothing about the
        // compiler.
        ASSERT_TRUE(ParseMixerDescription(c.json, "m.json", mixer, error)) << c.json << ": " << error;
        AudioMixerConstant constant;
        EXPECT_FALSE(CompileMixerConstant(mixer, constant, error)) << c.json;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The message may go on, as after "must be from", where the allowed range follows.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

// The faults here are in the JSON or in the type of a field, so the parser itself refuses them and
// the compiler is never called. Messages begin with the file's name and not with the mixer's.
TEST(MixerBuilderTest, MalformedMixerFilesAreRefusedWithTheFileAndTheField)
{
    // Many cases leave out the snapshots, or name none that could be compiled; the parser accepts
    // that, so the error still comes from the one faulty field.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"master": {"name": "Master"}})", "m.json: a mixer needs a non-empty string \"name\""},
        {R"({"name": "M"})", "m.json: a mixer needs its \"master\" group"},
        {R"({"name": "M", "master": {"children": []}})", "m.json: every group needs a string \"name\""},
        {R"({"name": "M", "master": {"name": "Master", "mute": 1}})", "m.json: group 'Master': \"mute\" must be true or false"},
        {R"({"name": "M", "master": {"name": "Master", "children": {}}})", "m.json: group 'Master': \"children\" must be an array"},
        {R"({"name": "M", "master": {"name": "Master"}, "effects": [3]})", "m.json: \"effects\" must be an array of objects"},
        {R"({"name": "M", "master": {"name": "Master"}, "effects": [{"group": "Master"}]})",
         "m.json: effect 0: every effect needs a string \"group\" and \"type\""},
        {R"({"name": "M", "master": {"name": "Master"}, "effects": [{"group": "Master", "type": "Send", "target": 0.5}]})",
         "m.json: effect 0: \"target\" must be a whole number"},
        {R"({"name": "M", "master": {"name": "Master"}, "effects": [{"group": "Master", "type": "Send", "wet": 100}]})",
         "m.json: effect 0: \"wet\" must be a number from -80"},
        {R"({"name": "M", "master": {"name": "Master"}, "snapshots": [{"volumes": {}}]})", "m.json: every snapshot needs a string \"name\""},
        {R"({"name": "M", "master": {"name": "Master"}, "snapshots": [{"name": "Q", "volumes": {"Master": "loud"}}]})",
         "m.json: snapshot 'Q': \"volumes\": \"Master\" must be a number from -80"},
        {R"({"name": "M", "master": {"name": "Master"}, "snapshots": [{"name": "Q", "pitches": [1]}]})",
         "m.json: snapshot 'Q': \"pitches\" must be an object of names to numbers"},
        {R"({"name": "M", "master": {"name": "Master"}, "snapshots": [{"name": "Q", "transitions": {"Master": 1}}]})",
         "m.json: snapshot 'Q': \"transitions\" must be an object of group names to transition names"},
        {R"({"name": "M", "master": {"name": "Master"}, "exposed": [{"name": "V", "parameter": "volume"}]})",
         "m.json: every exposed parameter needs a string \"name\" and \"parameter\" and either a \"group\" or an \"effect\""},
        {R"({"name": "M", "master": {"name": "Master"}, "startSnapshot": 2})", "m.json: \"startSnapshot\" must be a string"},
        {R"({"name": "M", "master": {"name": "Master")", "m.json: malformed JSON at offset"},
    };
    for (const auto& c : cases)
    {
        MixerDescription mixer;
        std::string error;
        EXPECT_FALSE(ParseMixerDescription(c.json, "m.json", mixer, error)) << c.json;
        // Compares the beginning only: the upper bound after "from -80" and the number after "at
        // offset" are left open.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << " gave: " << error;
    }
}

// Groups nest at most 32 deep: a deeper file is an error, not a deep recursion.
TEST(MixerBuilderTest, GroupsNestedTooDeepAreRefused)
{
    // Builds the text from the outside in: the mixer's object stays open here until the last brace
    // is added.
    std::string json = R"({"name": "M", "master": )";
    // Each round opens one group and its children array without closing them, so G0 holds G1 and
    // so on to G39, and the leaf makes a 41st level.
    for (int i = 0; i < 40; ++i)
        json += R"({"name": "G)" + std::to_string(i) + R"(", "children": [)";
    json += R"({"name": "Leaf"})";
    // Closes the forty arrays and groups again. The JSON is therefore well formed, and the depth
    // is the only thing left to refuse.
    for (int i = 0; i < 40; ++i)
        json += "]}";
    json += "}";
    MixerDescription mixer;
    std::string error;
    EXPECT_FALSE(ParseMixerDescription(json, "m.json", mixer, error));
    // The whole text is compared, which also tells this refusal from one for malformed JSON.
    EXPECT_EQ(error, "m.json: groups nested deeper than 32");
}
