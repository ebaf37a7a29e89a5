#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Animation/ScriptObjectPin.h"
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class Object;
class Transform;
class MonoScript;

namespace VuzerAroved
{
namespace Animation
{
// What a bound curve writes (BoundCurve::valueKind).
enum BindKind : uint32_t
{
    kUnboundValue = 0,
    kFloatField = 5,
    kBoolField = 6,
    kGameObjectActive = 7,
    kObjectReferenceField = 9,
    // 20 to 25: the custom binder of that custom type.
    kFirstCustomBinding = 20,
};

// The class-id codes bind operations answer: nothing bound, a bool, a float; any other value is
// the class id of the objects an object-reference curve takes.
constexpr int kBindNothing = -1;
constexpr int kBindBool = 100001;
constexpr int kBindFloat = 100002;

// The handle on one animated value. Fields of a script's managed object are addressed inside
// memory the collector would move: such a curve pins the object (`pin`) for as long as it is
// bound, and copying the curve pins it again.
struct BoundCurve
{
    void* valueAddress = nullptr;
    uint32_t valueKind = kUnboundValue;
    animation_binding::IAnimationBinding* binder = nullptr;
    Object* targetObject = nullptr;
    int customIndex = -1;  // what a custom binder resolved within the target (a channel, a slot)
    ScriptObjectPin pin;

    void Clear() { *this = BoundCurve(); }
};

// Turns GenericBindings into BoundCurves against a hierarchy. Per native class (by the binding's
// class id) and per script class it builds once a table of the class's animatable fields (from
// its type tree: float, bool and boolean bytes; for scripts also top-level reference fields of
// engine classes) sorted by the CRC-32 of their dotted names; later bindings binary-search it.
// Properties that custom binders own go to them.
//
// One instance between InitializeGenericAnimationBindingCache and its clean-up. Main thread;
// no lock.
class GenericAnimationBindingCache
{
public:
    static constexpr int kCustomBinderSlots = 26;
    static constexpr int kClassTableSlots = 327;

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // A custom type outside the binder slots is refused with an error; null empties the slot.
    void RegisterIAnimationBinding(int classID, int customType, animation_binding::IAnimationBinding* binder);
    animation_binding::IAnimationBinding* GetBinder(int customType) const;

    // A binding from names: CRC-32s of the path and the attribute, then the first registered
    // binder of the class (or a base class) that owns the property.
    void CreateGenericBinding(const std::string& path, int classID, PPtr<MonoScript> script, const std::string& attribute,
                              bool isPPtrCurve, GenericBinding& binding) const;
    // Float curves: custom, script, Animator (consumed by the avatar: kBindFloat, nothing bound),
    // native component, or a game object's "m_IsActive" below the root. `target` is the
    // transform the binding's path leads to.
    int BindGeneric(const GenericBinding& binding, Transform& target, BoundCurve& bound);
    // Object-reference curves: custom or script fields only.
    int BindPPtrGeneric(const GenericBinding& binding, Transform& target, BoundCurve& bound);

    // Script classes change with a domain reload: their tables are dropped.
    void DidReloadDomain();

private:
    struct CachedBinding
    {
        uint32_t attributeHash;
        uint32_t offset;
        int32_t kind;
        int32_t referenceClassID;
    };
    struct CachedComponentBindings
    {
        ScriptingClass* scriptClass = nullptr;
        int classID = 0;
        std::vector<CachedBinding> bindings;  // ascending by attributeHash
    };
    struct CustomBinding
    {
        int classID;
        int customType;
    };

    int BindCustom(const GenericBinding& binding, Transform& target, BoundCurve& bound, bool pptr);
    int BindScript(const GenericBinding& binding, Transform& target, BoundCurve& bound, bool pptr);
    int BindGenericComponent(const GenericBinding& binding, Transform& target, BoundCurve& bound);
    const CachedComponentBindings& ComponentTable(int classID, Object& component);
    const CachedComponentBindings& ScriptTable(ScriptingClass* scriptClass, Object& behaviour);
    // The sorted field table of a native component (no script class) or of a script's managed
    // object, from the object's type tree.
    static void GenerateComponentBinding(Object& component, ScriptingClass* scriptClass, CachedComponentBindings& table);
    static int BindCurve(const CachedComponentBindings& table, const GenericBinding& binding, Object& target, char* base,
                         bool pptr, BoundCurve& bound);

    std::vector<CustomBinding> m_CustomBindings;
    animation_binding::IAnimationBinding* m_Binders[kCustomBinderSlots] = {};
    CachedComponentBindings* m_ComponentBindings[kClassTableSlots] = {};
    // Classes beyond the table's slots.
    std::map<int, CachedComponentBindings*> m_LargeClassBindings;
    std::vector<CachedComponentBindings*> m_ScriptBindings;
    uint32_t m_IsActiveHash;
};

// The value through a bound curve. Setting answers whether the stored value changed (always
// false for the game object's activation and custom binders).
float GetBoundCurveFloatValue(const BoundCurve& bound);
bool SetBoundCurveFloatValue(const BoundCurve& bound, float value);
int GetBoundCurveIntValue(const BoundCurve& bound);
bool SetBoundCurveIntValue(const BoundCurve& bound, int instanceID);
// Lets the object apply field values animation changed (awake mode 16).
void BoundCurveValueAwakeGeneric(Object& object);

bool IsMuscleBinding(const GenericBinding& binding);
bool IsTransformType(int classID);
int GetCurveCountForBindingType(uint32_t transformKind);
// CRC-32 of a path below the animated root ("Hips/Spine"); 0 for the root ("").
uint32_t PathHash(const std::string& path);
}  // namespace Animation
}  // namespace VuzerAroved

void InitializeGenericAnimationBindingCache();
void CleanupGenericAnimationBindingCache();
// Null outside InitializeGenericAnimationBindingCache .. its clean-up.
VuzerAroved::Animation::GenericAnimationBindingCache* GetGenericAnimationBindingCache();
