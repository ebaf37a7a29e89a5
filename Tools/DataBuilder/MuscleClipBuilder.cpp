#include "Tools/DataBuilder/MuscleClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Math/RotationOrder.h"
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
    bool whole = false;   // read back whole

    static const char* GetTypeString() { return "AnimationClip"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        whole = TransferBlobSerialize(muscle, "m_MuscleClip", size, "m_MuscleClipSize", transfer);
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

// One curve of the kernel's clip as the record's curve gives it over the clip's range: every
// segment from its first key (the value before it held from the clip's start, the last value
// held after the last key), and its values at the clip's start and stop.
struct KernelCurve
{
    struct Segment
    {
        float time;
        float coefficients[4];
    };
    std::vector<Segment> segments;
    float start = 0.0f;
    float stop = 0.0f;

    // A curve that is one value all along is a constant curve of the kernel's clip.
    bool Constant() const
    {
        for (const Segment& s : segments)
            if (s.coefficients[0] != 0.0f || s.coefficients[1] != 0.0f || s.coefficients[2] != 0.0f ||
                Word(s.coefficients[3]) != Word(segments.front().coefficients[3]))
                return false;
        return true;
    }
};

float ComponentOf(float value, int) { return value; }
float ComponentOf(const Vector3f& value, int k) { return k == 0 ? value.x : k == 1 ? value.y : value.z; }
float ComponentOf(const Quaternionf& value, int k) { return k == 0 ? value.x : k == 1 ? value.y : k == 2 ? value.z : value.w; }

// Component `k` of a record's curve: each segment keeps the cubic the curve itself evaluates.
template<class T>
KernelCurve CurveOf(const AnimationCurveTpl<T>& curve, int k, float start, float stop)
{
    KernelCurve out;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return out;
    const float first = curve.GetKey(0).time;
    if (count == 1 || start < first)
        out.segments.push_back({std::min(start, first), {0.0f, 0.0f, 0.0f, ComponentOf(curve.GetKey(0).value, k)}});
    for (int i = 0; i + 1 < count; ++i)
    {
        typename AnimationCurveTpl<T>::Cache cache;
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        out.segments.push_back({curve.GetKey(i).time,
                                {ComponentOf(cache.coeff[0], k), ComponentOf(cache.coeff[1], k), ComponentOf(cache.coeff[2], k),
                                 ComponentOf(cache.coeff[3], k)}});
    }
    if (count > 1)
        out.segments.push_back({curve.GetKey(count - 1).time, {0.0f, 0.0f, 0.0f, ComponentOf(curve.GetKey(count - 1).value, k)}});
    out.start = ComponentOf(curve.EvaluateClamp(start), k);
    out.stop = ComponentOf(curve.EvaluateClamp(stop), k);
    return out;
}

// An object-reference curve steps from key to key: its value is the index of the key's object in
// the clip's object table.
KernelCurve ObjectCurveOf(const std::vector<AnimationClip::PPtrKeyframe>& keys, std::vector<PPtr<Object>>& objects, float start,
                          float stop)
{
    KernelCurve out;
    const auto indexOf = [&](const PPtr<Object>& object) {
        auto found = std::find(objects.begin(), objects.end(), object);
        if (found == objects.end())
            found = objects.insert(objects.end(), object);
        return (float)(found - objects.begin());
    };
    if (keys.empty())
        return out;
    if (start < keys.front().time)
        out.segments.push_back({start, {0.0f, 0.0f, 0.0f, indexOf(keys.front().value)}});
    for (const AnimationClip::PPtrKeyframe& key : keys)
        out.segments.push_back({key.time, {0.0f, 0.0f, 0.0f, indexOf(key.value)}});
    const auto valueAt = [&](float time) {
        auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const AnimationClip::PPtrKeyframe& key) { return t < key.time; });
        return indexOf((after == keys.begin() ? keys.front() : *(after - 1)).value);
    };
    out.start = valueAt(start);
    out.stop = valueAt(stop);
    return out;
}

// What one binding drives and its curves, in the binding's order of values.
struct BoundCurves
{
    VuzerAroved::Animation::GenericBinding binding;
    int channel = -1;  // the muscle channel an Animator curve drives
    std::vector<KernelCurve> curves;

    bool Constant() const
    {
        return std::all_of(curves.begin(), curves.end(), [](const KernelCurve& c) { return c.Constant(); });
    }
};

uint32_t PathHash(const std::string& path)
{
    return path.empty() ? 0u : CRC32(path.c_str());
}

template<class T>
BoundCurves TransformCurves(const std::string& path, const AnimationCurveTpl<T>& curve, uint32_t kind, int components, float start,
                            float stop)
{
    BoundCurves bound;
    bound.binding.path = PathHash(path);
    bound.binding.classID = CLASS_Transform;
    bound.binding.attribute = kind;
    if (kind == VuzerAroved::Animation::kBindTransformEuler)
        bound.binding.customType = (uint8_t)(10 + math::kRotationOrderZXY);
    for (int k = 0; k < components; ++k)
        bound.curves.push_back(CurveOf(curve, k, start, stop));
    return bound;
}

// A clip that moves the animated root itself, and drives no muscle channel, moves it as root
// motion: the root's position and rotation curves also become the clip's motion channels
// (MotionT, MotionQ), which the animator's kernel steps from frame to frame and across loops.
// The root's own curves stay, for an animator that applies no root motion.
void AddRootMotionChannels(AnimationClip& clip, VuzerAroved::Animation::GenericAnimationBindingCache& cache, float start, float stop, std::vector<BoundCurves>& bound)
{
    if (std::any_of(bound.begin(), bound.end(), [](const BoundCurves& b) { return b.channel >= 0; }))
        return;
    const auto rootCurve = [](auto& records) -> const decltype(records.front().curve)* {
        for (const auto& record : records)
            if (record.path.empty() && record.curve.GetKeyCount() > 0)
                return &record.curve;
        return nullptr;
    };
    const AnimationCurveVec3* position = rootCurve(clip.GetPositionCurves());
    const AnimationCurveQuat* rotation = rootCurve(clip.GetRotationCurves());
    const auto add = [&](const char* channel, auto& curve, int k) {
        BoundCurves& b = bound.emplace_back();
        cache.CreateGenericBinding("", CLASS_Animator, PPtr<MonoScript>(), channel, false, b.binding);
        b.channel = (int)b.binding.attribute;
        b.curves.push_back(CurveOf(curve, k, start, stop));
    };
    if (position != nullptr)
        for (int k = 0; k < 3; ++k)
            add(k == 0 ? "MotionT.x" : k == 1 ? "MotionT.y" : "MotionT.z", *position, k);
    if (rotation != nullptr)
        for (int k = 0; k < 4; ++k)
            add(k == 0 ? "MotionQ.x" : k == 1 ? "MotionQ.y" : k == 2 ? "MotionQ.z" : "MotionQ.w", *rotation, k);
}

// The order in which the player takes a clip's curves: rotations, Euler rotations, positions,
// scales, floats, object references, each list in the clip's order; then the motion channels a
// root that moves as root motion takes from its curves.
bool CollectBoundCurves(AnimationClip& clip, const MuscleClipSettings& settings, float start, float stop, std::vector<BoundCurves>& bound,
                        std::vector<PPtr<Object>>& objects, std::string& error)
{
    using namespace VuzerAroved::Animation;
    const std::string name = clip.GetName();
    // Before the animation module starts there is no shared cache, nor any custom binder to
    // register in it: a cache of our own names the properties as that one would.
    std::unique_ptr<GenericAnimationBindingCache> own;
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (cache == nullptr)
    {
        own = std::make_unique<GenericAnimationBindingCache>();
        cache = own.get();
    }
    for (const AnimationClip::QuaternionCurve& c : clip.GetRotationCurves())
        bound.push_back(TransformCurves(c.path, c.curve, kBindTransformRotation, 4, start, stop));
    for (const AnimationClip::Vector3Curve& c : clip.GetEulerCurves())
        bound.push_back(TransformCurves(c.path, c.curve, kBindTransformEuler, 3, start, stop));
    for (const AnimationClip::Vector3Curve& c : clip.GetPositionCurves())
        bound.push_back(TransformCurves(c.path, c.curve, kBindTransformPosition, 3, start, stop));
    for (const AnimationClip::Vector3Curve& c : clip.GetScaleCurves())
        bound.push_back(TransformCurves(c.path, c.curve, kBindTransformScale, 3, start, stop));
    std::vector<int> channels;
    for (const AnimationClip::FloatCurve& c : clip.GetFloatCurves())
    {
        BoundCurves& b = bound.emplace_back();
        cache->CreateGenericBinding(c.path, c.classID, c.script, c.attribute, false, b.binding);
        if (IsMuscleBinding(b.binding))
        {
            b.channel = (int)b.binding.attribute;
            if (std::find(channels.begin(), channels.end(), b.channel) != channels.end())
            {
                error = "clip '" + name + "' has two curves of '" + c.attribute + "'";
                return false;
            }
            channels.push_back(b.channel);
        }
        b.curves.push_back(CurveOf(c.curve, 0, start, stop));
    }
    for (const AnimationClip::PPtrCurve& c : clip.GetPPtrCurves())
    {
        if (c.curve.empty())
            continue;
        BoundCurves& b = bound.emplace_back();
        cache->CreateGenericBinding(c.path, c.classID, c.script, c.attribute, true, b.binding);
        b.curves.push_back(ObjectCurveOf(c.curve, objects, start, stop));
    }
    if (!settings.bakeIntoPose)
        AddRootMotionChannels(clip, *cache, start, stop, bound);
    for (const BoundCurves& b : bound)
        for (const KernelCurve& c : b.curves)
        {
            if (c.segments.empty())
            {
                error = "clip '" + name + "' has a curve without keys";
                return false;
            }
            // Keys are ordered and grouped into frames by their times: a time that is no number
            // has no place among them.
            if (std::any_of(c.segments.begin(), c.segments.end(), [](const KernelCurve::Segment& s) { return std::isnan(s.time); }))
            {
                error = "clip '" + name + "' has a key at a time that is not a number";
                return false;
            }
        }
    if (bound.empty())
    {
        error = "clip '" + name + "' has no curves";
        return false;
    }
    return true;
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

template<class Fields>
void ReadStored(dynamic_array<uint8_t>& bytes, Fields& fields)
{
    MemoryCacheReader reader(bytes);
    StreamedBinaryRead<false> read;
    read.Init(kNoTransferInstructionFlags, kMemDefault).InitRead(reader, 0, bytes.size());
    read.Transfer(fields, "Base");
}

// Whether the player keeps the stored muscle clip as a load reads it; `reason` says why not.
bool PlayerKeeps(dynamic_array<uint8_t>& bytes, const char*& reason)
{
    reason = "its stored data is damaged or cut short";
    MuscleClipSource loaded;
    ReadStored(bytes, loaded);
    return loaded.whole && loaded.muscle != nullptr && IsValidClipMuscleConstant(*loaded.muscle, reason);
}
}

std::string BuildMuscleClip(AnimationClip& clip, const MuscleClipSettings& settings)
{
    const std::string name = clip.GetName();
    const std::pair<float, float> range = clip.GetRange();
    const float start = std::isfinite(range.first) ? range.first : 0.0f;
    const float stop = std::isfinite(range.second) ? std::max(range.second, start) : start;
    std::vector<BoundCurves> bound;
    std::vector<PPtr<Object>> objects;
    std::string error;
    if (!CollectBoundCurves(clip, settings, start, stop, bound, objects, error))
        return error;
    // The kernel's clip holds its streamed curves before its constant ones, and the bindings lie
    // in the order of their curves: a binding whose curves are all one value goes to the end.
    std::stable_partition(bound.begin(), bound.end(), [](const BoundCurves& b) { return !b.Constant(); });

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
    std::vector<float> constants;
    std::vector<ValueDelta> deltas;
    std::vector<float> startValues;
    uint32_t streamed = 0;
    for (const BoundCurves& b : bound)
    {
        const bool constant = b.Constant();
        if (b.channel >= 0)
            muscle->m_IndexArray[b.channel] = (int32_t)deltas.size();
        for (const KernelCurve& c : b.curves)
        {
            if (constant)
                constants.push_back(c.segments.front().coefficients[3]);
            else
            {
                for (const KernelCurve::Segment& s : c.segments)
                    keys.push_back(StreamKey{s.time, streamed, {s.coefficients[0], s.coefficients[1], s.coefficients[2], s.coefficients[3]}});
                ++streamed;
            }
            deltas.push_back(ValueDelta{c.start, c.stop});
            startValues.push_back(c.start);
        }
    }
    const std::vector<uint32_t> stream = KeyStream(keys);
    curves->m_StreamedClip.data.Set(CopyArray(allocator, stream));
    curves->m_StreamedClip.dataSize = (uint32_t)stream.size();
    curves->m_StreamedClip.curveCount = streamed;
    curves->m_ConstantClip.data.Set(CopyArray(allocator, constants));
    curves->m_ConstantClip.dataSize = (uint32_t)constants.size();
    muscle->m_ValueArrayDelta.Set(CopyArray(allocator, deltas));
    muscle->m_ValueArrayDeltaCount = (uint32_t)deltas.size();
    if ((!stream.empty() && curves->m_StreamedClip.data.IsNull()) || (!constants.empty() && curves->m_ConstantClip.data.IsNull()) ||
        muscle->m_ValueArrayDelta.IsNull())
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

    // Read back on the side first: a refused clip keeps what it held.
    const char* reason = nullptr;
    if (!PlayerKeeps(bytes, reason))
        return "clip '" + name + "': the player would not keep its muscle clip (" + (reason != nullptr ? reason : "") + ")";
    ClipMuscleFields fields{&clip};
    ReadStored(bytes, fields);
    if (clip.GetRuntimeAsset() == nullptr)
        return "clip '" + name + "': the player would not keep its muscle clip";
    std::vector<VuzerAroved::Animation::GenericBinding>& bindings = clip.GetBindingConstant().genericBindings;
    bindings.clear();
    for (const BoundCurves& b : bound)
        bindings.push_back(b.binding);
    clip.GetBindingConstant().pptrCurveMapping = objects;
    clip.ClipWasModified(false);
    return "";
}
