#include "Tools/DataBuilder/MuscleClipBuilder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/Clip.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"

namespace
{
using namespace dizozud;
using namespace dizozud::animation;

// The muscle clip under construction and its stored form: the size, then the tree.
struct MuscleClipSource
{
    memory::DizozudAllocator heap{kMemTempAlloc};
    memory::ChainedAllocator allocator{heap};
    ClipMuscleConstant* muscle = nullptr;
    uint32_t size = 0;

    static const char* GetTypeString() { return "AnimationClip"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        TransferBlobSerialize(muscle, "m_MuscleClip", size, "m_MuscleClipSize", transfer);
        transfer.SetUserData(previous);
    }
};

// The clip's own stored muscle clip fields, read as a load reads them.
struct ClipMuscleFields
{
    AnimationClip* clip;
    static const char* GetTypeString() { return "AnimationClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        clip->TransferMuscleClip(transfer);
    }
};

// One key of the stream: from `time` on, curve `curve` is the cubic of `coefficients` in the
// time since then.
struct StreamKey
{
    float time;
    uint32_t curve;
    float coefficients[4];
};

uint32_t Word(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

// Every segment of the curve from its first key, the value before it held from the clip's start
// and the last value held after the last key, as the curve itself holds its ends.
void AddCurveKeys(const AnimationCurve& curve, uint32_t index, float start, std::vector<StreamKey>& keys)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return;
    const float first = curve.GetKey(0).time;
    if (count == 1 || start < first)
        keys.push_back(StreamKey{std::min(start, first), index, {0.0f, 0.0f, 0.0f, curve.GetKey(0).value}});
    for (int k = 0; k + 1 < count; ++k)
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, k, k + 1, 0.0f);
        keys.push_back(StreamKey{curve.GetKey(k).time, index, {cache.coeff[0], cache.coeff[1], cache.coeff[2], cache.coeff[3]}});
    }
    if (count > 1)
        keys.push_back(StreamKey{curve.GetKey(count - 1).time, index, {0.0f, 0.0f, 0.0f, curve.GetKey(count - 1).value}});
}

// Frames of increasing time: the time, the key count, then each key's curve and coefficients.
std::vector<uint32_t> KeyStream(std::vector<StreamKey>& keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const StreamKey& a, const StreamKey& b) {
        return a.time < b.time || (a.time == b.time && a.curve < b.curve);
    });
    std::vector<uint32_t> words;
    for (size_t k = 0; k < keys.size();)
    {
        size_t end = k;
        while (end < keys.size() && keys[end].time == keys[k].time)
            ++end;
        words.push_back(Word(keys[k].time));
        words.push_back((uint32_t)(end - k));
        for (; k < end; ++k)
        {
            words.push_back(keys[k].curve);
            for (float c : keys[k].coefficients)
                words.push_back(Word(c));
        }
    }
    return words;
}

template<class T>
T* CopyArray(memory::Allocator& allocator, const std::vector<T>& values)
{
    T* elements = allocator.ConstructArray<T>(values.size());
    if (elements != nullptr)
        std::copy(values.begin(), values.end(), elements);
    return elements;
}

// A transform of the channels from `first` (three translation, four rotation values) at the
// clip's start; a channel without a curve reads 0, the rotation's w 1.
math::trsX StartTransform(const std::vector<float>& startValues, const ClipMuscleConstant& muscle, int first)
{
    float v[7];
    for (int k = 0; k < 7; ++k)
    {
        const int32_t curve = muscle.m_IndexArray[first + k];
        v[k] = curve >= 0 ? startValues[(size_t)curve] : (k == 6 ? 1.0f : 0.0f);
    }
    math::trsX x;
    x.t = math::float4(v[0], v[1], v[2], 0.0f);
    x.q = math::quatNormalize(math::float4(v[3], v[4], v[5], v[6]));
    return x;
}

bool WriteStored(MuscleClipSource& source, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
    writer.Transfer(source, "Base");
    return writer.GetCachedWriter().CompleteWriting();
}
}

std::string BuildMuscleClip(AnimationClip& clip, const MuscleClipSettings& settings)
{
    const std::string name = clip.GetName();
    if (!clip.GetRotationCurves().empty() || !clip.GetEulerCurves().empty() || !clip.GetPositionCurves().empty() ||
        !clip.GetScaleCurves().empty() || !clip.GetPPtrCurves().empty())
        return "clip '" + name + "' has curves of transforms or object references; a muscle clip is made of the Animator's muscle channels";
    const std::vector<AnimationClip::FloatCurve>& records = clip.GetFloatCurves();
    if (records.empty())
        return "clip '" + name + "' has no curves";
    std::vector<int> channels;
    for (const AnimationClip::FloatCurve& record : records)
    {
        const int channel = record.classID == CLASS_Animator && record.path.empty() ? FindMuscleIndex(CRC32(record.attribute.c_str())) : -1;
        if (channel < 0)
            return "clip '" + name + "' curve '" + record.path + "' '" + record.attribute + "' is no muscle channel of the Animator";
        if (std::find(channels.begin(), channels.end(), channel) != channels.end())
            return "clip '" + name + "' has two curves of '" + record.attribute + "'";
        channels.push_back(channel);
    }
    const std::pair<float, float> range = clip.GetRange();
    const float start = range.first, stop = std::max(range.second, range.first);

    MuscleClipSource source;
    memory::Allocator& allocator = source.allocator;
    ClipMuscleConstant* muscle = allocator.Construct<ClipMuscleConstant>();
    Clip* curves = allocator.Construct<Clip>();
    ValueArrayConstant* binding = allocator.Construct<ValueArrayConstant>();
    if (muscle == nullptr || curves == nullptr || binding == nullptr)
        return "clip '" + name + "': out of memory";
    muscle->m_Clip.Set(curves);
    curves->m_Binding.Set(binding);

    std::vector<StreamKey> keys;
    std::vector<ValueDelta> deltas;
    std::vector<float> startValues;
    for (size_t i = 0; i < records.size(); ++i)
    {
        const AnimationCurve& curve = records[i].curve;
        AddCurveKeys(curve, (uint32_t)i, start, keys);
        deltas.push_back(ValueDelta{curve.EvaluateClamp(start), curve.EvaluateClamp(stop)});
        startValues.push_back(deltas.back().m_Start);
        muscle->m_IndexArray[channels[i]] = (int32_t)i;
    }
    const std::vector<uint32_t> stream = KeyStream(keys);
    curves->m_StreamedClip.data.Set(CopyArray(allocator, stream));
    curves->m_StreamedClip.dataSize = (uint32_t)stream.size();
    curves->m_StreamedClip.curveCount = (uint32_t)records.size();
    muscle->m_ValueArrayDelta.Set(CopyArray(allocator, deltas));
    muscle->m_ValueArrayDeltaCount = (uint32_t)deltas.size();
    if (curves->m_StreamedClip.data.IsNull() || muscle->m_ValueArrayDelta.IsNull())
        return "clip '" + name + "': out of memory";

    muscle->m_StartTime = start;
    muscle->m_StopTime = stop;
    muscle->m_LoopTime = settings.loop;
    muscle->m_StartX = StartTransform(startValues, *muscle, kRootCurveStart);
    muscle->m_LeftFootStartX = StartTransform(startValues, *muscle, kGoalCurveStart);
    muscle->m_RightFootStartX = StartTransform(startValues, *muscle, kGoalCurveStart + 7);
    muscle->m_LoopBlendOrientation = muscle->m_LoopBlendPositionY = muscle->m_LoopBlendPositionXZ = settings.bakeIntoPose;
    muscle->m_KeepOriginalOrientation = muscle->m_KeepOriginalPositionY = muscle->m_KeepOriginalPositionXZ = settings.bakeIntoPose;
    source.muscle = muscle;

    // The stored size is the blob's own: the tree laid out as one block.
    BlobWrite::container blob(kMemTempAlloc);
    BlobWrite(blob, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform).Transfer(*muscle, "Base");
    source.size = (uint32_t)blob.size();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!WriteStored(source, bytes))
        return "clip '" + name + "': its muscle clip could not be written";

    ClipMuscleFields fields{&clip};
    MemoryCacheReader reader(bytes);
    StreamedBinaryRead<false> read;
    read.Init(kNoTransferInstructionFlags, kMemDefault).InitRead(reader, 0, bytes.size());
    read.Transfer(fields, "Base");
    if (clip.GetRuntimeAsset() == nullptr)
        return "clip '" + name + "': the player would not keep its muscle clip";
    std::vector<VuzerAroved::Animation::GenericBinding>& bindings = clip.GetBindingConstant().genericBindings;
    bindings.clear();
    for (int channel : channels)
    {
        VuzerAroved::Animation::GenericBinding b;
        b.classID = CLASS_Animator;
        b.customType = 8;
        b.attribute = (uint32_t)channel;
        bindings.push_back(b);
    }
    clip.GetBindingConstant().pptrCurveMapping.clear();
    clip.ClipWasModified(false);
    return "";
}
