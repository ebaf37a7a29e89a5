// Native bodies of the script classes Renderer, MeshRenderer and SkinnedMeshRenderer. They keep
// no state; direct field setters take any value within the field's width. Main thread.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "bindings/RendererBindings.h"

using Derud::Material;

namespace
{
// As with textures, GetReference raises for a destroyed object and yields null, while GetPtr only
// yields null. Bodies use GetReference for self and mostly GetPtr for optional arguments.
typedef ReadOnlyScriptingObjectOfType<Renderer> ScriptRenderer;
// For script objects that carry a native pointer in a field instead of wrapping an engine object;
// here the pointer leads to a property sheet.
typedef ScriptingObjectWithIntPtrField<ShaderPropertySheet> ScriptBlock;

// Gives the element class that scripting_array_new needs to build a typed array.
ScriptingClass* ScriptClassOf(int classID)
{
    return GetScriptingManager().ClassIDToScriptingClass(classID);
}

// Builds the result of both material getters. The array has one element per slot, in slot order,
// and is new on each call, so a script that changes it does not change the renderer.
ScriptingArray* MaterialArray(Renderer& renderer, bool instantiate)
{
    const int count = renderer.GetMaterialCount();
    // A renderer without materials gives an array of length 0, not null.
    ScriptingArray* array = scripting_array_new(ScriptClassOf(Material::GetClassIDStatic()), sizeof(ScriptingObject*), uintptr_t(count));
    for (int i = 0; i < count; ++i)
    {
        // The instantiating path asks the renderer for its own copy of the material in slot i and
        // so can change the renderer. The shared path only resolves the reference that is already
        // there.
        Material* material = instantiate ? renderer.GetAndAssignInstantiatedMaterial(i, false) : renderer.GetMaterial(i).Resolve();
        Scripting::SetScriptingArrayObjectElementImpl(array, i, Scripting::ScriptingWrapperFor(material));
    }
    return array;
}

// Replaces the whole list. It backs both set_materials and set_sharedMaterials, so no copy is made
// for either; the two properties differ only when read.
void SetMaterials(ScriptRenderer self, ScriptingArray* materials)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    // A null array is an error and leaves the current materials alone. An empty array is accepted
    // and sets the slot count to 0.
    if (materials == nullptr)
    {
        Scripting::RaiseNullException("material array is null");
        return;
    }
    const int count = int(scripting_array_length(materials));
    // The count is set before the loop so that each index written below exists. With three slots
    // and an array of two, the third slot goes away.
    renderer->SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        ScriptingObject* element = Scripting::GetScriptingArrayObjectElementNoRefImpl(materials, i);
        // GetPtr lets a null or destroyed element through as an empty reference, so the slot stays
        // in place and the ones after it keep their index.
        Material* material = ReadOnlyScriptingObjectOfType<Material>(element).GetPtr();
        renderer->SetMaterial(PPtr<Material>(material), i);
    }
}

// Backs the setters of both material and sharedMaterial. Only the first slot is replaced; the
// others keep their materials.
void SetSlot0(ScriptRenderer self, ReadOnlyScriptingObjectOfType<Material> material)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    // Grows the list to one slot if it is empty and never shrinks it: a count of 0 becomes 1, and
    // a count of 3 stays 3.
    renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), 1));
    renderer->SetMaterial(PPtr<Material>(material.GetPtr()), 0);
}

// Resolves the stored reference at the time of the call and wraps the result, for the getters that
// return a transform.
ScriptingObject* TransformWrapper(const PPtr<Transform>& transform)
{
    return Scripting::ScriptingWrapperFor(transform.Resolve());
}
}

// ---- Renderer -------------------------------------------------------------------------------

bool Renderer_Get_Custom_PropEnabled(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // The false after a failed GetReference is a filler value; the script sees the exception.
    return renderer != nullptr && renderer->GetEnabled();
}

void Renderer_Set_Custom_PropEnabled(ScriptRenderer self, unsigned char enabled)
{
    if (Renderer* renderer = self.GetReference())
        renderer->SetEnabled(enabled != 0);
}

bool Renderer_Get_Custom_PropIsVisible(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    return renderer != nullptr && renderer->IsVisibleInScene();
}

ScriptingObject* Renderer_Get_Custom_PropMaterial(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // Reading this property is not a pure read: it asks the renderer for an instance of its own in
    // slot 0, which may then take the place of the shared material.
    return renderer != nullptr ? Scripting::ScriptingWrapperFor(renderer->GetAndAssignInstantiatedMaterial(0, false)) : nullptr;
}

ScriptingObject* Renderer_Get_Custom_PropSharedMaterial(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // The count is tested first because slot 0 does not exist on a renderer without materials;
    // such a renderer gives null and no exception.
    if (renderer == nullptr || renderer->GetMaterialCount() == 0)
        return nullptr;
    return Scripting::ScriptingWrapperFor(renderer->GetMaterial(0).Resolve());
}

ScriptingArray* Renderer_Get_Custom_PropMaterials(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // The true asks for instances in all slots, so reading this list can change each of them. The
    // sharedMaterials getter passes false and leaves the renderer as it is.
    return renderer != nullptr ? MaterialArray(*renderer, true) : nullptr;
}

ScriptingArray* Renderer_Get_Custom_PropSharedMaterials(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    return renderer != nullptr ? MaterialArray(*renderer, false) : nullptr;
}

void Renderer_CUSTOM_SetPropertyBlock(ScriptRenderer self, ScriptingObject* block)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    // A null script object and a block whose native pointer is null are treated alike: both remove
    // the renderer's custom properties.
    ShaderPropertySheet* sheet = block != nullptr ? ScriptBlock(block).GetPtr() : nullptr;
    if (sheet == nullptr)
        renderer->ClearCustomProperties();
    else
    {
        // The block's setters leave its hash; the renderer skips a copy of the hash it holds.
        sheet->ComputeHash();
        // Has to follow ComputeHash. With an outdated hash, a changed block could look like the
        // one the renderer already holds, and the new values would not arrive.
        renderer->CopyCustomPropertiesFrom(*sheet);
    }
}

// Copies the renderer's properties into a block supplied by the caller, so later changes to that
// block do not reach the renderer until it is set again.
void Renderer_CUSTOM_GetPropertyBlock(ScriptRenderer self, ScriptingObject* dest)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    ShaderPropertySheet* sheet = dest != nullptr ? ScriptBlock(dest).GetPtr() : nullptr;
    // Unlike in SetPropertyBlock, null is an error here, because there is nowhere to put the
    // result.
    if (sheet == nullptr)
    {
        Scripting::RaiseNullException("dest property block is null");
        return;
    }
    // A renderer without custom properties empties the block, so values from an earlier use of the
    // same block do not remain in it.
    if (const ShaderPropertySheet* own = renderer->GetCustomProperties())
        sheet->CopyFrom(*own);
    else
        sheet->Clear(true);
}

// Bounds as script code sees them. It stands outside the unnamed namespace, so it can be called
// from other source files too.
void GetRendererBoundsForScripts(Renderer& renderer, AABB& bounds)
{
    // With a game object the box is computed from that object; the renderer's own world box is
    // only the fallback for a renderer that has none.
    if (Derud::GameObject* gameObject = renderer.GetGameObjectPtr())
        CalculateWorldAABB(*gameObject, bounds);
    else
        renderer.GetWorldAABB(bounds);
}

void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptRenderer self, AABB* bounds)
{
    // Results too large for a return register style of call come back through a pointer. When
    // GetReference fails, the caller's box is not written.
    if (Renderer* renderer = self.GetReference())
        GetRendererBoundsForScripts(*renderer, *bounds);
}

void Renderer_CUSTOM_INTERNAL_get_localToWorldMatrix(ScriptRenderer self, Matrix4x4f* matrix)
{
    // The matrix is copied out whole, so the script holds a snapshot that does not follow later
    // movement.
    if (Renderer* renderer = self.GetReference())
        *matrix = renderer->GetLocalToWorldMatrix();
}

void Renderer_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptRenderer self, Matrix4x4f* matrix)
{
    if (Renderer* renderer = self.GetReference())
        *matrix = renderer->GetWorldToLocalMatrix();
}

int Renderer_Get_Custom_PropShadowCastingMode(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // Gives the full mode number, where the older-style boolean castShadows below only tells zero
    // from nonzero.
    return renderer != nullptr ? renderer->GetCastShadows() : 0;
}

// Stored as a byte, as the engine keeps it.
void Renderer_Set_Custom_PropShadowCastingMode(ScriptRenderer self, int mode)
{
    // The cast keeps the low eight bits: 3 stays 3, while 256 becomes 0 and 257 becomes 1.
    if (Renderer* renderer = self.GetReference())
        renderer->SetCastShadows(uint8_t(mode));
}

bool Renderer_Get_Custom_PropCastShadows(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // Every mode other than 0 reads as true, so a mode of 3 cannot be told from 1 through this
    // property.
    return renderer != nullptr && renderer->GetCastShadows() != 0;
}

void Renderer_Set_Custom_PropCastShadows(ScriptRenderer self, unsigned char cast)
{
    // Writes the same field as shadowCastingMode, so setting true on a renderer in mode 3 changes
    // it to 1. Reading the boolean and writing it back can lose the mode.
    if (Renderer* renderer = self.GetReference())
        renderer->SetCastShadows(cast != 0 ? 1 : 0);
}

bool Renderer_Get_Custom_PropReceiveShadows(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    return renderer != nullptr && renderer->GetReceiveShadows();
}

void Renderer_Set_Custom_PropReceiveShadows(ScriptRenderer self, unsigned char receive)
{
    if (Renderer* renderer = self.GetReference())
        renderer->SetReceiveShadows(receive != 0);
}

// The lightmap type is a template argument so that each instance is a plain function with the
// signature the script side expects. The table lists one instance for the static lightmap and one
// for the dynamic one.
template<LightmapType Type>
int GetLightmapIndex(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // The filler result here is -1 and not 0, because 0 is an ordinary index.
    return renderer != nullptr ? renderer->GetLightmapIndexInt(Type) : -1;
}

template<LightmapType Type>
void SetLightmapIndex(ScriptRenderer self, int index)
{
    // The full int is passed on; no range check or narrowing takes place in this body.
    if (Renderer* renderer = self.GetReference())
        renderer->SetLightmapIndexInt(index, Type);
}

template<LightmapType Type>
void GetLightmapScaleOffset(ScriptRenderer self, Vector4f* value)
{
    // On failure the caller's vector keeps what it held, as with the other getters that write
    // through a pointer.
    if (Renderer* renderer = self.GetReference())
        *value = renderer->GetLightmapST(Type);
}

template<LightmapType Type>
void SetLightmapScaleOffset(ScriptRenderer self, const Vector4f* value)
{
    // The vector arrives by address and is read at once; a null pointer is not checked for.
    if (Renderer* renderer = self.GetReference())
        renderer->SetLightmapST(*value, Type);
}

bool Renderer_Get_Custom_PropUseLightProbes(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // Only usage 1 reads as true, so any other stored usage, not just 0, shows up as false.
    return renderer != nullptr && renderer->GetLightProbeUsage() == 1;
}

void Renderer_Set_Custom_PropUseLightProbes(ScriptRenderer self, unsigned char use)
{
    // The boolean can store just 0 or 1, the two values the getter tells apart.
    if (Renderer* renderer = self.GetReference())
        renderer->SetLightProbeUsage(use != 0 ? 1 : 0);
}

ScriptingObject* Renderer_Get_Custom_PropProbeAnchor(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    return renderer != nullptr ? TransformWrapper(renderer->GetProbeAnchor()) : nullptr;
}

void Renderer_Set_Custom_PropProbeAnchor(ScriptRenderer self, ReadOnlyScriptingObjectOfType<Transform> anchor)
{
    // A null or destroyed anchor raises nothing and is stored as an empty reference, which is how
    // a script clears it.
    if (Renderer* renderer = self.GetReference())
        renderer->SetProbeAnchor(PPtr<Transform>(anchor.GetPtr()));
}

int Renderer_Get_Custom_PropReflectionProbeUsage(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetReflectionProbeUsage() : 0;
}

void Renderer_Set_Custom_PropReflectionProbeUsage(ScriptRenderer self, int usage)
{
    // The number goes through as it is, without being checked against the known usages.
    if (Renderer* renderer = self.GetReference())
        renderer->SetReflectionProbeUsage(usage);
}

ScriptingString* Renderer_Get_Custom_PropSortingLayerName(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // Makes a new script string on each read. The c_str pointer is used up within the expression,
    // so it need not outlive it.
    return renderer != nullptr ? scripting_string_new(renderer->GetSortingLayerName().c_str()) : nullptr;
}

void Renderer_Set_Custom_PropSortingLayerName(ScriptRenderer self, ICallString name)
{
    // The text is converted to UTF-8 before the call; finding the layer for the name is left to
    // the renderer.
    if (Renderer* renderer = self.GetReference())
        renderer->SetSortingLayerName(name.AsUTF8());
}

int Renderer_Get_Custom_PropSortingLayerID(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetSortingLayerID() : 0;
}

void Renderer_Set_Custom_PropSortingLayerID(ScriptRenderer self, int id)
{
    if (Renderer* renderer = self.GetReference())
        renderer->SetSortingLayerID(id);
}

// The order is a signed 16-bit field: larger values wrap (40000 reads back -25536).
int Renderer_Get_Custom_PropSortingOrder(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    return renderer != nullptr ? int(renderer->GetSortingOrder()) : 0;
}

void Renderer_Set_Custom_PropSortingOrder(ScriptRenderer self, int order)
{
    // Narrowing keeps the low 16 bits, so orders from -32768 to 32767 survive unchanged, 32768
    // becomes -32768 and 65536 becomes 0.
    if (Renderer* renderer = self.GetReference())
        renderer->SetSortingOrder(int16_t(order));
}

ScriptingObject* Renderer_Get_Custom_PropStaticBatchRootTransform(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    return renderer != nullptr ? TransformWrapper(renderer->GetStaticBatchRoot()) : nullptr;
}

void Renderer_Set_Custom_PropStaticBatchRootTransform(ScriptRenderer self, ReadOnlyScriptingObjectOfType<Transform> root)
{
    // Only the root reference is set here; the batch index is a separate value with its own
    // getter, and SetSubsetIndex is the call that touches subsets.
    if (Renderer* renderer = self.GetReference())
        renderer->SetStaticBatchRoot(PPtr<Transform>(root.GetPtr()));
}

int Renderer_Get_Custom_PropStaticBatchIndex(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetStaticBatchIndex() : 0;
}

bool Renderer_Get_Custom_PropIsPartOfStaticBatch(ScriptRenderer self)
{
    Renderer* renderer = self.GetReference();
    // Index 0 is reserved for renderers outside any batch, so a renderer in a batch always has a
    // nonzero index.
    return renderer != nullptr && renderer->GetStaticBatchIndex() != 0;
}

// Ties a material slot to a subset of the mesh. The slot is made first if the renderer does not
// have it yet.
void Renderer_CUSTOM_SetSubsetIndex(ScriptRenderer self, int index, int subsetIndex)
{
    Renderer* renderer = self.GetReference();
    // A negative slot is ignored without an exception, unlike a destroyed renderer, which raises
    // in GetReference.
    if (renderer == nullptr || index < 0)
        return;
    // Grows the list just far enough and never shrinks it: with 2 slots and index 4 the count
    // becomes 5, and with 6 slots it stays 6.
    renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), index + 1));
    renderer->SetSubsetIndex(index, subsetIndex);
}

// ---- MeshRenderer ---------------------------------------------------------------------------

typedef ReadOnlyScriptingObjectOfType<MeshRenderer> ScriptMeshRenderer;

ScriptingObject* MeshRenderer_Get_Custom_PropAdditionalVertexStreams(ScriptMeshRenderer self)
{
    MeshRenderer* renderer = self.GetReference();
    return renderer != nullptr ? Scripting::ScriptingWrapperFor(renderer->GetAdditionalVertexStreams()) : nullptr;
}

void MeshRenderer_Set_Custom_PropAdditionalVertexStreams(ScriptMeshRenderer self, ReadOnlyScriptingObjectOfType<Mesh> mesh)
{
    // Null is accepted and passed on, so a script can take the extra streams away again.
    if (MeshRenderer* renderer = self.GetReference())
        renderer->SetAdditionalVertexStreams(mesh.GetPtr());
}

// ---- SkinnedMeshRenderer --------------------------------------------------------------------

typedef ReadOnlyScriptingObjectOfType<SkinnedMeshRenderer> ScriptSkinned;

// Returns a new array in bone order. Changing it has no effect on the renderer until it is
// assigned back through the setter.
ScriptingArray* SkinnedMeshRenderer_Get_Custom_PropBones(ScriptSkinned self)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return nullptr;
    const dynamic_array<PPtr<Transform>>& bones = renderer->GetBones();
    ScriptingArray* array = scripting_array_new(ScriptClassOf(Transform::GetClassIDStatic()), sizeof(ScriptingObject*), bones.size());
    // Missing bones still take up their element, so the positions in the array stay equal to the
    // bone indices.
    for (size_t i = 0; i < bones.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, int(i), TransformWrapper(bones[i]));
    return array;
}

// Collects the whole list first and hands it over in one call, so the renderer never works with a
// half-filled set of bones.
void SkinnedMeshRenderer_Set_Custom_PropBones(ScriptSkinned self, ScriptingArray* bones)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    // Temporary memory, released when this body returns.
    dynamic_array<PPtr<Transform>> list(kMemTempAlloc);
    // A null array counts as an empty one and clears the bones, whereas SetMaterials raises for
    // null.
    const int count = bones != nullptr ? int(scripting_array_length(bones)) : 0;
    for (int i = 0; i < count; ++i)
    {
        ScriptingObject* element = Scripting::GetScriptingArrayObjectElementNoRefImpl(bones, i);
        // A null or destroyed bone is kept as an empty reference. Skipping it would shift the
        // later bones to wrong indices.
        list.push_back(PPtr<Transform>(ReadOnlyScriptingObjectOfType<Transform>(element).GetPtr()));
    }
    renderer->SetBones(list);
}

ScriptingObject* SkinnedMeshRenderer_Get_Custom_PropRootBone(ScriptSkinned self)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    return renderer != nullptr ? TransformWrapper(renderer->GetRootBone()) : nullptr;
}

void SkinnedMeshRenderer_Set_Custom_PropRootBone(ScriptSkinned self, ReadOnlyScriptingObjectOfType<Transform> root)
{
    // As with the probe anchor, null is a valid value and clears the reference.
    if (SkinnedMeshRenderer* renderer = self.GetReference())
        renderer->SetRootBone(PPtr<Transform>(root.GetPtr()));
}

int SkinnedMeshRenderer_Get_Custom_PropQuality(ScriptSkinned self)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetQuality() : 0;
}

void SkinnedMeshRenderer_Set_Custom_PropQuality(ScriptSkinned self, int quality)
{
    // The number is not checked or clamped here.
    if (SkinnedMeshRenderer* renderer = self.GetReference())
        renderer->SetQuality(quality);
}

ScriptingObject* SkinnedMeshRenderer_Get_Custom_PropSharedMesh(ScriptSkinned self)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    return renderer != nullptr ? Scripting::ScriptingWrapperFor(renderer->GetMesh()) : nullptr;
}

void SkinnedMeshRenderer_Set_Custom_PropSharedMesh(ScriptSkinned self, ReadOnlyScriptingObjectOfType<Mesh> mesh)
{
    // Null is allowed and passed on, unlike in BakeMesh, where a mesh is required.
    if (SkinnedMeshRenderer* renderer = self.GetReference())
        renderer->SetMesh(mesh.GetPtr());
}

bool SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen(ScriptSkinned self)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    return renderer != nullptr && renderer->GetUpdateWhenOffscreen();
}

void SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(ScriptSkinned self, unsigned char update)
{
    if (SkinnedMeshRenderer* renderer = self.GetReference())
        renderer->SetUpdateWhenOffscreen(update != 0);
}

void SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds(ScriptSkinned self, AABB* bounds)
{
    // This box is in local space, while the bounds property that Renderer exposes is in world
    // space; the two must not be mixed.
    if (SkinnedMeshRenderer* renderer = self.GetReference())
        renderer->GetSkinnedMeshLocalAABB(*bounds);
}

void SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds(ScriptSkinned self, const AABB* bounds)
{
    if (SkinnedMeshRenderer* renderer = self.GetReference())
        renderer->SetLocalAABB(*bounds);
}

// Writes into a mesh supplied by the script, so the script decides how long the result lives and
// can use the same mesh again.
void SkinnedMeshRenderer_CUSTOM_BakeMesh(ScriptSkinned self, ReadOnlyScriptingObjectOfType<Mesh> mesh)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    // Here the argument goes through GetReference and not GetPtr, since there must be a target to
    // write to. The renderer is checked first, so only one of the two failures is raised.
    Mesh* target = mesh.GetReference();
    if (target == nullptr)
        return;
    renderer->BakeMesh(*target);
}

float SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight(ScriptSkinned self, int index)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    // The conversion to unsigned turns -1 into 4294967295, so a negative index reaches the
    // renderer as a very large one and a single upper-bound test can cover both ends.
    return renderer != nullptr ? renderer->GetBlendShapeWeight(uint32_t(index)) : 0.0f;
}

void SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight(ScriptSkinned self, int index, float weight)
{
    // The weight is passed on unclamped, and the index is converted in the same way as in the
    // getter, so both address the same shape.
    if (SkinnedMeshRenderer* renderer = self.GetReference())
        renderer->SetBlendShapeWeight(uint32_t(index), weight);
}

namespace
{
// A table row: script-side name and untyped address of the body.
struct RendererInternalCall
{
    const char* name;
    const void* function;
};

// Besides needing a literal name, the macro splits its arguments at commas, so a template instance
// with two arguments would not fit without parentheses. The instances used below have one.
#define DERUD_RENDERER_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

// Two names may share a body, as the material setters do; each script name still needs its own
// row. The bodies' parameter types are not checked against the script declarations.
const RendererInternalCall kRendererInternalCalls[] = {
    DERUD_RENDERER_ICALL("Renderer::get_enabled", Renderer_Get_Custom_PropEnabled),
    DERUD_RENDERER_ICALL("Renderer::set_enabled", Renderer_Set_Custom_PropEnabled),
    DERUD_RENDERER_ICALL("Renderer::get_isVisible", Renderer_Get_Custom_PropIsVisible),
    DERUD_RENDERER_ICALL("Renderer::get_material", Renderer_Get_Custom_PropMaterial),
    DERUD_RENDERER_ICALL("Renderer::set_material", SetSlot0),
    DERUD_RENDERER_ICALL("Renderer::get_sharedMaterial", Renderer_Get_Custom_PropSharedMaterial),
    DERUD_RENDERER_ICALL("Renderer::set_sharedMaterial", SetSlot0),
    DERUD_RENDERER_ICALL("Renderer::get_materials", Renderer_Get_Custom_PropMaterials),
    DERUD_RENDERER_ICALL("Renderer::set_materials", SetMaterials),
    DERUD_RENDERER_ICALL("Renderer::get_sharedMaterials", Renderer_Get_Custom_PropSharedMaterials),
    DERUD_RENDERER_ICALL("Renderer::set_sharedMaterials", SetMaterials),
    DERUD_RENDERER_ICALL("Renderer::SetPropertyBlock", Renderer_CUSTOM_SetPropertyBlock),
    DERUD_RENDERER_ICALL("Renderer::GetPropertyBlock", Renderer_CUSTOM_GetPropertyBlock),
    DERUD_RENDERER_ICALL("Renderer::INTERNAL_get_bounds", Renderer_CUSTOM_INTERNAL_get_bounds),
    DERUD_RENDERER_ICALL("Renderer::INTERNAL_get_localToWorldMatrix", Renderer_CUSTOM_INTERNAL_get_localToWorldMatrix),
    DERUD_RENDERER_ICALL("Renderer::INTERNAL_get_worldToLocalMatrix", Renderer_CUSTOM_INTERNAL_get_worldToLocalMatrix),
    DERUD_RENDERER_ICALL("Renderer::get_shadowCastingMode", Renderer_Get_Custom_PropShadowCastingMode),
    DERUD_RENDERER_ICALL("Renderer::set_shadowCastingMode", Renderer_Set_Custom_PropShadowCastingMode),
    DERUD_RENDERER_ICALL("Renderer::get_castShadows", Renderer_Get_Custom_PropCastShadows),
    DERUD_RENDERER_ICALL("Renderer::set_castShadows", Renderer_Set_Custom_PropCastShadows),
    DERUD_RENDERER_ICALL("Renderer::get_receiveShadows", Renderer_Get_Custom_PropReceiveShadows),
    DERUD_RENDERER_ICALL("Renderer::set_receiveShadows", Renderer_Set_Custom_PropReceiveShadows),
    DERUD_RENDERER_ICALL("Renderer::get_lightmapIndex", GetLightmapIndex<kStaticLightmap>),
    DERUD_RENDERER_ICALL("Renderer::set_lightmapIndex", SetLightmapIndex<kStaticLightmap>),
    DERUD_RENDERER_ICALL("Renderer::get_realtimeLightmapIndex", GetLightmapIndex<kDynamicLightmap>),
    DERUD_RENDERER_ICALL("Renderer::set_realtimeLightmapIndex", SetLightmapIndex<kDynamicLightmap>),
    DERUD_RENDERER_ICALL("Renderer::INTERNAL_get_lightmapScaleOffset", GetLightmapScaleOffset<kStaticLightmap>),
    DERUD_RENDERER_ICALL("Renderer::INTERNAL_set_lightmapScaleOffset", SetLightmapScaleOffset<kStaticLightmap>),
    DERUD_RENDERER_ICALL("Renderer::INTERNAL_get_realtimeLightmapScaleOffset", GetLightmapScaleOffset<kDynamicLightmap>),
    DERUD_RENDERER_ICALL("Renderer::INTERNAL_set_realtimeLightmapScaleOffset", SetLightmapScaleOffset<kDynamicLightmap>),
    DERUD_RENDERER_ICALL("Renderer::get_useLightProbes", Renderer_Get_Custom_PropUseLightProbes),
    DERUD_RENDERER_ICALL("Renderer::set_useLightProbes", Renderer_Set_Custom_PropUseLightProbes),
    DERUD_RENDERER_ICALL("Renderer::get_probeAnchor", Renderer_Get_Custom_PropProbeAnchor),
    DERUD_RENDERER_ICALL("Renderer::set_probeAnchor", Renderer_Set_Custom_PropProbeAnchor),
    DERUD_RENDERER_ICALL("Renderer::get_reflectionProbeUsage", Renderer_Get_Custom_PropReflectionProbeUsage),
    DERUD_RENDERER_ICALL("Renderer::set_reflectionProbeUsage", Renderer_Set_Custom_PropReflectionProbeUsage),
    DERUD_RENDERER_ICALL("Renderer::get_sortingLayerName", Renderer_Get_Custom_PropSortingLayerName),
    DERUD_RENDERER_ICALL("Renderer::set_sortingLayerName", Renderer_Set_Custom_PropSortingLayerName),
    DERUD_RENDERER_ICALL("Renderer::get_sortingLayerID", Renderer_Get_Custom_PropSortingLayerID),
    DERUD_RENDERER_ICALL("Renderer::set_sortingLayerID", Renderer_Set_Custom_PropSortingLayerID),
    DERUD_RENDERER_ICALL("Renderer::get_sortingOrder", Renderer_Get_Custom_PropSortingOrder),
    DERUD_RENDERER_ICALL("Renderer::set_sortingOrder", Renderer_Set_Custom_PropSortingOrder),
    DERUD_RENDERER_ICALL("Renderer::get_staticBatchRootTransform", Renderer_Get_Custom_PropStaticBatchRootTransform),
    DERUD_RENDERER_ICALL("Renderer::set_staticBatchRootTransform", Renderer_Set_Custom_PropStaticBatchRootTransform),
    DERUD_RENDERER_ICALL("Renderer::get_staticBatchIndex", Renderer_Get_Custom_PropStaticBatchIndex),
    DERUD_RENDERER_ICALL("Renderer::get_isPartOfStaticBatch", Renderer_Get_Custom_PropIsPartOfStaticBatch),
    DERUD_RENDERER_ICALL("Renderer::SetSubsetIndex", Renderer_CUSTOM_SetSubsetIndex),
    DERUD_RENDERER_ICALL("MeshRenderer::get_additionalVertexStreams", MeshRenderer_Get_Custom_PropAdditionalVertexStreams),
    DERUD_RENDERER_ICALL("MeshRenderer::set_additionalVertexStreams", MeshRenderer_Set_Custom_PropAdditionalVertexStreams),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::get_bones", SkinnedMeshRenderer_Get_Custom_PropBones),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::set_bones", SkinnedMeshRenderer_Set_Custom_PropBones),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::get_rootBone", SkinnedMeshRenderer_Get_Custom_PropRootBone),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::set_rootBone", SkinnedMeshRenderer_Set_Custom_PropRootBone),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::get_quality", SkinnedMeshRenderer_Get_Custom_PropQuality),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::set_quality", SkinnedMeshRenderer_Set_Custom_PropQuality),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::get_sharedMesh", SkinnedMeshRenderer_Get_Custom_PropSharedMesh),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::set_sharedMesh", SkinnedMeshRenderer_Set_Custom_PropSharedMesh),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::get_updateWhenOffscreen", SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::set_updateWhenOffscreen", SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::INTERNAL_get_localBounds", SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::INTERNAL_set_localBounds", SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::BakeMesh", SkinnedMeshRenderer_CUSTOM_BakeMesh),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::GetBlendShapeWeight", SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight),
    DERUD_RENDERER_ICALL("SkinnedMeshRenderer::SetBlendShapeWeight", SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight),
};

#undef DERUD_RENDERER_ICALL

void RegisterRendererBindings()
{
    for (const RendererInternalCall& call : kRendererInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Hands the function above to the registration object while static initialization runs, so no
// other code has to call it by name. The table comes earlier in the source and is therefore
// initialized before it.
InternalCallRegistration sRendererBindingsRegistration(&RegisterRendererBindings);
}
