// The generic binding cache: bindings made from names, bound against a hierarchy through the
// class tables, the game object's activation and custom binders, and the values written.

#include <cstring>

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Tests/AnimationComponentTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferRedirects.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"

using namespace VuzerAroved::Animation;

// A component whose stored fields cover what a class table takes and leaves: a float, a float
// excluded from animation (meta flag bit 23), bytes with and without the boolean flag 0x100, a
// bool and an int. On an id the build leaves free.
constexpr ClassIDType CLASS_BindingTestComponent = ClassIDType(318);

class BindingTestComponent : public Derud::Component
{
    REGISTER_DERIVED_CLASS(BindingTestComponent, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    BindingTestComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    // The fields are public so that a test can compare them directly after writing through a bound
    // curve.
    float m_Speed = 0.0f;
    float m_Hidden = 0.0f;
    uint8_t m_Flag = 0;
    uint8_t m_Byte = 0;
    bool m_On = false;
    int m_Count = 0;

protected:
    // Protected, so a test can neither delete the component directly nor put one on the stack.
    ~BindingTestComponent() override = default;
};

// The names passed here are the attribute names the tests bind by, and the type and meta flags of
// each field decide whether it binds as a float, as a boolean or not at all.
template<class TransferFunction>
void BindingTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Hidden, "m_Hidden", (TransferMetaFlags)0x800000);
    // m_Flag and m_Byte share the type uint8_t and differ only in this flag, so the pair shows
    // that the flag, not the type, makes a byte a boolean.
    transfer.Transfer(m_Flag, "m_Flag", (TransferMetaFlags)0x100);
    transfer.Transfer(m_Byte, "m_Byte");
    transfer.Transfer(m_On, "m_On");
    // Three one-byte fields come before this point; aligning brings the stream back to its
    // boundary before the int.
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
}

IMPLEMENT_OBJECT_SERIALIZE(BindingTestComponent)

namespace
{
void RegisterBindingTestClasses()
{
    RegisterInitializeClassCallback(CLASS_BindingTestComponent, &BindingTestComponent::RegisterClass, nullptr, nullptr, nullptr);
}

// Computes the expected hashes without going through the cache. strlen leaves the terminating zero
// out of the hash.
uint32_t Crc(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

// A binder owning the float curve "glow" of Animation components, recording its writes.
class GlowBinder final : public animation_binding::IAnimationBinding
{
public:
    float GetFloatValue(const animation_binding::BoundCurve&) const override { return value; }
    void SetFloatValue(const animation_binding::BoundCurve& bound, float v) const override
    {
        value = v;
        writtenIndex = bound.index;
    }
    void SetPPtrValue(const animation_binding::BoundCurve&, int) const override {}
    int GetPPtrValue(const animation_binding::BoundCurve&) const override { return 0; }
    // Returning false leaves the property to the ordinary lookup. Only the attribute is filled in
    // here; the custom type comes from the slot the binder was registered under.
    bool GenerateBinding(const std::string& attribute, bool pptr, animation_binding::GenericBinding& out) const override
    {
        if (pptr || attribute != "glow")
            return false;
        // An ID of the binder's own choosing in place of the name's CRC. BindValue hands it on as
        // the curve's index, so 77 should turn up again in writtenIndex.
        out.attribute = 77;
        return true;
    }
    int BindValue(Object&, const animation_binding::GenericBinding& binding, animation_binding::BoundCurve& out) const override
    {
        out.index = (int)binding.attribute;
        return kBindFloat;
    }

    // Mutable because the interface declares its setters const, yet this binder has to record what
    // was written.
    mutable float value = 0.0f;
    // Stays at -1 until the first write, which no bound index in these tests equals.
    mutable int writtenIndex = -1;
};

class GenericBindingCacheTest : public AnimationComponentTest
{
protected:
    // The registration callback must be set before the base SetUp, which brings up the object
    // model with the test's classes. The cache is made after that, and the hierarchy becomes root,
    // Hips, Spine.
    void SetUp() override
    {
        m_RegisterTestClasses = &RegisterBindingTestClasses;
        AnimationComponentTest::SetUp();
        InitializeGenericAnimationBindingCache();
        cache = GetGenericAnimationBindingCache();
        hips = &AddChild("Hips", RootTransform());
        spine = &AddChild("Spine", *hips);
    }
    // Undoes SetUp in reverse: the cache goes while the classes and objects of the base fixture
    // still exist.
    void TearDown() override
    {
        CleanupGenericAnimationBindingCache();
        AnimationComponentTest::TearDown();
    }

    // Goes through the cache instead of filling the fields by hand, so the result depends on the
    // binders registered at the time of the call: the same arguments can give custom type 21
    // before a binder is removed and 0 after.
    GenericBinding Make(const char* path, int classID, const char* attribute, bool pptr = false)
    {
        GenericBinding binding;
        cache->CreateGenericBinding(path, classID, PPtr<MonoScript>(), attribute, pptr, binding);
        return binding;
    }

    // Points at the global cache and does not own it; it is valid from SetUp until the cleanup in
    // TearDown.
    GenericAnimationBindingCache* cache = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
};

TEST_F(GenericBindingCacheTest, PathsAndAttributesAreCrc32OfTheirNames)
{
    // The CRC-32 of no bytes is 0, so the root's empty path has hash 0.
    EXPECT_EQ(0u, PathHash(""));
    EXPECT_EQ(Crc("Hips"), PathHash("Hips"));
    EXPECT_EQ(Crc("Hips/Spine"), PathHash("Hips/Spine"));
    const GenericBinding binding = Make("Hips/Spine", CLASS_Transform, "m_LocalPosition.x");
    EXPECT_EQ(Crc("Hips/Spine"), binding.path);
    EXPECT_EQ(Crc("m_LocalPosition.x"), binding.attribute);
    // Custom type 0 marks a plain binding that no registered binder has claimed.
    EXPECT_EQ(0, binding.customType);
    EXPECT_EQ(CLASS_Transform, binding.classID);
}

// "m_IsActive" binds below the root only; a write is on beyond 0.001 either way.
TEST_F(GenericBindingCacheTest, ActivationBindsBelowTheRootOnly)
{
    BoundCurve bound;
    EXPECT_EQ(kBindNothing, cache->BindGeneric(Make("", CLASS_GameObject, "m_IsActive"), RootTransform(), bound));
    EXPECT_EQ(kBindNothing, cache->BindGeneric(Make("Hips", CLASS_GameObject, "m_Name"), *hips, bound));
    ASSERT_EQ(kBindBool, cache->BindGeneric(Make("Hips", CLASS_GameObject, "m_IsActive"), *hips, bound));
    EXPECT_EQ(&hips->GetGameObject(), bound.targetObject);
    // 0.0005 is not zero but lies within 0.001 of it, so it switches the object off; -0.5 below
    // lies further away and switches it on despite its sign.
    SetBoundCurveFloatValue(bound, 0.0005f);
    EXPECT_FALSE(hips->GetGameObject().IsSelfActive());
    SetBoundCurveFloatValue(bound, -0.5f);
    EXPECT_TRUE(hips->GetGameObject().IsSelfActive());
    // Reading gives the object's state as 0 or 1, not the -0.5 that was written.
    EXPECT_EQ(1.0f, GetBoundCurveFloatValue(bound));
}

// Through a class table: floats (100002), booleans shown as check boxes (100001); other types
// and unknown names bind nothing and leave the curve cleared.
TEST_F(GenericBindingCacheTest, NativeFieldsBindByKind)
{
    struct Case
    {
        int classID;
        const char* attribute;
        int result;
    };
    // m_LocalPosition alone names the whole vector; only its single components, such as
    // m_LocalPosition.x, are floats that can bind.
    const Case cases[] = {
        {CLASS_Transform, "m_LocalPosition.x", kBindFloat},
        {CLASS_Transform, "m_LocalScale.z", kBindFloat},
        {CLASS_Animation, "m_Enabled", kBindBool},
        {CLASS_Animation, "m_WrapMode", kBindNothing},
        {CLASS_Animation, "m_NoSuchField", kBindNothing},
        {CLASS_Transform, "m_LocalPosition", kBindNothing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        BoundCurve bound;
        // A value left over from earlier use: a bind that fails has to overwrite it with
        // kUnboundValue, or the caller would take the curve for a bound one.
        bound.valueKind = 99;
        EXPECT_EQ(c.result, cache->BindGeneric(Make("", c.classID, c.attribute), RootTransform(), bound));
        EXPECT_EQ(c.result == kBindNothing, bound.valueKind == kUnboundValue);
    }

    BoundCurve x;
    ASSERT_EQ(kBindFloat, cache->BindGeneric(Make("Hips", CLASS_Transform, "m_LocalPosition.x"), *hips, x));
    // The result tells whether the write changed the value: moving to 3 does, writing 3 again does
    // not.
    EXPECT_TRUE(SetBoundCurveFloatValue(x, 3.0f));
    EXPECT_FALSE(SetBoundCurveFloatValue(x, 3.0f)) << "the same value twice changes nothing";
    EXPECT_EQ(3.0f, hips->GetLocalPosition().x);
    BoundCurve enabled;
    ASSERT_EQ(kBindBool, cache->BindGeneric(Make("", CLASS_Animation, "m_Enabled"), RootTransform(), enabled));
    // The component starts enabled, so switching it off counts as a change and returns true.
    EXPECT_TRUE(SetBoundCurveFloatValue(enabled, 0.0005f)) << "0.0005 is off";
    EXPECT_FALSE(animation->GetEnabled());
    // The stored boolean is read back, so the result is exactly 0 and not the 0.0005 written.
    EXPECT_EQ(0.0f, GetBoundCurveFloatValue(enabled));
}

// The class table takes floats and booleans only, leaves out fields marked as not animatable
// and bytes not shown as booleans.
TEST_F(GenericBindingCacheTest, ATableTakesFloatsAndBooleansButNotExcludedFields)
{
    AddComponents(*root, "BindingTestComponent", nullptr);
    // The query returns the component by class ID as a base pointer; the cast holds because
    // AddComponents has just added exactly this class to the root.
    BindingTestComponent& component = *static_cast<BindingTestComponent*>(root->QueryComponentImplementation(CLASS_BindingTestComponent));
    struct Case
    {
        const char* attribute;
        int result;
    };
    const Case cases[] = {
        {"m_Speed", kBindFloat}, {"m_Hidden", kBindNothing}, {"m_Flag", kBindBool},
        {"m_Byte", kBindNothing}, {"m_On", kBindBool},        {"m_Count", kBindNothing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        BoundCurve bound;
        EXPECT_EQ(c.result, cache->BindGeneric(Make("", CLASS_BindingTestComponent, c.attribute), RootTransform(), bound));
        // An unbound curve has no target, so it must not be compared or written through.
        if (c.result == kBindNothing)
            continue;
        EXPECT_EQ(&component, bound.targetObject);
        // One value serves all three kinds: the float keeps 0.5, while the flagged byte and the
        // bool lie beyond the 0.001 threshold and become 1 and true.
        SetBoundCurveFloatValue(bound, 0.5f);
    }
    EXPECT_EQ(0.5f, component.m_Speed);
    EXPECT_EQ(1, component.m_Flag);
    EXPECT_TRUE(component.m_On);
    EXPECT_EQ(0.0f, component.m_Hidden);
}

TEST_F(GenericBindingCacheTest, CustomBindersOwnTheirPropertiesAndOnlyTheirSlotsCount)
{
    GlowBinder binder;
    // Registered for Behaviour, from which Animation derives and Transform does not; the checks
    // below rely on both facts.
    cache->RegisterIAnimationBinding(CLASS_Behaviour, 21, &binder);
    const GenericBinding glow = Make("", CLASS_Animation, "glow");
    EXPECT_EQ(21, glow.customType) << "a binder of a base class owns the property";
    EXPECT_EQ(77u, glow.attribute);
    BoundCurve bound;
    ASSERT_EQ(kBindFloat, cache->BindGeneric(glow, RootTransform(), bound));
    // The cache, not the binder, sets the target object, since BindValue fills in only the index.
    EXPECT_EQ(animation, bound.targetObject);
    SetBoundCurveFloatValue(bound, 0.75f);
    EXPECT_EQ(0.75f, binder.value);
    EXPECT_EQ(77, binder.writtenIndex);
    EXPECT_EQ(0, Make("", CLASS_Transform, "glow").customType) << "not a class the binder serves";

    // Stored bindings come from files: a custom type past the slots or a class past the table
    // binds nothing instead of reading beyond them.
    for (uint8_t customType : {uint8_t(26), uint8_t(200), uint8_t(255)})
    {
        // A copy of a binding that did bind, so the changed custom type is the only reason left
        // for it to fail.
        GenericBinding stored = glow;
        stored.customType = customType;
        EXPECT_EQ(kBindNothing, cache->BindGeneric(stored, RootTransform(), bound));
    }
    GenericBinding farClass = Make("", 400, "m_Value");
    EXPECT_EQ(kBindNothing, cache->BindGeneric(farClass, RootTransform(), bound));

    // The capture must exist before the call whose message it is to catch.
    ScopedLogCapture log;
    cache->RegisterIAnimationBinding(CLASS_Behaviour, 26, &binder);
    EXPECT_TRUE(log.Contains("custom type 26 lies outside the 26 binder slots"));
    // Registering null empties the slot. The name then makes a plain binding again, which also
    // keeps the cache from calling the local binder once it is gone.
    cache->RegisterIAnimationBinding(CLASS_Behaviour, 21, nullptr);
    EXPECT_EQ(0, Make("", CLASS_Animation, "glow").customType);
}

TEST_F(GenericBindingCacheTest, AnimatorCurvesAreLeftToTheAvatar)
{
    GenericBinding muscle;
    // Class 95 is the Animator. Together with custom type 8 it forms a muscle binding; with custom
    // type 0, set below, it is a plain Animator curve.
    muscle.classID = 95;
    muscle.customType = 8;
    EXPECT_TRUE(IsMuscleBinding(muscle));
    BoundCurve bound;
    bound.valueKind = 42;
    muscle.customType = 0;
    // kBindFloat here does not mean that the curve can be written through: nothing was filled in,
    // so a caller has to handle Animator curves itself before using the bound curve.
    EXPECT_EQ(kBindFloat, cache->BindGeneric(muscle, RootTransform(), bound));
    EXPECT_EQ(42u, bound.valueKind) << "the bound curve is left as it was";
    // m_LocalPosition.x binds as a float elsewhere in these tests, but asking for it as an object
    // reference finds nothing.
    EXPECT_EQ(kBindNothing, cache->BindPPtrGeneric(Make("", CLASS_Transform, "m_LocalPosition.x", true), RootTransform(), bound));
}

// An Animator float curve whose name is in the muscle curve table binds by its index there as a
// muscle binding; other Animator curves and object-reference curves stay plain.
TEST_F(GenericBindingCacheTest, AnimatorFloatCurvesNamingAMuscleBindByItsIndex)
{
    // The names are looked up in these tables when a binding is made, so they must be filled
    // before the first call to Make.
    dizozud::animation::InitializeMuscleClipTables();
    struct Case
    {
        const char* attribute;
        bool pptr;
        bool muscle;
        // Used only when muscle is true. Index 0 is a valid muscle, MotionT.x, so the index alone
        // cannot tell a muscle from a plain curve.
        uint32_t index;
    };
    const Case cases[] = {
        {"MotionT.x", false, true, 0},
        {"RootQ.w", false, true, 13},
        {"Spine Front-Back", false, true, (uint32_t)dizozud::animation::kMuscleCurveStart},
        {"Right Hand In-Out", false, true, (uint32_t)dizozud::animation::kMuscleCurveStart + 51},
        {"Speed", false, false, 0},
        {"Spine Front-Back", true, false, 0},
    };
    for (const Case& c : cases)
    {
        const GenericBinding binding = Make("", 95, c.attribute, c.pptr);
        EXPECT_EQ(c.muscle, IsMuscleBinding(binding)) << c.attribute << (c.pptr ? " (object reference)" : "");
        // For a muscle the attribute holds the table index in place of the name's CRC: RootQ.w
        // gives 13, while Speed, which is not in the table, gives its hash.
        EXPECT_EQ(c.muscle ? c.index : Crc(c.attribute), binding.attribute) << c.attribute;
    }
    EXPECT_FALSE(IsMuscleBinding(Make("", CLASS_Transform, "RootQ.w"))) << "only the Animator's curves are muscles";
}

TEST_F(GenericBindingCacheTest, TransformKindsAndCurveCounts)
{
    EXPECT_TRUE(IsTransformType(4));
    EXPECT_TRUE(IsTransformType(224));
    EXPECT_FALSE(IsTransformType(1));
    // Indexed by binding kind. Kinds 1, 2 and 3 are position, rotation and scale, so a rotation
    // takes four curves and the other two take three each.
    const int counts[] = {1, 3, 4, 3, 3, 1};
    for (uint32_t kind = 0; kind < 6; ++kind)
        EXPECT_EQ(counts[kind], GetCurveCountForBindingType(kind)) << kind;
}

// A legacy light curve goes through the cache: without a light binder it binds nothing, and the
// clip's other curves still bind.
TEST_F(GenericBindingCacheTest, LegacyLightCurvesBindThroughTheCache)
{
    // Both keys hold 1, so the root's x reads 1 at whatever time the clip is sampled.
    AnimationClip& clip = MakePositionClip("Flicker", {{0, 1}, {1, 1}});
    AddFloatCurve(clip, "", CLASS_Light, "m_Intensity", {{0, 1}, {1, 0}});
    Attach(clip);
    animation->Play("Flicker", Animation::kStopSameLayer);
    animation->Sample();
    int bound = 0;
    // Counts the curves that found a target. The clip has two, and only the position curve should
    // be among them.
    for (const BoundCurveDeprecated& curve : animation->GetBoundCurves())
        bound += BoundCurveKindOf(curve) != kUnbound ? 1 : 0;
    EXPECT_EQ(1, bound);
    EXPECT_EQ(1.0f, RootX());
}
}

#include "Runtime/Misc/GlobalCallbacks.h"

namespace
{
// The cache hears of script reloads while it exists (its script tables are dropped then) and
// stops listening when it goes.
TEST(GenericBindingCacheLifetimeTest, ListensForScriptReloadsWhileItExists)
{
    // Other listeners may already be registered, so the test compares with this count instead of
    // expecting fixed numbers.
    const int before = GlobalCallbacks::Get().didReloadScripts.GetNumRegistered();
    InitializeGenericAnimationBindingCache();
    EXPECT_EQ(before + 1, GlobalCallbacks::Get().didReloadScripts.GetNumRegistered());
    // Runs the cache's handler while nothing has been bound, so it has to cope with empty script
    // tables.
    GlobalCallbacks::Get().didReloadScripts.Invoke();
    CleanupGenericAnimationBindingCache();
    EXPECT_EQ(nullptr, GetGenericAnimationBindingCache());
    // A listener left behind would be called on the next reload with a cache that no longer
    // exists.
    EXPECT_EQ(before, GlobalCallbacks::Get().didReloadScripts.GetNumRegistered());
}
}
