// Native bodies of the script classes Sprite, SpriteRenderer, Sprites.DataUtility and
// SortingLayer over the engine's sprite, sprite renderer and the tag manager's sorting layers.
// They keep no state. Main thread.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Connects sprite scripts to the engine through thin bodies that resolve the handle, test it for
// null, then read or change the engine object. Numbers, flags and objects are returned directly,
// while structs go out through a pointer that is left untouched when there is no sprite or
// renderer. Array results are filled natively through ArrayData. Calls on packed sprites may raise
// a script exception, and each raise is followed by a return so that no value is written after it.
typedef ReadOnlyScriptingObjectOfType<Sprite> ScriptSprite;
typedef ReadOnlyScriptingObjectOfType<SpriteRenderer> ScriptSpriteRenderer;

// The arguments must follow this order: four floating-point values for the rectangle, then two
// ints for the texture size. Adding or moving a placeholder means changing the raise in Create
// too.
const char* const kSpriteCreateOutside = "Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.";
const char* const kSpriteNotRectanglePackedRect = "Sprite is not rectangle-packed. TextureRect is invalid.";
const char* const kSpriteNotRectanglePackedOffset = "Sprite is not rectangle-packed. TextureRectOffset is invalid.";
const char* const kSpriteNotPacked = "Sprite is not packed.";

// Packed tight: the texture rectangle is not where the pixels are.
bool IsPackedTight(const SpriteRenderData& data)
{
    // The mode is read only for a packed sprite, so one that is not packed never counts as tight,
    // whatever its mode says.
    return data.IsPacked() && data.GetPackingMode() == kSPMTight;
}

// What `read` gives of a packed sprite's render data; 0 for a gone sprite, and 0 after the
// script exception for one that is not packed.
template<class Read>
int PackedSpriteValue(ScriptSprite self, Read read)
{
    // The reader runs only once the sprite is known to exist and to be packed, so the lambdas
    // passed in need no checks of their own.
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return 0;
    const SpriteRenderData& data = sprite->GetRenderData(true);
    if (!data.IsPacked())
    {
        Scripting::RaiseMonoException("%s", kSpriteNotPacked);
        return 0;
    }
    // The conversion lets readers return different enum types through the one int result.
    return int(read(data));
}

// Gives the address of the first element, or null for a null or empty array, since an empty one
// has no element 0 to point at. T must have the size of the array's real elements, because it is
// used as the stride.
template<class T>
T* ArrayData(ScriptingArray* array)
{
    return array != nullptr && scripting_array_length(array) > 0
               ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T)))
               : nullptr;
}

// Counts elements, not bytes. A null array counts as 0, which matches the null pointer ArrayData
// gives for it.
size_t ArrayLength(ScriptingArray* array)
{
    return array != nullptr ? size_t(scripting_array_length(array)) : 0;
}

// The getters write Vector2f values straight into the array's storage, so the script class and the
// native struct must keep the same layout.
ScriptingArray* NewVector2Array(size_t count)
{
    return scripting_array_new(GetCoreScriptingClasses().vector2, sizeof(Vector2f), count);
}

// The rectangle must lie inside the texture. The sums are compared in float against the sizes
// as floats; a negative position or size would reach outside the texture as surely as a sum
// past its edge, so it is refused with the same message.
bool RectInsideTexture(const Rectf& rect, int width, int height)
{
    // Written as a negated test so that NaN is refused too: any comparison with NaN is false,
    // which makes the whole condition fail.
    if (!(rect.x >= 0.0f && rect.y >= 0.0f && rect.width >= 0.0f && rect.height >= 0.0f))
        return false;
    // Touching the edge is allowed. On a texture 64 wide, x 32 with width 32 gives 64 and passes,
    // while x 33 with width 32 gives 65 and is refused. A rectangle of zero size inside the
    // texture also passes.
    return !(rect.x + rect.width > float(width)) && !(rect.y + rect.height > float(height));
}

DerudStr EngineName(const ICallString& name)
{
    // Kept in a named local so that the pointer and the size on the next line come from the same
    // live string.
    const std::string text = name.AsUTF8();
    return DerudStr(text.c_str(), text.size());
}

// Asked for again on each call and not cached, so callers must test for null every time.
TagManager* Tags()
{
    return GetTagManagerPtr();
}
}

// ---- Sprite ---------------------------------------------------------------------------------

ScriptingObject* Sprite_CUSTOM_INTERNAL_CALL_Create(ReadOnlyScriptingObjectOfType<Texture2D> scriptTexture, const Rectf* rect,
                                                    const Vector2f* pivot, float pixelsPerUnit, uint32_t extrude,
                                                    int meshType, const Vector4f* border)
{
    // A missing texture gives null without an exception, unlike a rectangle that does not fit.
    Texture2D* texture = scriptTexture.GetPtr();
    if (texture == nullptr)
        return nullptr;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    // Checked before anything is created, so a refused rectangle leaves no sprite object behind.
    if (!RectInsideTexture(*rect, width, height))
    {
        Scripting::RaiseArgumentException(kSpriteCreateOutside, rect->x, rect->y, rect->width, rect->height, width, height);
        return nullptr;
    }
    Sprite* sprite = CreateObjectFromCode<Sprite>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemSprites);
    // Initialize must come before the AwakeFromLoad below, which then finds the texture, rectangle
    // and border already set.
    sprite->Initialize(texture, *rect, *pivot, pixelsPerUnit, extrude, static_cast<SpriteMeshType>(meshType), *border);
    sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(sprite);
}

// When the sprite is gone, the value keeps what the caller put in it; the other getters with an
// output pointer do the same.
void Sprite_CUSTOM_INTERNAL_get_bounds(ScriptSprite self, AABB* value)
{
    if (Sprite* sprite = self.GetReference())
        *value = sprite->GetBounds(Vector2f::zero, false, false);
}

void Sprite_CUSTOM_INTERNAL_get_rect(ScriptSprite self, Rectf* value)
{
    if (Sprite* sprite = self.GetReference())
        *value = sprite->GetRect();
}

float Sprite_Get_Custom_PropPixelsPerUnit(ScriptSprite self)
{
    Sprite* sprite = self.GetReference();
    return sprite != nullptr ? sprite->GetPixelsToUnits() : 0.0f;
}

void Sprite_CUSTOM_INTERNAL_get_border(ScriptSprite self, Vector4f* value)
{
    if (Sprite* sprite = self.GetReference())
        *value = sprite->GetBorder();
}

ScriptingObject* Sprite_Get_Custom_PropTexture(ScriptSprite self)
{
    Sprite* sprite = self.GetReference();
    // The render data holds a reference to the texture, not the texture itself; it is resolved on
    // each call and then wrapped for the script.
    return sprite != nullptr ? Scripting::ScriptingWrapperFor(sprite->GetRenderDataForPlayMode().texture.Resolve()) : nullptr;
}

ScriptingObject* Sprite_Get_Custom_PropAssociatedAlphaSplitTexture(ScriptSprite self)
{
    Sprite* sprite = self.GetReference();
    // The alpha texture is read from GetRenderData(true), whereas the main texture above comes
    // from the play mode data.
    return sprite != nullptr ? Scripting::ScriptingWrapperFor(sprite->GetRenderData(true).alphaTexture.Resolve()) : nullptr;
}

void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptSprite self, Rectf* value)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return;
    const SpriteRenderData& data = sprite->GetRenderDataForPlayMode();
    // Tested before the output is written: for a tightly packed sprite the script gets the
    // exception and the rectangle stays as it was. Sprites that are packed as rectangles, or not
    // packed at all, get their rectangle.
    if (IsPackedTight(data))
    {
        Scripting::RaiseMonoException("%s", kSpriteNotRectanglePackedRect);
        return;
    }
    *value = data.textureRect;
}

void Sprite_CUSTOM_Internal_GetTextureRectOffset(ScriptSprite self, Vector2f* output)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return;
    const SpriteRenderData& data = sprite->GetRenderDataForPlayMode();
    // The same condition as for the texture rectangle, with its own message, so the two calls
    // succeed or fail together for a given sprite state.
    if (IsPackedTight(data))
    {
        Scripting::RaiseMonoException("%s", kSpriteNotRectanglePackedOffset);
        return;
    }
    *output = data.textureRectOffset;
}

// Never raises, so a script can ask this before reading the packing mode or rotation, which raise
// for a sprite that is not packed.
bool Sprite_Get_Custom_PropPacked(ScriptSprite self)
{
    Sprite* sprite = self.GetReference();
    return sprite != nullptr && sprite->GetRenderData(true).IsPacked();
}

int Sprite_Get_Custom_PropPackingMode(ScriptSprite self)
{
    return PackedSpriteValue(self, [](const SpriteRenderData& data) { return data.GetPackingMode(); });
}

int Sprite_Get_Custom_PropPackingRotation(ScriptSprite self)
{
    return PackedSpriteValue(self, [](const SpriteRenderData& data) { return data.GetPackingRotation(); });
}

void Sprite_CUSTOM_Internal_GetPivot(ScriptSprite self, Vector2f* output)
{
    if (Sprite* sprite = self.GetReference())
        *output = sprite->GetPivot();
}

// Returns a new array on each call, so changing it in script does not alter the sprite. A missing
// sprite gives null, whereas a sprite without vertices gives an empty array.
ScriptingArray* Sprite_Get_Custom_PropVertices(ScriptSprite self)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return nullptr;
    const SharedSpriteRenderData& geometry = *sprite->GetRenderData(false).GetSharedData();
    const size_t count = geometry.vertices.size();
    ScriptingArray* array = NewVector2Array(count);
    // Null when there are no vertices; the loop then runs zero times and does not touch it.
    Vector2f* out = ArrayData<Vector2f>(array);
    // Only x and y are copied; the z of each stored position is dropped because the script side
    // takes 2D points.
    for (size_t i = 0; i < count; ++i)
        out[i] = Vector2f(geometry.vertices[i].pos.x, geometry.vertices[i].pos.y);
    return array;
}

ScriptingArray* Sprite_Get_Custom_PropTriangles(ScriptSprite self)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return nullptr;
    const SharedSpriteRenderData& geometry = *sprite->GetRenderData(false).GetSharedData();
    const size_t count = geometry.indices.size();
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().uInt16, sizeof(uint16_t), count);
    // The test keeps memcpy away from the null pointer ArrayData gives for an empty array, which
    // is not allowed even for zero bytes. Six indices, enough for a quad of two triangles, copy as
    // 12 bytes.
    if (count > 0)
        std::memcpy(ArrayData<uint16_t>(array), geometry.indices.data(), count * sizeof(uint16_t));
    return array;
}

ScriptingArray* Sprite_Get_Custom_PropUv(ScriptSprite self)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return nullptr;
    // Reading the coordinates may have to compute them first, so this getter asks for writable
    // data where vertices and triangles use the read path.
    SpriteRenderData& data = sprite->GetWritableRenderData();
    data.CalculateUVsIfNeeded(false, sprite->GetSourcePivot(), sprite->GetRect());
    // Taken only after the calculation above, so that the loop reads finished coordinates and the
    // count belongs to the same geometry.
    const SharedSpriteRenderData& geometry = *data.GetSharedData();
    const size_t count = geometry.vertices.size();
    ScriptingArray* array = NewVector2Array(count);
    Vector2f* out = ArrayData<Vector2f>(array);
    for (size_t i = 0; i < count; ++i)
        out[i] = geometry.vertices[i].uv;
    return array;
}

// Replaces the sprite's geometry with the script's points and 16-bit indices. Checking that the
// two fit together is not done here; they are handed on as given.
void Sprite_CUSTOM_OverrideGeometry(ScriptSprite self, ScriptingArray* vertices, ScriptingArray* triangles)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return;
    // A refusal is logged against the sprite's instance id and the call returns; the script sees
    // no exception and the geometry stays as it was.
    if (!sprite->CanAccessFromScript())
    {
        ErrorStringObject(Format("Not allowed to override geometry on sprite '%s'", sprite->GetName()), sprite->GetInstanceID());
        return;
    }
    // Null and empty arrays look alike from here on: both arrive as a null pointer with length 0.
    sprite->OverrideGeometry(ArrayData<Vector2f>(vertices), ArrayLength(vertices), ArrayData<uint16_t>(triangles),
                             ArrayLength(triangles));
}

// ---- SpriteRenderer -------------------------------------------------------------------------

ScriptingObject* SpriteRenderer_CUSTOM_GetSprite_INTERNAL(ScriptSpriteRenderer self)
{
    SpriteRenderer* renderer = self.GetReference();
    return renderer != nullptr ? Scripting::ScriptingWrapperFor(renderer->GetSprite().Resolve()) : nullptr;
}

void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptSpriteRenderer self, ReadOnlyScriptingObjectOfType<Sprite> sprite)
{
    // A null sprite is not filtered out: it reaches the renderer as an empty PPtr, which is how a
    // script clears the sprite.
    if (SpriteRenderer* renderer = self.GetReference())
        renderer->SetSprite(PPtr<Sprite>(sprite.GetPtr()));
}

void SpriteRenderer_CUSTOM_INTERNAL_get_color(ScriptSpriteRenderer self, ColorRGBAf* value)
{
    if (SpriteRenderer* renderer = self.GetReference())
        *value = renderer->GetColor();
}

void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptSpriteRenderer self, const ColorRGBAf* value)
{
    if (SpriteRenderer* renderer = self.GetReference())
        renderer->SetColor(*value);
}

bool SpriteRenderer_Get_Custom_PropFlipX(ScriptSpriteRenderer self)
{
    SpriteRenderer* renderer = self.GetReference();
    return renderer != nullptr && renderer->GetFlipX();
}

// The flag arrives as a byte, and any nonzero value counts as true: 1 and 255 both flip.
void SpriteRenderer_Set_Custom_PropFlipX(ScriptSpriteRenderer self, unsigned char flip)
{
    if (SpriteRenderer* renderer = self.GetReference())
        renderer->SetFlipX(flip != 0);
}

bool SpriteRenderer_Get_Custom_PropFlipY(ScriptSpriteRenderer self)
{
    SpriteRenderer* renderer = self.GetReference();
    return renderer != nullptr && renderer->GetFlipY();
}

void SpriteRenderer_Set_Custom_PropFlipY(ScriptSpriteRenderer self, unsigned char flip)
{
    if (SpriteRenderer* renderer = self.GetReference())
        renderer->SetFlipY(flip != 0);
}

// ---- Sprites.DataUtility --------------------------------------------------------------------

void DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(ScriptSprite sprite, Vector4f* value)
{
    // In these utility calls the sprite is an ordinary argument, but it is resolved like a self
    // handle, and the output stays untouched without one.
    if (Sprite* resolved = sprite.GetReference())
        *value = resolved->GetInnerUVs(true);
}

void DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(ScriptSprite sprite, Vector4f* value)
{
    if (Sprite* resolved = sprite.GetReference())
        *value = resolved->GetOuterUVs(true);
}

void DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(ScriptSprite sprite, Vector4f* value)
{
    if (Sprite* resolved = sprite.GetReference())
        *value = resolved->GetPadding(true);
}

// The smallest size is what the borders alone take up: x plus z across and y plus w down. A border
// of (4, 3, 6, 5) gives 10 by 8, and a sprite without borders gives 0 by 0.
void DataUtility_CUSTOM_Internal_GetMinSize(ScriptSprite sprite, Vector2f* output)
{
    Sprite* resolved = sprite.GetReference();
    if (resolved == nullptr)
        return;
    const Vector4f& border = resolved->GetBorder();
    *output = Vector2f(border.x + border.z, border.y + border.w);
}

// ---- SortingLayer ---------------------------------------------------------------------------
// Without a tag manager (before the global managers load) there are no layers: empty answers.

ScriptingArray* SortingLayer_CUSTOM_GetSortingLayerIDsInternal()
{
    // Without a manager the count is 0, so the script receives an empty array, not null, and can
    // loop over it unchecked.
    TagManager* tags = Tags();
    const int count = tags != nullptr ? tags->GetSortingLayerCount() : 0;
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().int32, sizeof(int32_t), uintptr_t(count));
    int32_t* out = ArrayData<int32_t>(array);
    // The ids follow the manager's own index order. With a count of 0 the body is skipped, so
    // neither the null manager nor the null output pointer is used.
    for (int i = 0; i < count; ++i)
        out[i] = int32_t(tags->GetSortingLayerUniqueID(i));
    return array;
}

// An id and a value are different numbers: the id identifies a layer, and the value is what the
// manager answers for it.
int SortingLayer_CUSTOM_GetLayerValueFromID(int id)
{
    TagManager* tags = Tags();
    // The 0 returned without a manager looks like an ordinary value; IsValid is the call that
    // answers false in that case.
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(id) : 0;
}

int SortingLayer_CUSTOM_GetLayerValueFromName(ICallString name)
{
    TagManager* tags = Tags();
    return tags != nullptr ? tags->GetSortingLayerValueFromName(EngineName(name)) : 0;
}

// Gives the layer's unique id, where the call above gives its value for the same name; the two
// results are not interchangeable.
int SortingLayer_CUSTOM_NameToID(ICallString name)
{
    TagManager* tags = Tags();
    return tags != nullptr ? tags->GetSortingLayerUniqueIDFromName(EngineName(name)) : 0;
}

ScriptingString* SortingLayer_CUSTOM_IDToName(int id)
{
    TagManager* tags = Tags();
    // The lookup and the creation of the script string share one statement, so the characters stay
    // alive even if the manager returns the name by value. Without a manager the script gets an
    // empty string, not null.
    return scripting_string_new(tags != nullptr ? tags->GetSortingLayerNameFromUniqueID(id).c_str() : "");
}

bool SortingLayer_CUSTOM_IsValid(int id)
{
    TagManager* tags = Tags();
    return tags != nullptr && tags->IsSortingLayerUniqueIDValid(id);
}

namespace
{
// Pairs a full script name with an untyped function pointer. Nothing checks the signature at
// compile time, so a changed parameter list must be changed in the script declaration as well.
struct SpriteInternalCall
{
    const char* name;
    const void* function;
};

// Adds only the namespace, because the table serves several script classes: each row spells out
// its own, as in "Sprite::get_packed", which becomes "VuzerAroved.Sprite::get_packed".
#define DERUD_SPRITE_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

// The names must match the script declarations exactly, including the INTERNAL_ and Internal_
// prefixes, whose spelling differs from row to row.
const SpriteInternalCall kSpriteInternalCalls[] = {
    DERUD_SPRITE_ICALL("Sprite::INTERNAL_CALL_Create", Sprite_CUSTOM_INTERNAL_CALL_Create),
    DERUD_SPRITE_ICALL("Sprite::INTERNAL_get_bounds", Sprite_CUSTOM_INTERNAL_get_bounds),
    DERUD_SPRITE_ICALL("Sprite::INTERNAL_get_rect", Sprite_CUSTOM_INTERNAL_get_rect),
    DERUD_SPRITE_ICALL("Sprite::get_pixelsPerUnit", Sprite_Get_Custom_PropPixelsPerUnit),
    DERUD_SPRITE_ICALL("Sprite::get_texture", Sprite_Get_Custom_PropTexture),
    DERUD_SPRITE_ICALL("Sprite::get_associatedAlphaSplitTexture", Sprite_Get_Custom_PropAssociatedAlphaSplitTexture),
    DERUD_SPRITE_ICALL("Sprite::INTERNAL_get_textureRect", Sprite_CUSTOM_INTERNAL_get_textureRect),
    DERUD_SPRITE_ICALL("Sprite::Internal_GetTextureRectOffset", Sprite_CUSTOM_Internal_GetTextureRectOffset),
    DERUD_SPRITE_ICALL("Sprite::get_packed", Sprite_Get_Custom_PropPacked),
    DERUD_SPRITE_ICALL("Sprite::get_packingMode", Sprite_Get_Custom_PropPackingMode),
    DERUD_SPRITE_ICALL("Sprite::get_packingRotation", Sprite_Get_Custom_PropPackingRotation),
    DERUD_SPRITE_ICALL("Sprite::Internal_GetPivot", Sprite_CUSTOM_Internal_GetPivot),
    DERUD_SPRITE_ICALL("Sprite::INTERNAL_get_border", Sprite_CUSTOM_INTERNAL_get_border),
    DERUD_SPRITE_ICALL("Sprite::get_vertices", Sprite_Get_Custom_PropVertices),
    DERUD_SPRITE_ICALL("Sprite::get_triangles", Sprite_Get_Custom_PropTriangles),
    DERUD_SPRITE_ICALL("Sprite::get_uv", Sprite_Get_Custom_PropUv),
    DERUD_SPRITE_ICALL("Sprite::OverrideGeometry", Sprite_CUSTOM_OverrideGeometry),
    DERUD_SPRITE_ICALL("SpriteRenderer::GetSprite_INTERNAL", SpriteRenderer_CUSTOM_GetSprite_INTERNAL),
    DERUD_SPRITE_ICALL("SpriteRenderer::SetSprite_INTERNAL", SpriteRenderer_CUSTOM_SetSprite_INTERNAL),
    DERUD_SPRITE_ICALL("SpriteRenderer::INTERNAL_get_color", SpriteRenderer_CUSTOM_INTERNAL_get_color),
    DERUD_SPRITE_ICALL("SpriteRenderer::INTERNAL_set_color", SpriteRenderer_CUSTOM_INTERNAL_set_color),
    DERUD_SPRITE_ICALL("SpriteRenderer::get_flipX", SpriteRenderer_Get_Custom_PropFlipX),
    DERUD_SPRITE_ICALL("SpriteRenderer::set_flipX", SpriteRenderer_Set_Custom_PropFlipX),
    DERUD_SPRITE_ICALL("SpriteRenderer::get_flipY", SpriteRenderer_Get_Custom_PropFlipY),
    DERUD_SPRITE_ICALL("SpriteRenderer::set_flipY", SpriteRenderer_Set_Custom_PropFlipY),
    DERUD_SPRITE_ICALL("Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV),
    DERUD_SPRITE_ICALL("Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV),
    DERUD_SPRITE_ICALL("Sprites.DataUtility::INTERNAL_CALL_GetPadding", DataUtility_CUSTOM_INTERNAL_CALL_GetPadding),
    DERUD_SPRITE_ICALL("Sprites.DataUtility::Internal_GetMinSize", DataUtility_CUSTOM_Internal_GetMinSize),
    DERUD_SPRITE_ICALL("SortingLayer::GetSortingLayerIDsInternal", SortingLayer_CUSTOM_GetSortingLayerIDsInternal),
    DERUD_SPRITE_ICALL("SortingLayer::GetLayerValueFromID", SortingLayer_CUSTOM_GetLayerValueFromID),
    DERUD_SPRITE_ICALL("SortingLayer::GetLayerValueFromName", SortingLayer_CUSTOM_GetLayerValueFromName),
    DERUD_SPRITE_ICALL("SortingLayer::NameToID", SortingLayer_CUSTOM_NameToID),
    DERUD_SPRITE_ICALL("SortingLayer::IDToName", SortingLayer_CUSTOM_IDToName),
    DERUD_SPRITE_ICALL("SortingLayer::IsValid", SortingLayer_CUSTOM_IsValid),
};

#undef DERUD_SPRITE_ICALL

void RegisterSpriteBindings()
{
    for (const SpriteInternalCall& call : kSpriteInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Static initialisation builds this object and gives it the function's address; no other code in
// this file refers to that function.
InternalCallRegistration sSpriteBindingsRegistration(&RegisterSpriteBindings);
}
