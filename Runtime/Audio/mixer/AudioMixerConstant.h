#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsGUID.h"
#include "Runtime/Utilities/DerudGUID.h"

// The compiled, read-only description of one audio mixer: groups and their tree, effects and
// their parameter slots, snapshots with one value per slot, the names the runtime needs and the
// exposed parameters. Loaded with its AudioMixer; the runtime (AudioMixerRuntime.h) only reads
// it. Snapshots and exposed parameters are found by the CRC-32 of their names.
//
// In memory every array is a vector of its own (the stored form is fixed, the layout is not):
// counts are the vectors' sizes, and the lists that share one count in the stored form
// (a snapshot's transition types and indices; the exposed names and indices) are kept apart so
// that a file giving them different lengths can be recognised and refused by
// CheckAudioMixerConstant. Main thread, apart from the transfer on the loading thread.
namespace audio
{
namespace mixer
{
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;   // "-1" of the unsigned index fields

// Effect kinds below 1 that the mixer builds itself; 1..999 are engine DSP types, 1000 and
// above native plug-in effects (name k of the plug-in name list for type 1000 + k).
enum MixerEffectType : int32_t
{
    kEffectDucking = -5,
    kEffectReceive = -4,
    kEffectSend = -3,
    kEffectEmbeddedFader = -2,
    kEffectFirstPlugin = 1000,
};

struct GroupConstant
{
    DECLARE_SERIALIZE(GroupConstant)
    static constexpr size_t kMinimumStreamedByteSize = 16;

    int32_t parentConstantIndex = -1;
    uint32_t volumeIndex = kNoIndex;
    uint32_t pitchIndex = kNoIndex;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
};

struct EffectConstant
{
    DECLARE_SERIALIZE(EffectConstant)
    static constexpr size_t kMinimumStreamedByteSize = 28;

    int32_t type = 0;
    uint32_t groupConstantIndex = 0;
    uint32_t sendTargetEffectIndex = kNoIndex;
    uint32_t wetMixLevelIndex = kNoIndex;
    uint32_t prevEffectIndex = kNoIndex;
    bool bypass = false;
    std::vector<uint32_t> parameterIndices;
};

struct SnapshotConstant
{
    DECLARE_SERIALIZE(SnapshotConstant)
    static constexpr size_t kMinimumStreamedByteSize = 16;

    uint32_t nameHash = 0;
    std::vector<float> values;
    // Not stored: every loaded snapshot moves each slot linearly unless listed below.
    uint32_t defaultTransitionType = 0;
    std::vector<uint32_t> transitionTypes;
    std::vector<uint32_t> transitionIndices;
};

struct AudioMixerConstant
{
    DECLARE_SERIALIZE(AudioMixerConstant)

    uint32_t NumGroups() const { return uint32_t(groups.size()); }
    uint32_t NumEffects() const { return uint32_t(effects.size()); }
    uint32_t NumSnapshots() const { return uint32_t(snapshots.size()); }
    uint32_t NumExposedParameters() const { return uint32_t(exposedParameterNames.size()); }
    // Values per snapshot (snapshot 0's count); 0 without snapshots.
    uint32_t NumParameters() const { return snapshots.empty() ? 0 : uint32_t(snapshots[0].values.size()); }
    // Name of group g from groupNameBuffer; "" past the buffer.
    const char* GetGroupName(uint32_t g) const;

    std::vector<GroupConstant> groups;
    std::vector<DerudGUID> groupGUIDs;
    std::vector<EffectConstant> effects;
    std::vector<DerudGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    std::vector<SnapshotConstant> snapshots;
    std::vector<DerudGUID> snapshotGUIDs;
    std::vector<char> groupNameBuffer;
    std::vector<char> snapshotNameBuffer;
    std::vector<char> pluginEffectNameBuffer;
    std::vector<uint32_t> exposedParameterNames;
    std::vector<uint32_t> exposedParameterIndices;
};

// CRC-32 (zlib's) of a name's bytes up to its NUL; null gives the hash of "".
uint32_t MixerNameHash(const char* name);

int GetSnapshotIndex(const AudioMixerConstant& constant, const char* name);
int GetExposedPropertyIndex(const AudioMixerConstant& constant, const char* name);
int FindGroupIndex(const AudioMixerConstant& constant, const DerudGUID& guid);
// Every group whose path ("/Master/Music") contains subPath (case-sensitive; "" matches all),
// depth first from the roots, children in index order. A group reached twice (a parent index
// loop the check refuses) is not visited again.
void GetGroupGUIDsContainingSubString(const AudioMixerConstant& constant, const char* subPath, std::vector<DerudGUID>& guids);
// The plug-in name of a type 1000 + k: entry k of pluginEffectNameBuffer; null for a type
// below 1000 or an index past the last name (the caller reports the plug-in as not found).
const char* GetEffectName(const AudioMixerConstant& constant, uint32_t type);

// Checks the invariants the runtime relies on (at least one group and one snapshot, group 0 a
// root, every parent index a group or -1 for another root, in any order but without a loop,
// every slot below the parameter count, equal value
// counts, indices in range, shared-count lists of equal length, enough side-chain buffers, one
// GUID and one name per group and snapshot). Empty on success, else what failed.
std::string CheckAudioMixerConstant(const AudioMixerConstant& constant);

// Ducking, receive, and a plug-in whose published definition is a side-chain target (a plug-in
// not published now is none).
bool IsSideChainTargetType(const AudioMixerConstant& constant, const EffectConstant& effect);

// The number of side-chain targets among the effects.
uint32_t CountSideChainTargets(const AudioMixerConstant& constant);

template<class TransferFunction>
void GroupConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(parentConstantIndex, "parentConstantIndex");
    transfer.Transfer(volumeIndex, "volumeIndex");
    transfer.Transfer(pitchIndex, "pitchIndex");
    transfer.Transfer(mute, "mute");
    transfer.Transfer(solo, "solo");
    transfer.Transfer(bypassEffects, "bypassEffects");
    transfer.Align();
}

template<class TransferFunction>
void EffectConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(type, "type");
    transfer.Transfer(groupConstantIndex, "groupConstantIndex");
    transfer.Transfer(sendTargetEffectIndex, "sendTargetEffectIndex");
    transfer.Transfer(wetMixLevelIndex, "wetMixLevelIndex");
    transfer.Transfer(prevEffectIndex, "prevEffectIndex");
    transfer.Transfer(bypass, "bypass");
    transfer.Align();
    transfer.Transfer(parameterIndices, "parameterIndices");
}

template<class TransferFunction>
void SnapshotConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(values, "values");
    transfer.Transfer(transitionTypes, "transitionTypes");
    transfer.Transfer(transitionIndices, "transitionIndices");
}

template<class TransferFunction>
void AudioMixerConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(groups, "groups");
    transfer.Transfer(groupGUIDs, "groupGUIDs");
    transfer.Transfer(effects, "effects");
    transfer.Transfer(effectGUIDs, "effectGUIDs");
    transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
    transfer.Transfer(snapshots, "snapshots");
    transfer.Transfer(snapshotGUIDs, "snapshotGUIDs");
    transfer.Transfer(groupNameBuffer, "groupNameBuffer");
    transfer.Align();
    transfer.Transfer(snapshotNameBuffer, "snapshotNameBuffer");
    transfer.Align();
    transfer.Transfer(pluginEffectNameBuffer, "pluginEffectNameBuffer");
    transfer.Align();
    transfer.Transfer(exposedParameterNames, "exposedParameterNames");
    transfer.Transfer(exposedParameterIndices, "exposedParameterIndices");
}
}  // namespace mixer
}  // namespace audio
