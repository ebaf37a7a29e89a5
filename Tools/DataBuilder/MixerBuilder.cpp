/*
 * Turns a mixer description into the flat, index-linked arrays of an AudioMixerConstant, stopping
 * at the first fault with a message. The passes must run in order: groups, effects, snapshots,
 * exposed parameters. They share one growing list of default slot values: groups and effects
 * append to it and keep the indices they got, and each snapshot then starts as a copy of the
 * finished list. Later passes find groups through the name index the first pass fills, and exposed
 * parameters look into the effects already written.
 */
#include "Tools/DataBuilder/MixerBuilder.h"

#include <map>

#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/mixer/AudioMixerDSPs.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Utilities/CRC.h"

using namespace audio::mixer;

namespace
{
// The mixer's own effects a description may name, by their definitions' names.
struct EffectKind
{
    const char* name;
    int32_t type;
    // Parameter names, ranges and defaults are read through this, so the builder keeps no copy of
    // them.
    const DerudAudioEffectDefinition& (*definition)();
};
const EffectKind kEffectKinds[] = {
    {"Duck Volume", kEffectDucking, &GetDuckingDefinition},
    {"Send", kEffectSend, &GetSendDefinition},
    {"Receive", kEffectReceive, &GetReceiveDefinition},
};

// The match is exact, case included; an unknown name gives null, which callers must test before
// use.
const EffectKind* FindEffectKind(const std::string& name)
{
    for (const EffectKind& kind : kEffectKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

const struct
{
    const char* name;
    uint32_t type;
} kTransitions[] = {
    {"linear", kTransitionLinear},         {"smoothstep", kTransitionSmoothStep},   {"squared", kTransitionSquared},
    {"squareroot", kTransitionSquareRoot}, {"stepAtStart", kTransitionStepAtStart}, {"stepAtEnd", kTransitionStepAtEnd},
};

// Names lie back to back, each ended by a zero: "Master" then "Music" takes 13 bytes.
void AppendName(std::vector<char>& buffer, const std::string& name)
{
    buffer.insert(buffer.end(), name.begin(), name.end());
    buffer.push_back('\0');
}

// Groups depth first; `paths` and `parents` in the same order.
void Flatten(const MixerGroupDescription& group, const std::string& parentPath, int32_t parent, std::vector<const MixerGroupDescription*>& groups,
             std::vector<std::string>& paths, std::vector<int32_t>& parents)
{
    // Taken before the push, so it is this group's own position, which its children receive as
    // their parent. Master holding Music (which holds Drums) and Voice gives the parents -1, 0, 1,
    // 0.
    const int32_t index = int32_t(groups.size());
    const std::string path = parentPath.empty() ? group.name : parentPath + "/" + group.name;
    // The list points into the description, which must stay alive and unchanged while the list is
    // used.
    groups.push_back(&group);
    paths.push_back(path);
    parents.push_back(parent);
    for (const MixerGroupDescription& child : group.children)
        Flatten(child, path, index, groups, paths, parents);
}

// The state of one compilation. It refers to the caller's description, constant and message, so
// all three must outlive it. A pass that fails leaves the constant partly filled.
struct Compiler
{
    Compiler(const MixerDescription& description, AudioMixerConstant& constant, std::string& message)
        : d(description), c(constant), error(message)
    {
    }

    const MixerDescription& d;
    AudioMixerConstant& c;
    std::string& error;
    // Keyed by the bare name, not the path, so a group name can appear only once in the whole
    // tree, even under different parents.
    std::map<std::string, uint32_t> groupIndex;
    // First slot of each effect's parameters; its wet slot (kNoIndex without one).
    std::vector<uint32_t> effectFirstSlot;
    // Runs parallel to c.effects, so that Exposed can look up an effect's parameter names again.
    std::vector<const EffectKind*> effectKinds;
    std::vector<float> defaults;   // the value of every slot in a snapshot that names nothing

    // Returns false so that a pass can set the message and stop in one statement.
    bool Fail(const std::string& what)
    {
        error = "mixer '" + d.name + "': " + what;
        return false;
    }

    bool Groups()
    {
        std::vector<const MixerGroupDescription*> groups;
        std::vector<std::string> paths;
        std::vector<int32_t> parents;
        Flatten(d.master, "", -1, groups, paths, parents);
        for (size_t g = 0; g < groups.size(); ++g)
        {
            const MixerGroupDescription& group = *groups[g];
            // The slash joins names into paths: a group "A/B" beside a group A with a child B
            // would share its path, and so its GUID.
            if (group.name.empty() || group.name.find('/') != std::string::npos)
                return Fail("group names must be non-empty and hold no '/': '" + group.name + "'");
            if (!groupIndex.emplace(group.name, uint32_t(g)).second)
                return Fail("two groups are named '" + group.name + "'");
            GroupConstant constant;
            constant.parentConstantIndex = parents[g];
            // The list's size is the next free slot, read before the two pushes below. The list
            // starts empty, so group g gets 2g and 2g + 1: group 3 has its volume in slot 6 and
            // its pitch in 7.
            constant.volumeIndex = uint32_t(defaults.size());
            constant.pitchIndex = uint32_t(defaults.size() + 1);
            constant.mute = group.mute;
            constant.solo = group.solo;
            constant.bypassEffects = group.bypassEffects;
            defaults.push_back(0.0f);   // dB
            defaults.push_back(1.0f);   // pitch
            c.groups.push_back(constant);
            // The whole path feeds the GUID, so renaming or moving a group changes its GUID and
            // those of the groups below it.
            c.groupGUIDs.push_back(DerivedMixerGUID(d.name + "/" + paths[g]));
            AppendName(c.groupNameBuffer, group.name);
        }
        return true;
    }

    bool Effects()
    {
        // Effects keep the description's order, so an effect index given there, as a send's target
        // or by an exposed parameter, is also the index in c.effects.
        for (size_t e = 0; e < d.effects.size(); ++e)
        {
            const MixerEffectDescription& effect = d.effects[e];
            const std::string where = "effect " + std::to_string(e);
            const auto group = groupIndex.find(effect.group);
            if (group == groupIndex.end())
                return Fail(where + " sits on no group of the mixer: '" + effect.group + "'");
            const EffectKind* kind = FindEffectKind(effect.type);
            if (kind == nullptr)
                return Fail(where + " has an unknown type '" + effect.type + "' (\"Duck Volume\", \"Send\" or \"Receive\")");
            const DerudAudioEffectDefinition& definition = kind->definition();
            EffectConstant constant;
            constant.type = kind->type;
            constant.groupConstantIndex = group->second;
            constant.bypass = effect.bypass;
            effectFirstSlot.push_back(uint32_t(defaults.size()));
            effectKinds.push_back(kind);
            for (uint32_t p = 0; p < definition.numparameters; ++p)
            {
                constant.parameterIndices.push_back(uint32_t(defaults.size()));
                defaults.push_back(definition.paramdefs[p].defaultval);
            }
            for (const auto& [name, value] : effect.parameters)
            {
                const int p = ParameterIndex(definition, name);
                if (p < 0)
                    return Fail(where + " (" + effect.type + ") has no parameter '" + name + "'");
                const DerudAudioEffectParameterDefinition& def = definition.paramdefs[p];
                // Written as a negated range test so that a NaN, which fails both comparisons, is
                // refused too.
                if (!(value >= def.min && value <= def.max))
                    return Fail(where + ": '" + name + "' must be from " + std::to_string(def.min) + " to " + std::to_string(def.max));
                // Overwrites the definition's default in the shared list, so every snapshot copied
                // from it later starts with the effect's own value.
                defaults[constant.parameterIndices[size_t(p)]] = value;
            }
            if (effect.hasWet)
            {
                // The wet level follows the parameters directly: after two groups, a first effect
                // with three parameters has them in slots 4 to 6 and its wet level in 7.
                constant.wetMixLevelIndex = uint32_t(defaults.size());
                defaults.push_back(effect.wet);
            }
            if (kind->type == kEffectSend)
            {
                // The target is looked up in the description, not in c.effects, because it may
                // come later in the list. For the same reason its type may not have been checked
                // yet, so the null test must come before the type is read. The sign is tested
                // before the conversion to size_t.
                if (effect.target < 0 || size_t(effect.target) >= d.effects.size() ||
                    FindEffectKind(d.effects[size_t(effect.target)].type) == nullptr ||
                    FindEffectKind(d.effects[size_t(effect.target)].type)->type == kEffectSend)
                    return Fail(where + " (Send) needs a \"target\": the index of a \"Duck Volume\" or \"Receive\" effect");
                constant.sendTargetEffectIndex = uint32_t(effect.target);
            }
            c.effects.push_back(constant);
            // The GUID comes from the effect's position, so inserting an effect shifts the GUIDs
            // of those after it.
            c.effectGUIDs.push_back(DerivedMixerGUID(d.name + "#effect" + std::to_string(e)));
        }
        // Counted after the loop, once c holds every effect, since a send may point at a later
        // one.
        c.numSideChainBuffers = CountSideChainTargets(c);
        return true;
    }

    // Gives -1 when no parameter has the name; callers test the sign before using the result as an
    // index.
    static int ParameterIndex(const DerudAudioEffectDefinition& definition, const std::string& name)
    {
        for (uint32_t p = 0; p < definition.numparameters; ++p)
            if (name == definition.paramdefs[p].name)
                return int(p);
        return -1;
    }

    // Writes `slot` only on success; `where` opens the message and tells which entry named the
    // group.
    bool GroupSlot(const std::string& group, bool pitch, const std::string& where, uint32_t& slot)
    {
        const auto found = groupIndex.find(group);
        if (found == groupIndex.end())
            return Fail(where + " names no group of the mixer: '" + group + "'");
        slot = pitch ? c.groups[found->second].pitchIndex : c.groups[found->second].volumeIndex;
        return true;
    }

    bool Snapshots()
    {
        if (d.snapshots.empty())
            return Fail("a mixer needs at least one snapshot");
        for (const MixerSnapshotDescription& snapshot : d.snapshots)
        {
            const std::string where = "snapshot '" + snapshot.name + "'";
            if (snapshot.name.empty())
                return Fail("every snapshot needs a name");
            // At this point c holds only the snapshots before this one, so a hit means the name is
            // already taken.
            if (GetSnapshotIndex(c, snapshot.name.c_str()) >= 0)
                return Fail("two snapshots are named '" + snapshot.name + "'");
            SnapshotConstant constant;
            constant.nameHash = MixerNameHash(snapshot.name.c_str());
            // Starting from a full copy lets a snapshot list only what differs: with Music as
            // group 1, a volume of -6 for it changes slot 2 and nothing else.
            constant.values = defaults;
            for (const auto& [group, volume] : snapshot.volumes)
            {
                uint32_t slot = 0;
                if (!GroupSlot(group, false, where + "'s volume", slot))
                    return false;
                constant.values[slot] = volume;
            }
            for (const auto& [group, pitch] : snapshot.pitches)
            {
                uint32_t slot = 0;
                if (!GroupSlot(group, true, where + "'s pitch", slot))
                    return false;
                constant.values[slot] = pitch;
            }
            for (const auto& [group, name] : snapshot.transitions)
            {
                uint32_t type = ~0u;
                for (const auto& transition : kTransitions)
                    if (name == transition.name)
                        type = transition.type;
                if (type == ~0u)
                    return Fail(where + " has an unknown transition '" + name + "'");
                // One named transition covers both of the group's slots: for group 1, slots 2 and
                // 3 get the same type. Groups without one add no entry.
                for (bool pitch : {false, true})
                {
                    uint32_t slot = 0;
                    if (!GroupSlot(group, pitch, where + "'s transition", slot))
                        return false;
                    constant.transitionIndices.push_back(slot);
                    constant.transitionTypes.push_back(type);
                }
            }
            c.snapshots.push_back(std::move(constant));
            c.snapshotGUIDs.push_back(DerivedMixerGUID(d.name + "#snapshot/" + snapshot.name));
            AppendName(c.snapshotNameBuffer, snapshot.name);
        }
        // An empty start name is accepted; a given one is only checked here, not stored in the
        // constant.
        if (!d.startSnapshot.empty() && GetSnapshotIndex(c, d.startSnapshot.c_str()) < 0)
            return Fail("the start snapshot '" + d.startSnapshot + "' is not one of its snapshots");
        return true;
    }

    bool Exposed()
    {
        for (const MixerExposedDescription& exposed : d.exposed)
        {
            const std::string where = "exposed parameter '" + exposed.name + "'";
            if (exposed.name.empty())
                return Fail("every exposed parameter needs a name");
            if (GetExposedPropertyIndex(c, exposed.name.c_str()) >= 0)
                return Fail("two exposed parameters are named '" + exposed.name + "'");
            uint32_t slot = kNoIndex;
            // An index of 0 or more selects an effect, and the group name is then ignored; a
            // negative one selects the group's volume or pitch.
            if (exposed.effect >= 0)
            {
                if (size_t(exposed.effect) >= c.effects.size())
                    return Fail(where + " names effect " + std::to_string(exposed.effect) + ", past the effects");
                const EffectConstant& effect = c.effects[size_t(exposed.effect)];
                // "wet" is tested before the definition's parameters. An effect without a wet
                // level leaves kNoIndex here, so it fails the same test below as an unknown
                // parameter.
                if (exposed.parameter == "wet")
                    slot = effect.wetMixLevelIndex;
                else
                {
                    const int p = ParameterIndex(effectKinds[size_t(exposed.effect)]->definition(), exposed.parameter);
                    if (p >= 0)
                        slot = effect.parameterIndices[size_t(p)];
                }
                if (slot == kNoIndex)
                    return Fail(where + ": effect " + std::to_string(exposed.effect) + " has no '" + exposed.parameter + "'");
            }
            else
            {
                if (exposed.parameter != "volume" && exposed.parameter != "pitch")
                    return Fail(where + ": a group's parameter is \"volume\" or \"pitch\", not '" + exposed.parameter + "'");
                if (!GroupSlot(exposed.group, exposed.parameter == "pitch", where, slot))
                    return false;
            }
            // The two arrays run in parallel: the hash at position i belongs to the slot at
            // position i, so both pushes must stay together.
            c.exposedParameterNames.push_back(MixerNameHash(exposed.name.c_str()));
            c.exposedParameterIndices.push_back(slot);
        }
        return true;
    }
};
}  // namespace

DerudGUID DerivedMixerGUID(const std::string& key)
{
    DerudGUID guid;
    for (uint32_t word = 0; word < 4; ++word)
    {
        // The prefixes '0' to '3' make each word the CRC of a different text; without them all
        // four words would be equal.
        const char prefix = char('0' + word);
        uint32_t crc = CRCFeed(CRCBegin(), &prefix, 1);
        guid.data[word] = CRCDone(CRCFeed(crc, key.data(), key.size()));
    }
    if (!guid.IsValid())
        guid.data[0] = 1;
    return guid;
}

// Uses the same walk as the compiler's group pass, so entry g is the path of group g in the
// constant. Names are not checked here.
std::vector<std::string> MixerGroupPaths(const MixerDescription& description)
{
    std::vector<const MixerGroupDescription*> groups;
    std::vector<std::string> paths;
    std::vector<int32_t> parents;
    Flatten(description.master, "", -1, groups, paths, parents);
    return paths;
}

bool CompileMixerConstant(const MixerDescription& description, AudioMixerConstant& out, std::string& error)
{
    // The passes only append to the constant's arrays, so whatever the caller's object held must
    // be cleared first.
    out = AudioMixerConstant();
    Compiler compiler(description, out, error);
    if (!compiler.Groups() || !compiler.Effects() || !compiler.Snapshots() || !compiler.Exposed())
        return false;
    // The check sees the finished constant as a whole; its message gets the mixer's name in front
    // through Fail.
    const std::string failed = CheckAudioMixerConstant(out);
    if (!failed.empty())
        return compiler.Fail(failed);
    return true;
}
