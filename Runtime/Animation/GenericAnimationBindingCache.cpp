/*
 * Turns an animated property's name into something that can be read and written each time a clip
 * is sampled. CreateGenericBinding reduces the path and property names to numbers, BindGeneric and
 * BindPPtrGeneric resolve those numbers on a target transform into a BoundCurve, and the free Get
 * and Set functions move values through that curve. Field lookup works because the type tree walk
 * hashes dotted names exactly as CreateGenericBinding hashes the attribute string. Field tables
 * are built on first use and shared by later binds, and script tables last only until the next
 * domain reload. Custom binders must be registered before a binding that needs them is created or
 * bound.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/Word.h"

namespace VuzerAroved
{
namespace Animation
{
namespace
{
constexpr int kAnimatorClassID = 95;
constexpr int kMonoScriptClassID = 115;
// Marks a binding whose attribute is an index into the muscle curve table instead of a CRC;
// IsMuscleBinding tests for it.
constexpr uint8_t kMuscleCustomType = 8;
// Type-tree meta flags: a field excluded from animation; an integer byte shown as a boolean.
constexpr uint32_t kNotAnimatable = 0x800000u;
constexpr uint32_t kIntegerShownAsBoolean = 0x100u;
// Set in a type tree offset when the field lies in the script's managed object and not in the
// native component. The bit has to be masked off before the offset is added to a base address.
constexpr uint32_t kScriptInstanceOffset = 0x80000000u;
// The runtime's type code of reference (class) types.
constexpr int kClassTypeCode = 18;
// Curves interpolate, so a boolean is on once its magnitude exceeds this: 0.0005 is off, while
// 0.01 and -1 are both on.
constexpr float kBooleanThreshold = 0.001f;

bool IsOn(float value)
{
    return value > kBooleanThreshold || value < -kBooleanThreshold;
}

// Feeds the text without its terminating zero, so hashing a name piece by piece gives the same CRC
// as hashing the joined string in one call.
uint32_t Extend(uint32_t state, const char* text)
{
    return CRCFeed(state, text, std::strlen(text));
}

// The excluded flag is tested first and overrides the type. A plain UInt8 without the boolean flag
// stays unbound, as do ints, strings and structs; a struct's members get their own nodes and are
// judged separately.
int BindTypeOf(const TypeTreeIterator& node)
{
    if ((node->m_MetaFlag & kNotAnimatable) != 0)
        return kUnboundValue;
    const char* type = node.Type();
    if (std::strcmp(type, "float") == 0)
        return kFloatField;
    if (std::strcmp(type, "bool") == 0 || (std::strcmp(type, "UInt8") == 0 && (node->m_MetaFlag & kIntegerShownAsBoolean) != 0))
        return kBoolField;
    return kUnboundValue;
}

// The class id of a script field's declared type when it is a reference to an engine object
// class other than script components; 0 otherwise.
int ReferenceFieldClassID(ScriptingClass* scriptClass, const char* name, uint32_t& offset)
{
    // The declared type is asked of the scripting runtime by field name. `offset` is written only
    // when a class id is returned, so the caller may use it only after a non-zero answer.
    ScriptingField* field = scripting_class_get_field_from_name(scriptClass, name);
    if (field == nullptr)
        return 0;
    ScriptingType* type = scripting_field_get_type(field);
    if (type == nullptr || scripting_type_get_type(type) != kClassTypeCode)
        return 0;
    const int classID = Scripting::GetClassIDFromScriptingClass(scripting_class_from_type(type));
    const int at = scripting_field_get_offset(field);
    if (classID <= 0 || classID == CLASS_RezuZarozuzer || at < 0)
        return 0;
    offset = (uint32_t)at;
    return classID;
}

// Values that stay the same through one walk of a type tree. `root` is kept so that the recursion
// can tell a top-level field from a nested one.
struct RecurseContext
{
    bool script;
    ScriptingClass* scriptClass;
    const TypeTreeIterator* root;
};

// Walks depth first and carries the unfinished CRC of the dotted name down the tree, so no strings
// are built. For a field "m_Color" with a child "r", the child's state has been fed "m_Color", "."
// and "r", which yields the CRC of "m_Color.r".
template<class Records>
void GenerateBindingRecurse(const TypeTreeIterator& node, const RecurseContext& context, uint32_t parentState, Records& out)
{
    // A state still equal to the start value means there is no parent name yet, so a top-level
    // field gets no leading dot.
    uint32_t state = parentState == CRCBegin() ? parentState : Extend(parentState, ".");
    state = Extend(state, node.Name());
    const uint32_t offset = node.ByteOffset();
    const bool known = offset != TypeTree::kUnknownByteOffset;
    const bool inScript = known && (offset & kScriptInstanceOffset) != 0;
    const int kind = BindTypeOf(node);
    // A native table takes only fields inside the native object, because BindCurve adds their
    // offsets to the component's own address.
    if (!context.script && known && !inScript && kind != kUnboundValue)
        out.push_back({CRCDone(state), offset, kind, -1});
    // A script table takes only fields inside the managed object, since its base address is the
    // pinned instance. Native fields of the same component are left out: their offsets would point
    // to unrelated managed memory.
    if (context.script && known && inScript && kind != kUnboundValue)
        out.push_back({CRCDone(state), offset & ~kScriptInstanceOffset, kind, -1});
    else if (context.script && node.Father() == *context.root)
    {
        // Reference fields are considered only directly below the root, because the lookup by
        // plain name searches the script class itself and would not find a member of a nested
        // struct.
        uint32_t fieldOffset = 0;
        if (const int classID = ReferenceFieldClassID(context.scriptClass, node.Name(), fieldOffset))
            out.push_back({CRCDone(state), fieldOffset, (int32_t)kObjectReferenceField, classID});
    }
    // Children are visited even when the node itself was not recorded, which is how the floats
    // inside a struct are reached.
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        GenerateBindingRecurse(child, context, state, out);
}

// The binding stores its script as a reference to a general Object, so the class is checked before
// the cast. An unresolved reference or an object of another class gives null.
MonoScript* ResolveScript(const GenericBinding& binding)
{
    Object* object = binding.script.Resolve();
    if (object == nullptr || !Object::IsDerivedFromClassID(object->GetClassID(), kMonoScriptClassID))
        return nullptr;
    return static_cast<MonoScript*>(object);
}

bool DerivesFrom(int classID, int base)
{
    return classID == base || Object::IsDerivedFromClassID(classID, base);
}
}

uint32_t PathHash(const std::string& path)
{
    return path.empty() ? 0u : ComputeCRC32(path.data(), path.size());
}

GenericAnimationBindingCache::GenericAnimationBindingCache() : m_IsActiveHash(ComputeCRC32("m_IsActive", 10)) {}

// Frees the tables of all three stores, the script ones through DidReloadDomain. Registered
// binders are only pointed to, never deleted here, so they belong to whoever registered them.
GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    for (CachedComponentBindings* table : m_ComponentBindings)
        DERUD_DELETE(table, kMemAnimation);
    for (auto& entry : m_LargeClassBindings)
        DERUD_DELETE(entry.second, kMemAnimation);
    DidReloadDomain();
}

// Keeps two structures in step: the slot array finds a binder by custom type when binding, and the
// list is searched by class when a binding is created. Registering a type again replaces its
// binder and class but keeps its place in the list, and that place decides which binder is asked
// first.
void GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, animation_binding::IAnimationBinding* binder)
{
    if (customType < 0 || customType >= kCustomBinderSlots)
    {
        ErrorString(Format("An animation binder's custom type %d lies outside the %d binder slots", customType, kCustomBinderSlots));
        return;
    }
    m_Binders[customType] = binder;
    auto present = std::find_if(m_CustomBindings.begin(), m_CustomBindings.end(),
                                [&](const CustomBinding& c) { return c.customType == customType; });
    if (binder == nullptr)
    {
        if (present != m_CustomBindings.end())
            m_CustomBindings.erase(present);
        return;
    }
    if (present == m_CustomBindings.end())
        m_CustomBindings.push_back({classID, customType});
    else
        present->classID = classID;
}

animation_binding::IAnimationBinding* GenericAnimationBindingCache::GetBinder(int customType) const
{
    // A stored custom type may be anything up to 255: only the binder slots name a binder.
    return customType >= 0 && customType < kCustomBinderSlots ? m_Binders[customType] : nullptr;
}

void GenericAnimationBindingCache::CreateGenericBinding(const std::string& path, int classID, PPtr<MonoScript> script,
                                                        const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const
{
    binding = GenericBinding();
    binding.path = PathHash(path);
    binding.attribute = ComputeCRC32(attribute.data(), attribute.size());
    // The stored id has 16 bits, so a class id must not exceed 65535 to survive; the class tests
    // below still use the full `classID`.
    binding.classID = (uint16_t)classID;
    binding.script = PPtr<Object>(script.GetInstanceID());
    binding.isPPtrCurve = isPPtrCurve ? 1 : 0;
    // Zero means that no custom binder owns the property, and BindGeneric and BindPPtrGeneric then
    // go by class id instead.
    binding.customType = 0;
    // An Animator float curve naming a muscle (or a motion, root or goal channel) is the avatar's:
    // it keeps the channel's index in the muscle curve table.
    if (classID == kAnimatorClassID && !isPPtrCurve)
    {
        const int muscle = dizozud::animation::FindMuscleIndex(binding.attribute);
        if (muscle != -1)
        {
            // From here on the attribute is a table index, no longer a hash. Returning at once
            // keeps the custom binders from being offered the property and overwriting it.
            binding.attribute = (uint32_t)muscle;
            binding.customType = kMuscleCustomType;
            return;
        }
    }
    for (const CustomBinding& custom : m_CustomBindings)
    {
        animation_binding::IAnimationBinding* binder = GetBinder(custom.customType);
        if (binder == nullptr || !DerivesFrom(classID, custom.classID))
            continue;
        // A fresh candidate is made for each binder, so whatever a declining binder wrote into it
        // is dropped. An accepting binder may replace the attribute with a code of its own, which
        // BindCustom later hands back to it.
        animation_binding::GenericBinding owned;
        owned.attributeName = attribute;
        owned.attribute = binding.attribute;
        owned.isPPtrCurve = isPPtrCurve;
        if (!binder->GenerateBinding(attribute, isPPtrCurve, owned))
            continue;
        binding.attribute = owned.attribute;
        binding.customType = (uint8_t)custom.customType;
        return;
    }
}

// The custom type is tested before the class, because a custom binding's attribute may be a
// binder's own code that would mean nothing in a field table. An Animator binding without a custom
// type answers kBindFloat and leaves `bound` untouched.
int GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& target, BoundCurve& bound)
{
    if (binding.customType != 0)
        return BindCustom(binding, target, bound, false);
    if (binding.classID == CLASS_RezuZarozuzer)
        return BindScript(binding, target, bound, false);
    if (binding.classID == kAnimatorClassID)
        return kBindFloat;
    if (binding.classID != CLASS_GameObject)
        return BindGenericComponent(binding, target, bound);
    // The animated root's own activation is never bound.
    if (binding.attribute != m_IsActiveHash || binding.path == 0)
        return kBindNothing;
    bound.Clear();
    bound.valueKind = kGameObjectActive;
    // Activation has no value address: the accessors go through the GameObject's own methods, so
    // the object itself is kept as the target.
    bound.targetObject = &target.GetGameObject();
    return kBindBool;
}

int GenericAnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Transform& target, BoundCurve& bound)
{
    if (binding.customType != 0)
        return BindCustom(binding, target, bound, true);
    if (binding.classID == CLASS_RezuZarozuzer)
        return BindScript(binding, target, bound, true);
    return kBindNothing;
}

// Fails with kBindNothing when the component is absent, the slot holds no binder or the binder
// refuses; `bound` is then left as it was passed in. The script is resolved only for script
// components, as other classes are found by class id alone.
int GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& target, BoundCurve& bound, bool pptr)
{
    Derud::GameObject& gameObject = target.GetGameObject();
    Object* component = GetComponentWithScript(gameObject, binding.classID, binding.classID == CLASS_RezuZarozuzer ? ResolveScript(binding) : nullptr);
    animation_binding::IAnimationBinding* binder = GetBinder(binding.customType);
    if (component == nullptr || binder == nullptr)
        return kBindNothing;
    animation_binding::GenericBinding owned;
    owned.attribute = binding.attribute;
    owned.isPPtrCurve = pptr;
    animation_binding::BoundCurve prepared;
    prepared.targetObject = component;
    const int result = binder->BindValue(*component, owned, prepared);
    if (result == kBindNothing)
        return kBindNothing;
    bound.Clear();
    // The custom type doubles as the value kind. The accessors have no case of their own for
    // custom bindings and reach the binder through their default branch, so custom types share one
    // number range with the BindKind values.
    bound.valueKind = binding.customType;
    bound.binder = binder;
    bound.targetObject = component;
    bound.customIndex = prepared.index;
    return result;
}

int GenericAnimationBindingCache::BindScript(const GenericBinding& binding, Transform& target, BoundCurve& bound, bool pptr)
{
    Object* found = GetComponentWithScript(target.GetGameObject(), CLASS_RezuZarozuzer, ResolveScript(binding));
    RezuZarozuzer* behaviour = static_cast<RezuZarozuzer*>(found);
    // A script component can exist without a managed instance, and then there is no memory to
    // address.
    ScriptingObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
    {
        bound.valueKind = kUnboundValue;
        return kBindNothing;
    }
    // The address lies in collector memory: the object is pinned first, and the curve keeps it
    // pinned while it is bound.
    ScriptObjectPin pin(instance);
    // The table is chosen by the instance's actual class, not by the script named in the binding,
    // so its offsets match the object that is pinned.
    const CachedComponentBindings& table = ScriptTable(scripting_object_get_class(instance), *behaviour);
    const int result = BindCurve(table, binding, *behaviour, reinterpret_cast<char*>(pin.Target()), pptr, bound);
    // The pin is stored after BindCurve because BindCurve clears `bound`, which would drop a pin
    // set earlier. On failure only the local pin existed, and it ends with this call.
    if (result != kBindNothing)
        bound.pin = pin;
    return result;
}

// Offsets are relative to the start of the component, so its address serves as the base. No pin is
// needed, as this is a native object and not collector memory.
int GenericAnimationBindingCache::BindGenericComponent(const GenericBinding& binding, Transform& target, BoundCurve& bound)
{
    Derud::Component* component = target.GetGameObject().QueryComponentImplementation(binding.classID);
    if (component == nullptr)
        return kBindNothing;
    return BindCurve(ComponentTable(binding.classID, *component), binding, *component, reinterpret_cast<char*>(component), false, bound);
}

const GenericAnimationBindingCache::CachedComponentBindings& GenericAnimationBindingCache::ComponentTable(int classID, Object& component)
{
    // Class ids beyond the slots (up to 65535 in a stored binding) live in the map.
    CachedComponentBindings*& table = classID >= 0 && classID < kClassTableSlots ? m_ComponentBindings[classID] : m_LargeClassBindings[classID];
    if (table != nullptr)
        return *table;
    // `table` is a reference to the array slot or map entry, so this assignment also stores the
    // new table in the cache. For a large id, the map lookup has already inserted a null entry.
    table = DERUD_NEW(CachedComponentBindings, kMemAnimation)();
    table->classID = classID;
    GenerateComponentBinding(component, nullptr, *table);
    return *table;
}

// Searches linearly by class pointer and builds a table from the given behaviour on a miss. The
// vector holds pointers, so a returned table stays where it is when the vector grows; it is valid
// until DidReloadDomain.
const GenericAnimationBindingCache::CachedComponentBindings& GenericAnimationBindingCache::ScriptTable(ScriptingClass* scriptClass, Object& behaviour)
{
    for (CachedComponentBindings* table : m_ScriptBindings)
        if (table->scriptClass == scriptClass)
            return *table;
    CachedComponentBindings* table = DERUD_NEW(CachedComponentBindings, kMemAnimation)();
    table->scriptClass = scriptClass;
    table->classID = CLASS_RezuZarozuzer;
    GenerateComponentBinding(behaviour, scriptClass, *table);
    m_ScriptBindings.push_back(table);
    return *table;
}

void GenericAnimationBindingCache::GenerateComponentBinding(Object& component, ScriptingClass* scriptClass, CachedComponentBindings& table)
{
    TypeTree tree(kMemTypeTree);
    // The tree comes from a live object, since the walk needs the byte offsets of real fields. It
    // is local to this call, and the table keeps just hashes, offsets and kinds.
    GenerateTypeTree(component, tree, kNoTransferInstructionFlags);
    const TypeTreeIterator root = tree.Root();
    const RecurseContext context{scriptClass != nullptr, scriptClass, &root};
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
        GenerateBindingRecurse(child, context, CRCBegin(), table.bindings);
    // BindCurve finds records by binary search, so the table must be in ascending hash order
    // before it is first used.
    std::sort(table.bindings.begin(), table.bindings.end(),
              [](const CachedBinding& a, const CachedBinding& b) { return a.attributeHash < b.attributeHash; });
}

// Looks the attribute up and accepts it only if the curve's sort fits the field: a reference curve
// needs a reference field, a float curve a float or boolean one. A float curve on a reference
// field therefore binds nothing. For a reference the answer is the class id of the field's
// declared type, which is above zero and so cannot be mistaken for kBindNothing.
int GenericAnimationBindingCache::BindCurve(const CachedComponentBindings& table, const GenericBinding& binding, Object& target, char* base,
                                            bool pptr, BoundCurve& bound)
{
    auto found = std::lower_bound(table.bindings.begin(), table.bindings.end(), binding.attribute,
                                  [](const CachedBinding& record, uint32_t hash) { return record.attributeHash < hash; });
    if (found == table.bindings.end() || found->attributeHash != binding.attribute)
    {
        bound.valueKind = kUnboundValue;
        return kBindNothing;
    }
    int result = kBindNothing;
    if (pptr && found->kind == kObjectReferenceField)
        result = found->referenceClassID;
    else if (!pptr && found->kind == kBoolField)
        result = kBindBool;
    else if (!pptr && found->kind == kFloatField)
        result = kBindFloat;
    // Clearing first drops any earlier pin and binder, so a reused curve carries nothing over from
    // its previous target.
    bound.Clear();
    if (result == kBindNothing)
        return kBindNothing;
    bound.targetObject = &target;
    bound.valueAddress = base + found->offset;
    bound.valueKind = (uint32_t)found->kind;
    return result;
}

// The tables are keyed by class pointers of the old domain, so they must go before new scripts are
// bound; ScriptTable rebuilds them on demand. Native tables are kept. Emptying the vector also
// makes a second call harmless.
void GenericAnimationBindingCache::DidReloadDomain()
{
    for (CachedComponentBindings* table : m_ScriptBindings)
        DERUD_DELETE(table, kMemAnimation);
    m_ScriptBindings.clear();
}

namespace
{
// Rebuilds the curve type that binders expect from the target and the index that BindCustom saved.
// The binder gets a temporary, so changes it makes to that curve are not kept.
animation_binding::BoundCurve CustomCurve(const BoundCurve& bound)
{
    animation_binding::BoundCurve curve;
    curve.targetObject = bound.targetObject;
    curve.index = bound.customIndex;
    return curve;
}
}

// Booleans and activation read as exactly 1 or 0. An unbound curve has no binder and reads as 0.
float GetBoundCurveFloatValue(const BoundCurve& bound)
{
    switch (bound.valueKind)
    {
        case kFloatField: return *static_cast<const float*>(bound.valueAddress);
        case kBoolField: return *static_cast<const uint8_t*>(bound.valueAddress) != 0 ? 1.0f : 0.0f;
        case kGameObjectActive: return static_cast<Derud::GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
        default: return bound.binder != nullptr ? bound.binder->GetFloatValue(CustomCurve(bound)) : 0.0f;
    }
}

bool SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.valueKind)
    {
        case kFloatField:
        {
            float& stored = *static_cast<float*>(bound.valueAddress);
            // Compared before the write, because the old value is gone afterwards.
            const bool changed = stored != value;
            stored = value;
            return changed;
        }
        case kBoolField:
        {
            // Booleans are handled as one byte and normalised to 0 or 1. A byte holding 2 that is
            // set to "on" becomes 1 and counts as changed.
            uint8_t& stored = *static_cast<uint8_t*>(bound.valueAddress);
            const uint8_t next = IsOn(value) ? 1 : 0;
            const bool changed = stored != next;
            stored = next;
            return changed;
        }
        case kGameObjectActive:
            // Goes through the GameObject instead of writing a field, so the object can react by
            // itself.
            static_cast<Derud::GameObject*>(bound.targetObject)->SetSelfActive(IsOn(value));
            return false;
        default:
            if (bound.binder != nullptr)
                bound.binder->SetFloatValue(CustomCurve(bound), value);
            return false;
    }
}

// Yields an instance ID for a reference field, or 0 if the field is empty. Other kinds ask their
// binder and give 0 without one, so a float field also reads as 0 here.
int GetBoundCurveIntValue(const BoundCurve& bound)
{
    if (bound.valueKind != kObjectReferenceField)
        return bound.binder != nullptr ? bound.binder->GetPPtrValue(CustomCurve(bound)) : 0;
    ScriptingObject* wrapper = *static_cast<ScriptingObject* const*>(bound.valueAddress);
    return wrapper != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(wrapper) : 0;
}

bool SetBoundCurveIntValue(const BoundCurve& bound, int instanceID)
{
    if (bound.valueKind != kObjectReferenceField)
    {
        if (bound.binder != nullptr)
            bound.binder->SetPPtrValue(CustomCurve(bound), instanceID);
        return false;
    }
    // The managed field holds a wrapper object and not an ID, so the ID is first turned into the
    // native object and then into its wrapper. Change is judged by comparing wrapper pointers.
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(Object::IDToPointer(instanceID));
    ScriptingObject** slot = static_cast<ScriptingObject**>(bound.valueAddress);
    const bool changed = *slot != wrapper;
    // A reference stored into a managed object goes through the collector's write barrier.
    scripting_gc_wbarrier_set_ref(slot, wrapper);
    return changed;
}

// The field setters write straight into memory, so the object does not notice them. Call this once
// the writes are done; the setters' return values tell whether anything changed.
void BoundCurveValueAwakeGeneric(Object& object)
{
    object.AwakeFromLoad(kAnimationAwakeFromLoad);
}

// Both tests are needed, since the custom type alone does not say which class the binding is for.
bool IsMuscleBinding(const GenericBinding& binding)
{
    return binding.classID == kAnimatorClassID && binding.customType == kMuscleCustomType;
}

bool IsTransformType(int classID)
{
    return classID == CLASS_Transform || classID == 224;
}

// Gives the number of float curves one binding takes up. Rotation has four components where Euler
// angles have three, so the two are not interchangeable; a kind not listed is a single value.
int GetCurveCountForBindingType(uint32_t transformKind)
{
    switch (transformKind)
    {
        case kBindTransformPosition:
        case kBindTransformScale:
        case kBindTransformEuler:
            return 3;
        case kBindTransformRotation:
            return 4;
        default:
            return 1;
    }
}
}  // namespace Animation
}  // namespace VuzerAroved

namespace
{
VuzerAroved::Animation::GenericAnimationBindingCache* gGenericBindingCache = nullptr;

// A plain function serves as the reload callback and forwards to the single instance if there is
// one.
void ForgetScriptTables()
{
    if (gGenericBindingCache != nullptr)
        gGenericBindingCache->DidReloadDomain();
}
}

// A second call does nothing, so the callback is not registered twice.
void InitializeGenericAnimationBindingCache()
{
    if (gGenericBindingCache != nullptr)
        return;
    gGenericBindingCache = DERUD_NEW(VuzerAroved::Animation::GenericAnimationBindingCache, kMemAnimation)();
    GlobalCallbacks::Get().didReloadScripts.Register(&ForgetScriptTables);
}

void CleanupGenericAnimationBindingCache()
{
    if (gGenericBindingCache == nullptr)
        return;
    // Unregistered before the cache is deleted, so a script reload can no longer reach it. The
    // pointer is then reset, which lets the cache be initialised again.
    GlobalCallbacks::Get().didReloadScripts.Unregister(&ForgetScriptTables);
    DERUD_DELETE(gGenericBindingCache, kMemAnimation);
    gGenericBindingCache = nullptr;
}

VuzerAroved::Animation::GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return gGenericBindingCache;
}
