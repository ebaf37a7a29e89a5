/*
 * Answers lookups on a mixer's constant data and checks that its lists and indices agree with each
 * other. Searches by name compare CRC-32 hashes, while stored names sit back to back in character
 * buffers and are found by walking from the start. Groups form a tree through parent indices
 * alone, so going down the tree means scanning the whole group list. The check returns an empty
 * string when everything holds, otherwise a description of the first problem it meets.
 */
#include "Runtime/Audio/mixer/AudioMixerConstant.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Utilities/CRC.h"

namespace audio
{
namespace mixer
{
// The null test must come before strlen, which cannot take a null pointer.
uint32_t MixerNameHash(const char* name)
{
    if (name == nullptr)
        name = "";
    return ComputeCRC32(name, std::strlen(name));
}

// Entry `index` of a buffer of NUL-terminated names, or null when the buffer has fewer names.
// A last name without its NUL is refused too: the caller would read past the buffer.
static const char* NthName(const std::vector<char>& buffer, uint32_t index)
{
    // With the bytes A, NUL, B, C, NUL and index 1, the first NUL is at 1, so the walk moves to 2,
    // finds the NUL at 4 and returns the address of B. Index 2 moves to 5, the buffer's size, and
    // gives null.
    size_t at = 0;
    for (uint32_t i = 0;; ++i)
    {
        if (at >= buffer.size())
            return nullptr;
        const void* end = std::memchr(buffer.data() + at, 0, buffer.size() - at);
        if (end == nullptr)
            return nullptr;
        if (i == index)
            return buffer.data() + at;
        at = size_t(static_cast<const char*>(end) - buffer.data()) + 1;
    }
}

// Never returns null, so VisitGroup can append the result to a path directly. A name that is found
// points into groupNameBuffer and is valid only until that buffer changes.
const char* AudioMixerConstant::GetGroupName(uint32_t g) const
{
    const char* name = NthName(groupNameBuffer, g);
    return name != nullptr ? name : "";
}

// Returns the first snapshot whose hash matches, or -1. Names themselves are not compared, so two
// names with the same hash cannot be told apart.
int GetSnapshotIndex(const AudioMixerConstant& constant, const char* name)
{
    const uint32_t hash = MixerNameHash(name);
    for (size_t i = 0; i < constant.snapshots.size(); ++i)
        if (constant.snapshots[i].nameHash == hash)
            return int(i);
    return -1;
}

// The result is a position in the exposed lists, not a parameter slot; the slot is the entry at
// the same position in exposedParameterIndices.
int GetExposedPropertyIndex(const AudioMixerConstant& constant, const char* name)
{
    const uint32_t hash = MixerNameHash(name);
    for (size_t i = 0; i < constant.exposedParameterNames.size(); ++i)
        if (constant.exposedParameterNames[i] == hash)
            return int(i);
    return -1;
}

int FindGroupIndex(const AudioMixerConstant& constant, const DerudGUID& guid)
{
    // Bounding by both lists keeps a returned index valid for groups even when the lists differ in
    // length.
    for (size_t i = 0; i < constant.groupGUIDs.size() && i < constant.groups.size(); ++i)
        if (constant.groupGUIDs[i] == guid)
            return int(i);
    return -1;
}

// Adds a group before its children, and siblings in index order. A group SFX under Master has the
// path /Master/SFX, so searching for Master yields both groups, because a child's path contains
// its parent's.
static void VisitGroup(const AudioMixerConstant& constant, int32_t group, const std::string& parentPath, std::string_view subPath,
                       std::vector<uint8_t>& visited, std::vector<DerudGUID>& guids)
{
    visited[size_t(group)] = 1;
    const std::string path = parentPath + "/" + constant.GetGroupName(uint32_t(group));
    if (path.find(subPath) != std::string::npos && size_t(group) < constant.groupGUIDs.size())
        guids.push_back(constant.groupGUIDs[size_t(group)]);
    for (size_t child = 0; child < constant.groups.size(); ++child)
        if (constant.groups[child].parentConstantIndex == group && !visited[child])
            VisitGroup(constant, int32_t(child), path, subPath, visited, guids);
}

void GetGroupGUIDsContainingSubString(const AudioMixerConstant& constant, const char* subPath, std::vector<DerudGUID>& guids)
{
    guids.clear();
    std::vector<uint8_t> visited(constant.groups.size(), 0);
    const std::string_view sub = subPath != nullptr ? subPath : "";
    // Starting only at parent -1 means that groups whose parents form a loop are never reached,
    // and the recursion ends even on unchecked data.
    for (size_t g = 0; g < constant.groups.size(); ++g)
        if (constant.groups[g].parentConstantIndex == -1 && !visited[g])
            VisitGroup(constant, int32_t(g), std::string(), sub, visited, guids);
}

const char* GetEffectName(const AudioMixerConstant& constant, uint32_t type)
{
    // Types below the first plugin have no entry in the name buffer, and negative types arrive
    // here as values above 0x7FFFFFFF. The first plugin type maps to name 0, the next to name 1.
    if (type < uint32_t(kEffectFirstPlugin) || type > 0x7FFFFFFFu)
        return nullptr;
    return NthName(constant.pluginEffectNameBuffer, type - uint32_t(kEffectFirstPlugin));
}

// For plugins the answer depends on the definition found by name at the time of the call; a plugin
// without a name or a definition counts as no target.
bool IsSideChainTargetType(const AudioMixerConstant& constant, const EffectConstant& effect)
{
    if (effect.type == kEffectDucking || effect.type == kEffectReceive)
        return true;
    if (effect.type < kEffectFirstPlugin)
        return false;
    const char* name = GetEffectName(constant, uint32_t(effect.type));
    AudioEffectInternalDefinition* definition = name != nullptr ? FindAudioEffectDefinitionByName(name) : nullptr;
    return definition != nullptr && (definition->GetFlags() & kDerudAudioEffectFlags_IsSideChainTarget);
}

uint32_t CountSideChainTargets(const AudioMixerConstant& constant)
{
    uint32_t count = 0;
    for (const EffectConstant& effect : constant.effects)
        if (IsSideChainTargetType(constant, effect))
            ++count;
    return count;
}

// Both arguments become size_t, so 32-bit indices match %zu in the formats. A format may use fewer
// than two, as printf ignores surplus arguments. Text beyond 159 characters is cut off.
static std::string Failed(const char* format, size_t a = 0, size_t b = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

static size_t CountNames(const std::vector<char>& buffer)
{
    size_t count = 0;
    // Each step walks from the start of the buffer again, so the cost grows with the square of the
    // name count.
    while (NthName(buffer, uint32_t(count)) != nullptr)
        ++count;
    return count;
}

// The order matters: later steps index lists whose sizes or indices earlier steps have already
// verified.
std::string CheckAudioMixerConstant(const AudioMixerConstant& c)
{
    if (c.groups.empty())
        return "no group";
    if (c.snapshots.empty())
        return "no snapshot";
    if (c.groupGUIDs.size() != c.groups.size())
        return "group GUID count differs from the group count";
    if (c.effectGUIDs.size() != c.effects.size())
        return "effect GUID count differs from the effect count";
    if (c.snapshotGUIDs.size() != c.snapshots.size())
        return "snapshot GUID count differs from the snapshot count";
    // Surplus names are accepted; only a group without a name is an error.
    if (CountNames(c.groupNameBuffer) < c.groups.size())
        return "fewer group names than groups";
    if (c.groups[0].parentConstantIndex != -1)
        return "group 0 is not the master (parent -1)";
    const size_t numParameters = c.NumParameters();
    const size_t numGroups = c.groups.size();
    for (size_t g = 0; g < numGroups; ++g)
    {
        const GroupConstant& group = c.groups[g];
        // A parent may come after its child, and a group without one is a root of its own, as
        // the path walk reads them; only an index past the groups cannot be followed.
        if (group.parentConstantIndex < -1 || (group.parentConstantIndex >= 0 && size_t(group.parentConstantIndex) >= numGroups))
            return Failed("group %zu has parent %zu, past the groups", g, size_t(uint32_t(group.parentConstantIndex)));
        if (group.volumeIndex >= numParameters || group.pitchIndex >= numParameters)
            return Failed("group %zu refers to a slot past the %zu parameters", g, numParameters);
    }
    // Every walk up the parents reaches a root within the group count, or the groups loop.
    for (size_t g = 0; g < numGroups; ++g)
    {
        // This indexes groups without a bounds test, relying on the loop above having passed every
        // parent. With parents -1, 2, 1, the walk from group 1 goes 2, 1, 2, 1 and is still not at
        // a root after three steps, so it is reported. A chain without a loop needs at most the
        // group count minus one steps.
        int32_t at = c.groups[g].parentConstantIndex;
        size_t steps = 0;
        for (; at >= 0 && steps < numGroups; ++steps)
            at = c.groups[size_t(at)].parentConstantIndex;
        if (at >= 0)
            return Failed("group %zu is its own ancestor", g);
    }
    for (size_t s = 0; s < c.snapshots.size(); ++s)
    {
        const SnapshotConstant& snapshot = c.snapshots[s];
        // A parameter slot also indexes each snapshot's values, so the sizes must match exactly.
        if (snapshot.values.size() != numParameters)
            return Failed("snapshot %zu has %zu values, not the parameter count", s, snapshot.values.size());
        if (snapshot.transitionTypes.size() != snapshot.transitionIndices.size())
            return Failed("snapshot %zu has transition type and index lists of different lengths", s);
        for (uint32_t slot : snapshot.transitionIndices)
            if (slot >= numParameters)
                return Failed("snapshot %zu transitions slot %zu past the parameters", s, slot);
    }
    for (size_t e = 0; e < c.effects.size(); ++e)
    {
        const EffectConstant& effect = c.effects[e];
        if (effect.groupConstantIndex >= c.groups.size())
            return Failed("effect %zu belongs to group %zu, past the groups", e, effect.groupConstantIndex);
        // kNoIndex means there is no such link and passes; any other value must be in range.
        if (effect.wetMixLevelIndex != kNoIndex && effect.wetMixLevelIndex >= numParameters)
            return Failed("effect %zu has its wet level in slot %zu, past the parameters", e, effect.wetMixLevelIndex);
        if (effect.prevEffectIndex != kNoIndex && effect.prevEffectIndex >= c.effects.size())
            return Failed("effect %zu follows effect %zu, past the effects", e, effect.prevEffectIndex);
        // The target is checked for sends only, so code must not use this field as an index on
        // other effect types.
        if (effect.type == kEffectSend && effect.sendTargetEffectIndex != kNoIndex && effect.sendTargetEffectIndex >= c.effects.size())
            return Failed("send %zu targets effect %zu, past the effects", e, effect.sendTargetEffectIndex);
        for (uint32_t slot : effect.parameterIndices)
            if (slot >= numParameters)
                return Failed("effect %zu has a parameter in slot %zu, past the parameters", e, slot);
    }
    if (c.exposedParameterNames.size() != c.exposedParameterIndices.size())
        return "exposed name and index lists of different lengths";
    for (uint32_t slot : c.exposedParameterIndices)
        if (slot >= numParameters)
            return Failed("an exposed parameter controls slot %zu, past the %zu parameters", slot, numParameters);
    // Spare buffers are allowed. The count includes plugin targets only if their definitions can
    // be found now.
    if (c.numSideChainBuffers < CountSideChainTargets(c))
        return Failed("%zu side-chain buffers for %zu side-chain targets", c.numSideChainBuffers, CountSideChainTargets(c));
    return std::string();
}
}  // namespace mixer
}  // namespace audio
