#pragma once

#include <map>
#include <vector>

#include "Runtime/Animation/AnimationCurveID.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/ScriptObjectPin.h"

class Object;
class Transform;
class TypeTree;

// One target of a legacy curve, held by the Animation component in the order of its curve
// lookup. The low four bits of `targetType` are the kind; kind 0 means the curve did not bind
// and is skipped by every writer.
struct BoundCurveDeprecated
{
    int targetInstanceID = 0;     // to see that the target was destroyed or replaced
    void* targetPtr = nullptr;    // the value written
    int targetType = 0;
    Object* targetObject = nullptr;
    // Kind 9: the generic binding cache's handle. Script fields: the script object their address
    // lies in, pinned while bound.
    VuzerAroved::Animation::BoundCurve generic;
    ScriptObjectPin pin;
};

enum BoundCurveKind
{
    kUnbound = 0,
    kBindTransformPositionTarget = 1,
    kBindTransformRotationTarget = 2,
    kBindTransformScaleTarget = 3,
    kBindTransformEulerTarget = 4,
    kBindFloatTarget = 5,
    kBindBoolTarget = 6,
    kBindBlendShapeTarget = 7,
    kBindGameObjectActiveTarget = 8,
    kBindGenericTarget = 9,
    kBindMaterialPPtrTarget = 10,
    kBindSpritePPtrTarget = 11,
    kBindMaterialFloatTarget = 12,
    kBindMaterialColorTarget = 13,
    kBindMaterialTextureTarget = 14,
    kBindKindMask = 0xF,
};

inline int BoundCurveKindOf(const BoundCurveDeprecated& bound) { return bound.targetType & kBindKindMask; }
inline bool IsTransformBoundCurve(const BoundCurveDeprecated& bound)
{
    const int kind = BoundCurveKindOf(bound);
    return kind >= kBindTransformPositionTarget && kind <= kBindTransformEulerTarget;
}

// Which transform parts a component's bound curves animate (Transform::SendTransformChanged bits).
enum BoundTransformChange
{
    kBoundPositionChanged = 1,
    kBoundRotationChanged = 2,
    kBoundScaleChanged = 8,
};

// Turns legacy curve names into targets below an animated root and writes sampled values to
// them. Transforms (position, rotation, scale, Euler angles), a game object's "m_IsActive", the
// "float" and boolean fields of native components and of script components (the managed object
// pinned while bound), a skinned renderer's blend shapes ("blendShape.<channel>", the channel in
// bits 4 and up of the target type) and the properties of a renderer's materials bind; light curves go to the
// generic binding cache (kind 9). A curve that does not bind stays at kind 0 and is silent.
//
// Material attributes (class 21, on the renderer): an optional "[n]" and text up to a dot pick
// material n (0 without); then the property name up to the next dot, and a selector: none (a
// float), x / y / z / w or g / b / a (a colour or vector component; "r" only as the last
// character), s or o (texture scale or offset, x by the last character, else y). The renderer's
// own instance of that material is written. Material kinds keep the property id in bits 4 to
// 27 and the component in bits 28 to 31 of the target type; the address holds the material
// index.
//
// One instance between InitializeAnimationBinder and CleanupAnimationBinder (the module's
// start-up and shut-down). It caches one type tree per bound native class. Main thread only.
class AnimationBinder
{
public:
    AnimationBinder() = default;
    ~AnimationBinder();
    AnimationBinder(const AnimationBinder&) = delete;
    AnimationBinder& operator=(const AnimationBinder&) = delete;

    static void InitCurveIDLookup(CurveIDLookup& lookup);
    // A key already present keeps its index; a new one gets the number of keys before it.
    static unsigned InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& curve);

    // The address and kind of `attribute` on `object` (of class `classID`). False, with kind 0
    // and no address, when the attribute names nothing animatable. A field of a script's
    // managed object binds only with `pin`, which then holds that object in place.
    bool CalculateTargetPtr(int classID, Object& object, const char* attribute, void*& address, int& type, ScriptObjectPin* pin = nullptr);
    bool BindCurve(const CurveID& curve, BoundCurveDeprecated& bound, Transform& root);
    // One bound curve per key of the lookup, at the key's index; the affected roots are the
    // top-most transforms that transform curves drive, `changedBits` what they change.
    void BindCurves(const CurveIDLookup& lookup, Transform& root, std::vector<BoundCurveDeprecated>& bound,
                    std::vector<Transform*>& affectedRoots, int& changedBits);

    // Writes a float or boolean target; false when nothing was written (transform and reference
    // kinds are written elsewhere or not at all).
    static bool SetFloatValue(const BoundCurveDeprecated& bound, float value);
    // Lets the object of a field target apply its new field values.
    static void SetValueAwakeGeneric(const BoundCurveDeprecated& bound);

    // A curve of a class bound through the generic binding cache (lights), below `transform`.
    static bool BindGenericFloatCurve(const CurveID& curve, Transform& transform, BoundCurveDeprecated& bound);

private:
    const TypeTree& TypeTreeOfClass(int classID, Object& object);
    bool FindTarget(const CurveID& curve, Transform& root, Transform*& transform, Object*& target);

    std::map<int, TypeTree*> m_TypeTrees;
};

void InitializeAnimationBinder();
void CleanupAnimationBinder();
// Null outside InitializeAnimationBinder .. CleanupAnimationBinder.
AnimationBinder* GetAnimationBinder();
