#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/AnimationClipStats.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

namespace Derud
{
class Component;
}

class AnimationState;
class CompressedAnimationCurve;

// The asset of keyframed animation (class 74): curves that drive transforms, component
// properties and object references over time, and a list of events kept sorted by time. The
// legacy Animation component samples its curve sets directly.
//
// Users hear of changes in two ways: controllers through the motion's user list
// (kDidModifyMotion, kDidDeleteMotion), the legacy states that play the clip through the
// modified-clip callback, which receives the clip (null when it is destroyed) and the list of
// those states.
//
// The clip carries its muscle clip (the animation kernel's form of its curves) as stored data:
// a blob in the clip's own chained allocator, read and written with the clip and checked on
// every read; a damaged one is dropped with an error naming the clip. The animator's queries
// (average duration, speeds, looping) still answer as for a clip without one, and the length is
// always the range's stop.
//
// Main thread; GetRange writes its cache, so no other thread may read the clip meanwhile.
class AnimationClip : public Motion
{
    REGISTER_DERIVED_CLASS(AnimationClip, Motion)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef List<ListNode<AnimationState>> StateList;
    typedef void (*DidModifyClipCallback)(AnimationClip* clip, StateList& listeners);

    // The stored records: "curve" first, then the texts and the class; `hash` is never stored.
    // The reference pass visits only the scripts and the object keys.
    struct QuaternionCurve
    {
        std::string path;  // transform path below the animated root, "" for the root
        AnimationCurveQuat curve;
        int hash = 0;      // the binding's cached curve id hash; 0 until computed

        static const char* GetTypeString() { return "QuaternionCurve"; }
        static constexpr bool kMightContainPPtr = false;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { TransferTransformCurve(*this, transfer); }
    };
    struct Vector3Curve
    {
        std::string path;
        AnimationCurveVec3 curve;
        int hash = 0;

        static const char* GetTypeString() { return "Vector3Curve"; }
        static constexpr bool kMightContainPPtr = false;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { TransferTransformCurve(*this, transfer); }
    };
    struct FloatCurve
    {
        std::string path;
        std::string attribute;        // the property's name
        int classID = 0;              // the component's class; 114 for scripts
        PPtr<MonoScript> script;      // the script class when classID is 114
        AnimationCurve curve;
        int hash = 0;

        static const char* GetTypeString() { return "FloatCurve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { TransferPropertyCurve(*this, transfer); }
    };
    struct PPtrKeyframe
    {
        float time = 0.0f;
        PPtr<Object> value;

        static const char* GetTypeString() { return "PPtrKeyframe"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(time, "time");
            transfer.Transfer(value, "value");
        }
    };
    struct PPtrCurve
    {
        std::string path;
        std::string attribute;
        int classID = 0;
        PPtr<MonoScript> script;
        std::vector<PPtrKeyframe> curve;  // stepped keys, sorted by time

        static const char* GetTypeString() { return "PPtrCurve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { TransferPropertyCurve(*this, transfer); }
    };

    static constexpr float kDefaultSampleRate = 60.0f;

    AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void SetDidModifyClipCallback(DidModifyClipCallback callback);

    // --- Object
    void MainThreadCleanup() override;
    // Tells the users, invalidates the range and refreshes the listening states.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    // A different name tells the users (kDidModifyMotion); the same name tells nobody.
    void SetName(const char* name) override;

    // --- Motion
    // The averages come from the muscle clip: a clip without one answers 0 (false, the zero
    // vector). The pointer alone decides, so a transferred clip answers its default muscle clip.
    float GetAverageDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    // |average speed| * (1 + (average angular speed / 2)^2), through the virtual queries.
    float GetApparentSpeed() override;
    // A float curve of the Animator naming a muscle (not a root or motion value), or, with a
    // muscle clip, any binding of the Animator.
    bool IsHumanMotion() override;
    bool IsLooping() override;
    bool IsLegacy() override { return m_Legacy; }

    virtual std::vector<PPtr<AnimationClip>> GetAnimationClips();

    // (start, stop) of every curve and event; an object-reference key lasts one frame
    // (1 / sample rate); (0, 1) when nothing contributes. Cached until the clip changes.
    std::pair<float, float> GetRange();
    // (start, stop) a playable runs the clip over: a clip played from its muscle clip's curves
    // runs over that clip's start and stop times, any other over its range.
    std::pair<float, float> GetPlayedRange();
    // A legacy clip or one without a stored muscle clip (GetRuntimeAsset null): the stop time of
    // the range (not stop minus start). Otherwise the muscle clip's stop minus start time.
    float GetLength();

    float GetSampleRate() const { return m_SampleRate; }
    // A rate below 0.00001 is refused with a log message and the old rate kept. Notifies nobody.
    void SetSampleRate(float rate);
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    void SetUseHighQualityCurve(bool highQuality) { m_UseHighQualityCurve = highQuality; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }

    // Curve sets. Whoever edits them through these references calls ClipWasModified afterwards.
    std::vector<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    std::vector<Vector3Curve>& GetEulerCurves() { return m_EulerCurves; }
    std::vector<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    std::vector<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    std::vector<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    std::vector<PPtrCurve>& GetPPtrCurves() { return m_PPtrCurves; }

    // Tells the users and the listening states that the curves or events changed and drops the
    // cached range. With true it also drops the muscle clip and its bindings, which no longer
    // describe the edited curves: the users are told before, the listening states after.
    void ClipWasModified(bool dropMuscleClip = true);
    // Empties the six curve sets (not the events), then ClipWasModified.
    void ClearCurves();
    // Makes every rotation curve continuous (no flips between neighbouring keys) and refreshes
    // the listening states; the range is unchanged and no message is sent.
    void EnsureQuaternionContinuity();

    // The stored form of the rotation curves of a compressed clip: one compressed curve per
    // rotation curve, in order. Compressing reports (once per call) a curve whose first key lies
    // before 0, as the compressed form cannot hold negative times. Decompressing replaces the
    // rotation curves; a compressed curve whose packs disagree with their bytes comes back empty.
    void CompressCurves(std::vector<CompressedAnimationCurve>& compressed) const;
    void DecompressCurves(const std::vector<CompressedAnimationCurve>& compressed);

    // --- events, always sorted by time
    const std::vector<AnimationEvent>& GetEvents() const { return m_Events; }
    // Replaces the events with a sorted copy, then tells the users and the states.
    void SetRuntimeEvents(const std::vector<AnimationEvent>& events);
    // Inserts before every event of equal or later time, then tells the users and the states.
    void AddRuntimeEvent(const AnimationEvent& event);
    // Fires the events the played range passes over (`ForEachEventInPlayedRange`) at the game
    // object of `component`, each carrying the animator's state and clip info. Receivers get a
    // copy and may change the events: the list is read afresh at every step. Main thread.
    void FireAnimationEvents(float fromTime, float toTime, Derud::Component& component, AnimatorStateInfo* stateInfo,
                             AnimatorClipInfo* clipInfo, bool reverse);

    // The legacy states playing the clip (they link their own nodes).
    StateList& GetStateListeners() { return m_StateListeners; }

    // --- the muscle clip
    // The clip's muscle clip, or null when it has none (none read, a stored size of 0, or a
    // damaged one dropped). Lives until the next read or the clip's destruction.
    dizozud::animation::ClipMuscleConstant* GetRuntimeAsset() { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    // Bytes the clip's muscle clip storage takes from the heap.
    size_t GetMuscleClipMemorySize() const { return m_MuscleClipAllocator.GetReservedBytes(); }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    // What each curve of the muscle clip drives; emptied with the muscle clip.
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    // Whether the animator plays the clip from its muscle clip's curves (streamed, dense and
    // constant, with the bindings saying what they drive), the stored form, rather than from its
    // curve records: a muscle clip that holds curves has them. Editing the records drops it.
    bool PlaysFromMuscleClip();
    // Counts of the muscle clip's bound curves by kind and by storage (AnimationClipStats.h);
    // only the size is filled (0) without a muscle clip.
    void GetStats(AnimationClipStats& stats);
    // The stored fields "m_MuscleClipSize" and "m_MuscleClip", in that order, for the clip's
    // field list. Reading reads into the muscle clip the clip holds (a new one when it holds
    // none), so a field the data lacks keeps its value; the earlier arrays stay in the clip's
    // blocks until a refused read drops the muscle clip. Writing a clip without one writes (and
    // keeps) a default one.
    template<class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);

protected:
    ~AnimationClip() override;

private:
    void InvalidateRange();
    void DropMuscleClip();
    // After a read: keeps a muscle clip that was read whole and passes the kernel's check,
    // otherwise drops it with an error naming the clip. One read into the clip it held is laid
    // out again in a block of its own: the read gave its arrays new storage, and the allocator
    // frees no single record.
    void AcceptReadMuscleClip(bool readWhole, bool readIntoHeld);
    void CompactMuscleClip();
    // The steps every change ends with: users, range, listening states.
    void NotifyChanged();
    void CallDidModifyClip(AnimationClip* clip);
    // The clip's stored members, kept aside while a read runs so a refused read can put them
    // back. (The muscle clip is not among them: a refused one is dropped.)
    struct StoredMembers
    {
        ConstantString name;
        bool legacy = false;
        bool compressed = false;
        bool useHighQualityCurve = true;
        float sampleRate = kDefaultSampleRate;
        int wrapMode = 0;
        AABB bounds;
        std::vector<QuaternionCurve> rotationCurves;
        std::vector<Vector3Curve> eulerCurves;
        std::vector<Vector3Curve> positionCurves;
        std::vector<Vector3Curve> scaleCurves;
        std::vector<FloatCurve> floatCurves;
        std::vector<PPtrCurve> pptrCurves;
        std::vector<AnimationEvent> events;
        AnimationClipBindingConstant bindingConstant;
    };
    // Moves the members out (`move`) or copies them.
    StoredMembers KeepStoredMembers(bool move);
    // Puts the kept members back and reports the clip, naming it, as unreadable.
    void RefuseRead(StoredMembers& kept);
    template<class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    // The stored rotation block: the curves themselves, or for a compressed clip their
    // compressed form (unless the transfer skips it).
    template<class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    // What the tolerant read converts in clips of older versions, after the bounds are read.
    void ConvertOlderVersion(SafeBinaryRead& transfer);
    // Older clips carry no bindings beside their muscle clip: made from its value array.
    void MakeBindingsFromMuscleClipValues();

    StateList m_StateListeners;
    float m_SampleRate = kDefaultSampleRate;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int m_WrapMode = 0;
    std::vector<QuaternionCurve> m_RotationCurves;
    std::vector<Vector3Curve> m_EulerCurves;
    std::vector<Vector3Curve> m_PositionCurves;
    std::vector<Vector3Curve> m_ScaleCurves;
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<PPtrCurve> m_PPtrCurves;
    std::vector<AnimationEvent> m_Events;
    bool m_Legacy = false;
    std::pair<float, float> m_RangeCache{0.0f, 0.0f};
    AABB m_Bounds;
    dizozud::memory::ChainedAllocator m_MuscleClipAllocator;
    dizozud::animation::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;

    template<class Record, class TransferFunction>
    static void TransferTransformCurve(Record& record, TransferFunction& transfer)
    {
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(record.curve, "curve");
            transfer.Transfer(record.path, "path");
        }
    }
    template<class Record, class TransferFunction>
    static void TransferPropertyCurve(Record& record, TransferFunction& transfer)
    {
        constexpr bool kObjectKeys = std::is_same_v<Record, PPtrCurve>;
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            if constexpr (kObjectKeys)
                transfer.Transfer(record.curve, "curve");
            transfer.Transfer(record.script, "script");
        }
        else
        {
            transfer.Transfer(record.curve, "curve");
            transfer.Transfer(record.attribute, "attribute");
            transfer.Transfer(record.path, "path");
            transfer.Transfer(record.classID, "classID");
            transfer.Transfer(record.script, "script");
        }
    }
};

template<class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    void* previous = transfer.GetUserData();
    transfer.SetUserData(static_cast<dizozud::memory::Allocator*>(&m_MuscleClipAllocator));
    [[maybe_unused]] const bool held = m_MuscleClip != nullptr;
    const bool whole =
        dizozud::TransferBlobSerialize(m_MuscleClip, "m_MuscleClip", m_MuscleClipSize, "m_MuscleClipSize", transfer);
    transfer.SetUserData(previous);
    if constexpr (TransferFunction::IsReading())
        AcceptReadMuscleClip(whole, held);
}
