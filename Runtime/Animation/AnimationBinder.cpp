/*
 * Resolves curve keys to objects below an animated root, packs what a write needs into an address
 * and a kind, and later writes sampled floats through that packing. BindCurves takes the keys from
 * the lookup and hands each to BindCurve, which finds the transform and component and lets
 * CalculateTargetPtr choose address and kind; light curves go to the generic binding cache
 * instead. SetFloatValue switches on the stored kind, so the code that packs a target type and the
 * code that unpacks it must change together. Field values are written straight into memory, and
 * SetValueAwakeGeneric then lets the object take them up. One binder instance holds the type tree
 * cache that these calls share.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <cstring>
#include <set>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
AnimationBinder* gAnimationBinder = nullptr;

// The meta flag of an integer field shown as a check box: animated as a boolean.
constexpr uint32_t kIntegerShownAsBoolean = 0x100;
// A byte offset with this bit lies in the behaviour's script instance, not in the object.
constexpr uint32_t kScriptInstanceOffset = 0x80000000u;
// Values animated toward a boolean switch it on beyond this magnitude.
constexpr float kBooleanThreshold = 0.001f;

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Both signs count: 0.5 and -0.5 are on, 0.0005 is off, and so is the threshold itself. A NaN
// fails both comparisons and is off.
bool IsOn(float value)
{
    return value > kBooleanThreshold || value < -kBooleanThreshold;
}

// Needs the whole name, so "m_LocalPosition.x" does not match. The address is the transform itself
// rather than a value in it, because SetFloatValue does not write these kinds.
bool TransformTarget(Transform& transform, const char* attribute, void*& address, int& type)
{
    struct Attribute
    {
        const char* name;
        int kind;
    };
    static const Attribute kAttributes[] = {
        {"m_LocalPosition", kBindTransformPositionTarget},
        {"m_LocalRotation", kBindTransformRotationTarget},
        {"m_LocalScale", kBindTransformScaleTarget},
        {"m_LocalEuler", kBindTransformEulerTarget},
    };
    for (const Attribute& a : kAttributes)
    {
        if (std::strcmp(attribute, a.name) != 0)
            continue;
        type = a.kind;
        address = &transform;
        return true;
    }
    return false;
}

// Maps a field's declared type name to a kind; a type not tested here stays unbound. The two
// reference kinds do bind, but SetFloatValue returns false for them.
int FieldKind(const TypeTreeIterator& field)
{
    const char* type = field.Type();
    if (std::strcmp(type, "float") == 0)
        return kBindFloatTarget;
    if (std::strcmp(type, "bool") == 0)
        return kBindBoolTarget;
    // A UInt8 without the flag is a plain number and must not bind, since a boolean write would
    // reduce it to 0 or 1.
    if (std::strcmp(type, "UInt8") == 0 && (field->m_MetaFlag & kIntegerShownAsBoolean) != 0)
        return kBindBoolTarget;
    if (std::strcmp(type, "PPtr<Material>") == 0)
        return kBindMaterialPPtrTarget;
    if (std::strcmp(type, "PPtr<Sprite>") == 0)
        return kBindSpritePPtrTarget;
    return kUnbound;
}

constexpr int kPropertyShift = 4;
constexpr uint32_t kPropertyMask = 0x00FFFFFFu;  // 24 bits
constexpr int kComponentShift = 28;

// The kind and component a material attribute's selector (the text after the property's dot,
// or null without one) asks for; false for a selector that names nothing.
bool MaterialSelector(const char* selector, const char* attribute, int& kind, int& component)
{
    if (selector == nullptr)
    {
        kind = kBindMaterialFloatTarget;
        component = 0;
        return true;
    }
    // Taken from the end of the whole attribute, and used just by the scale and offset cases: a
    // selector "s.y" gives component 1, "o.x" gives 2. Scale thus fills components 0 and 1, offset
    // 2 and 3.
    const char last = attribute[std::strlen(attribute) - 1];
    switch (*selector)
    {
        // Unlike the other letters, which are judged by the first character alone, 'r' must be the
        // entire selector; a longer word starting with it names nothing.
        case 'r':
            if (selector[1] != '\0')
                return false;
            kind = kBindMaterialColorTarget, component = 0;
            return true;
        case 'x': kind = kBindMaterialColorTarget, component = 0; return true;
        case 'y': case 'g': kind = kBindMaterialColorTarget, component = 1; return true;
        case 'z': case 'b': kind = kBindMaterialColorTarget, component = 2; return true;
        case 'w': case 'a': kind = kBindMaterialColorTarget, component = 3; return true;
        case 's': kind = kBindMaterialTextureTarget, component = last == 'x' ? 0 : 1; return true;
        case 'o': kind = kBindMaterialTextureTarget, component = last == 'x' ? 2 : 3; return true;
        default: return false;
    }
}

// Works on the text alone and touches no renderer or material. "[2]._Color.g" gives index 2,
// property "_Color" and colour component 1; "_Color.g" gives the same with index 0.
bool MaterialTarget(const char* attribute, void*& address, int& type)
{
    const char* cursor = attribute;
    long materialIndex = 0;
    if (*cursor == '[')
    {
        char* end = nullptr;
        materialIndex = std::strtol(cursor + 1, &end, 10);
        // Text between the number and the dot is skipped, so the closing bracket needs no test of
        // its own.
        const char* dot = std::strchr(end, '.');
        // Negative indices have to be refused here, because SetMaterialValue checks just the upper
        // bound.
        if (materialIndex < 0 || dot == nullptr)
            return false;
        cursor = dot + 1;
    }
    const char* dot = std::strchr(cursor, '.');
    const std::string property = dot != nullptr ? std::string(cursor, dot) : std::string(cursor);
    int kind = kUnbound, component = 0;
    if (property.empty() || !MaterialSelector(dot != nullptr ? dot + 1 : nullptr, attribute, kind, component))
        return false;
    // The mask keeps the id clear of the component bits above it.
    const uint32_t id = (uint32_t)DuvoraDod::GetFastPropertyIndexByName(property.c_str()) & kPropertyMask;
    // Colour kind 13, id 5 and component 2 pack to 0xD | 0x50 | 0x20000000 = 0x2000005D.
    // MaterialPropertyOf and MaterialComponentOf undo this with the same shifts.
    type = kind | (int)(id << kPropertyShift) | (int)((uint32_t)component << kComponentShift);
    // This is a number in pointer form and must not be dereferenced; SetMaterialValue casts it
    // back.
    address = reinterpret_cast<void*>((intptr_t)materialIndex);
    return true;
}

DuvoraDod::FastPropertyName MaterialPropertyOf(const BoundCurveDeprecated& bound)
{
    return DuvoraDod::FastPropertyName((int32_t)(((uint32_t)bound.targetType >> kPropertyShift) & kPropertyMask));
}

int MaterialComponentOf(const BoundCurveDeprecated& bound)
{
    // The component occupies the topmost bits, so the shift alone isolates it and no mask is
    // needed.
    return (int)((uint32_t)bound.targetType >> kComponentShift);
}

bool SetMaterialValue(const BoundCurveDeprecated& bound, float value)
{
    // The cast holds because FindTarget looks up a renderer, not a material, for curves of the
    // material class.
    Renderer& renderer = *static_cast<Renderer*>(bound.targetObject);
    const intptr_t index = reinterpret_cast<intptr_t>(bound.targetPtr);
    // The material count is not looked at while binding and may change afterwards, so the index is
    // tested at each write and a value for an absent slot is dropped.
    if (index >= renderer.GetMaterialCount())
        return false;
    Derud::Material* material = renderer.GetAndAssignInstantiatedMaterial((int)index, true);
    if (material == nullptr)
        return false;
    switch (BoundCurveKindOf(bound))
    {
        case kBindMaterialFloatTarget: material->SetFloat(MaterialPropertyOf(bound), value); break;
        case kBindMaterialColorTarget: material->SetColorIndexed(MaterialPropertyOf(bound), MaterialComponentOf(bound), value); break;
        // SetFloatValue sends just the three material kinds here, so the default is the texture
        // kind.
        default: material->SetTextureScaleAndOffsetIndexed(MaterialPropertyOf(bound), MaterialComponentOf(bound), value); break;
    }
    return true;
}

constexpr const char* kBlendShapePrefix = "blendShape.";

// Stores the channel's number in the mesh the renderer has now, so a different mesh with other
// channels needs a new bind. Channel 3 packs to (3 << 4) | 7 = 55. Without a mesh the channel
// counts as not found.
bool BlendShapeTarget(SkinnedMeshRenderer& renderer, const char* channelName, void*& address, int& type)
{
    Mesh* mesh = renderer.GetMesh();
    const int channel = mesh != nullptr ? GetChannelIndex(mesh->GetBlendShapeData(), channelName) : -1;
    if (channel < 0)
        return false;
    type = (channel << kPropertyShift) | kBindBlendShapeTarget;
    address = &renderer;
    return true;
}

// The changed bits a bound transform curve contributes.
int TransformChangeOf(const char* attribute)
{
    // Euler curves turn the transform too, so they report the same bit as rotation curves.
    if (StartsWith(attribute, "m_LocalRotation") || StartsWith(attribute, "m_LocalEuler"))
        return kBoundRotationChanged;
    if (StartsWith(attribute, "m_LocalPosition"))
        return kBoundPositionChanged;
    if (StartsWith(attribute, "m_LocalScale"))
        return kBoundScaleChanged;
    return 0;
}

// Depth first: an animated transform is a root and hides its descendants.
void CollectTransformRoots(Transform& transform, const std::set<Transform*>& animated, std::vector<Transform*>& roots)
{
    if (animated.count(&transform) != 0)
    {
        // With a parent and its child both animated, just the parent is listed.
        roots.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectTransformRoots(transform.GetChild(i), animated, roots);
}
}

AnimationBinder::~AnimationBinder()
{
    // The binder owns the cached trees; the label must match the one TypeTreeOfClass allocates
    // with.
    for (auto& entry : m_TypeTrees)
        DERUD_DELETE(entry.second, kMemAnimation);
}

// The table marks free and erased slots with reserved keys, so both are set before the first
// insert, and neither may be used for a real curve.
void AnimationBinder::InitCurveIDLookup(CurveIDLookup& lookup)
{
    CurveID empty("", -1, "", nullptr, 0);
    CurveID deleted("", -1, "", nullptr, 1);
    lookup.set_empty_key(empty);
    lookup.set_deleted_key(deleted);
    lookup.resize(1024);
}

unsigned AnimationBinder::InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& curve)
{
    // Read before the insert, so new keys are numbered 0, 1, 2 and so on. For a key already
    // present, insert leaves the entry alone and returns it, and this number goes unused.
    // BindCurves relies on the indices being dense.
    const unsigned next = (unsigned)lookup.size();
    return lookup.insert(std::make_pair(curve, next)).first->second;
}

// The tree is generated from the first object seen of a class and reused for later ones, which is
// right just for classes whose field layout does not vary between objects. Scripts therefore
// bypass this cache.
const TypeTree& AnimationBinder::TypeTreeOfClass(int classID, Object& object)
{
    // A reference to the map's slot: a missing class gets a null entry, and the assignment below
    // fills it in place.
    TypeTree*& tree = m_TypeTrees[classID];
    if (tree == nullptr)
    {
        tree = DERUD_NEW(TypeTree, kMemAnimation)(kMemAnimation);
        GenerateTypeTree(object, *tree, kNoTransferInstructionFlags);
    }
    return *tree;
}

bool AnimationBinder::CalculateTargetPtr(int classID, Object& object, const char* attribute, void*& address, int& type, ScriptObjectPin* pin)
{
    // The type is read as well as written, so callers must initialise it. A target already marked
    // generic is left as it is, address included.
    if (type == kBindGenericTarget)
        return true;
    // Cleared first so that each failing return below leaves kind 0 and a null address.
    type = kUnbound;
    address = nullptr;
    if (classID == CLASS_GameObject)
    {
        if (std::strcmp(attribute, "m_IsActive") != 0)
            return false;
        type = kBindGameObjectActiveTarget;
        address = &object;
        return true;
    }
    if (classID == CLASS_Transform)
        return TransformTarget(static_cast<Transform&>(object), attribute, address, type);
    // The object is not consulted, so success means that the attribute parsed, not that the
    // renderer has such a material or property.
    if (classID == CLASS_Material)
        return MaterialTarget(attribute, address, type);
    // Other attributes of a skinned renderer fall through to the ordinary field lookup.
    if (classID == CLASS_SkinnedMeshRenderer && StartsWith(attribute, kBlendShapePrefix))
        return BlendShapeTarget(static_cast<SkinnedMeshRenderer&>(object), attribute + std::strlen(kBlendShapePrefix), address, type);
    // A script's fields depend on its class: its tree is made for this object and not kept.
    TypeTree scriptTree(kMemTypeTree);
    if (classID == CLASS_RezuZarozuzer)
        GenerateTypeTree(object, scriptTree, kNoTransferInstructionFlags);
    const TypeTree& tree = classID == CLASS_RezuZarozuzer ? scriptTree : TypeTreeOfClass(classID, object);
    TypeTreeIterator field = FindAttributeInTypeTreeNoArrays(tree.Root(), attribute);
    // A field without a known offset has no address to write to, so it is treated like a missing
    // one.
    if (field.IsNull() || field.ByteOffset() == TypeTree::kUnknownByteOffset)
        return false;
    const int kind = FieldKind(field);
    if (kind == kUnbound)
        return false;
    char* base = reinterpret_cast<char*>(&object);
    const uint32_t offset = field.ByteOffset();
    // An offset of 0x80000010 means 16 bytes into the script instance, while 0x10 means 16 bytes
    // into the object itself.
    if ((offset & kScriptInstanceOffset) != 0)
    {
        // The managed object moves under the collector unless pinned.
        ScriptingObject* instance = classID == CLASS_RezuZarozuzer ? static_cast<RezuZarozuzer&>(object).GetInstance() : nullptr;
        if (pin == nullptr || instance == nullptr)
            return false;
        pin->Pin(instance);
        // The base has to come from the pin after pinning; an address taken earlier could already
        // be stale.
        base = reinterpret_cast<char*>(pin->Target());
    }
    // Set last, when nothing can fail any more, so kind and address appear together.
    type = kind;
    address = base + (offset & ~kScriptInstanceOffset);
    return true;
}

bool AnimationBinder::BindGenericFloatCurve(const CurveID& curve, Transform& transform, BoundCurveDeprecated& bound)
{
    VuzerAroved::Animation::GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (cache == nullptr)
        return false;
    VuzerAroved::Animation::GenericBinding binding;
    cache->CreateGenericBinding(curve.path, curve.classID, PPtr<MonoScript>(curve.script), curve.attribute, false, binding);
    if (cache->BindGeneric(binding, transform, bound.generic) == VuzerAroved::Animation::kBindNothing || bound.generic.targetObject == nullptr)
        return false;
    // Writes go through the generic handle, so the plain address stays null and the target type is
    // the bare kind with no upper bits.
    bound.targetObject = bound.generic.targetObject;
    bound.targetType = kBindGenericTarget;
    return true;
}

bool AnimationBinder::FindTarget(const CurveID& curve, Transform& root, Transform*& transform, Object*& target)
{
    // An empty path stands for the root itself.
    transform = curve.path[0] == '\0' ? &root : FindRelativeTransformWithPath(root, curve.path, false);
    if (transform == nullptr)
        return false;
    Derud::GameObject& gameObject = transform->GetGameObject();
    if (curve.classID == CLASS_GameObject)
        target = &gameObject;
    else if (curve.classID == CLASS_Material)
        target = GetComponentWithScript(gameObject, CLASS_Renderer, curve.script);
    else if (curve.classID == CLASS_Light)
        target = nullptr;  // bound by BindCurve through the generic binding cache
    else
        target = GetComponentWithScript(gameObject, curve.classID, curve.script);
    return target != nullptr;
}

bool AnimationBinder::BindCurve(const CurveID& curve, BoundCurveDeprecated& bound, Transform& root)
{
    // Resetting first means that a failed bind leaves kind 0, whatever the entry held before.
    bound = BoundCurveDeprecated();
    Transform* transform = nullptr;
    Object* target = nullptr;
    // Handled ahead of FindTarget, which yields no target for lights and would end the bind.
    if (curve.classID == CLASS_Light)
    {
        transform = curve.path[0] == '\0' ? &root : FindRelativeTransformWithPath(root, curve.path, false);
        if (transform == nullptr || !BindGenericFloatCurve(curve, *transform, bound))
            return false;
        bound.targetInstanceID = bound.targetObject->GetInstanceID();
        return true;
    }
    if (!FindTarget(curve, root, transform, target))
        return false;
    // Address and type are collected in locals and copied after success; just the pin is handed
    // over directly, since it must outlive this call.
    void* address = nullptr;
    int type = kUnbound;
    if (!CalculateTargetPtr(curve.classID, *target, curve.attribute, address, type, &bound.pin))
        return false;
    bound.targetInstanceID = target->GetInstanceID();
    bound.targetPtr = address;
    bound.targetType = type;
    bound.targetObject = target;
    return true;
}

void AnimationBinder::BindCurves(const CurveIDLookup& lookup, Transform& root, std::vector<BoundCurveDeprecated>& bound,
                                 std::vector<Transform*>& affectedRoots, int& changedBits)
{
    // Creates the entries up front so each curve can be stored at its key's index, whatever order
    // the lookup is walked in. Indices must be below the lookup's size.
    bound.assign(lookup.size(), BoundCurveDeprecated());
    affectedRoots.clear();
    changedBits = 0;
    std::set<Transform*> animated;
    for (const auto& entry : lookup)
    {
        const CurveID& curve = entry.first;
        BoundCurveDeprecated& target = bound[entry.second];
        // BindCurve must stay the left operand: each curve has to be bound, and just the bound
        // transform curves go on to the root and change bookkeeping.
        if (!BindCurve(curve, target, root) || curve.classID != CLASS_Transform)
            continue;
        animated.insert(static_cast<Transform*>(target.targetObject));
        changedBits |= TransformChangeOf(curve.attribute);
    }
    // Runs after the loop because a transform is a root just if no ancestor is animated, which
    // takes the complete set to decide.
    CollectTransformRoots(root, animated, affectedRoots);
}

bool AnimationBinder::SetFloatValue(const BoundCurveDeprecated& bound, float value)
{
    switch (BoundCurveKindOf(bound))
    {
        case kBindFloatTarget:
            *static_cast<float*>(bound.targetPtr) = value;
            return true;
        // Stored as one byte holding exactly 0 or 1, which suits both bool fields and UInt8 fields
        // shown as check boxes.
        case kBindBoolTarget:
            *static_cast<uint8_t*>(bound.targetPtr) = IsOn(value) ? 1 : 0;
            return true;
        case kBindGameObjectActiveTarget:
            static_cast<Derud::GameObject*>(bound.targetObject)->SetSelfActive(IsOn(value));
            return true;
        case kBindMaterialFloatTarget:
        case kBindMaterialColorTarget:
        case kBindMaterialTextureTarget:
            return SetMaterialValue(bound, value);
        case kBindGenericTarget:
            VuzerAroved::Animation::SetBoundCurveFloatValue(bound.generic, value);
            return true;
        case kBindBlendShapeTarget:
            // No mask is needed, as everything above the four kind bits is the channel: 55 >> 4 is
            // 3.
            static_cast<SkinnedMeshRenderer*>(bound.targetObject)->SetBlendShapeWeight((uint32_t)bound.targetType >> kPropertyShift, value);
            return true;
        // Transform, material reference, sprite reference and unbound kinds end here, with nothing
        // written.
        default:
            return false;
    }
}

// Needed just for kinds whose value was stored without the object being told. Activation, material
// and blend shape writes go through the target's own setters and are skipped here.
void AnimationBinder::SetValueAwakeGeneric(const BoundCurveDeprecated& bound)
{
    const int kind = BoundCurveKindOf(bound);
    if (kind == kBindFloatTarget || kind == kBindBoolTarget)
        bound.targetObject->AwakeFromLoad(kAnimationAwakeFromLoad);
    else if (kind == kBindGenericTarget)
        VuzerAroved::Animation::BoundCurveValueAwakeGeneric(*bound.targetObject);
}

void InitializeAnimationBinder()
{
    // A repeated call keeps the existing binder and its cached trees.
    if (gAnimationBinder == nullptr)
        gAnimationBinder = DERUD_NEW(AnimationBinder, kMemAnimation)();
}

void CleanupAnimationBinder()
{
    if (gAnimationBinder != nullptr)
        DERUD_DELETE(gAnimationBinder, kMemAnimation);
    // Makes GetAnimationBinder return null again and lets a later InitializeAnimationBinder create
    // a fresh binder.
    gAnimationBinder = nullptr;
}

AnimationBinder* GetAnimationBinder()
{
    return gAnimationBinder;
}
