// Native bodies of the terrain script classes' internal calls ("VuzerAroved.TerrainData::" and
// "VuzerAroved.TerrainCollider::") over the terrain data asset (Runtime/Terrain) and the terrain
// collider (Runtime/TerrainPhysics). Every instance member resolves its object first: a null or
// destroyed one raises NullReferenceException with an empty message and nothing else happens.
//
// The calls that read or write a rectangle of the heightmap check it against the grid and the
// array against the rectangle before anything is touched (the ArgumentException of GetHeights),
// since the heightmap indexes its arrays by the rectangle it is given. The alphamaps refuse only
// negative values (reading) or an array shorter than the rectangle (writing): the alpha textures
// read and write only a rectangle inside them and log the others. The detail layers take any
// rectangle: the detail database visits only the cells that lie both in its grid and in the
// rectangle. Main thread only.

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingFieldAccess.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"

// The tree instance calls copy whole records with memcpy between script arrays and the database,
// so both sides must agree on the stride: record 1 starts at byte 40, record 2 at byte 80. A field
// added on one side only would shift every record after the first; this check catches a change of
// size on the native side.
static_assert(sizeof(TreeInstance) == 40, "the script TreeInstance: 40 bytes, the tree database's record");

namespace
{
// Instance calls receive self in one of these and go through GetReference, which raises for a null
// or destroyed object and gives null. The bodies below then return a zero, false or null that only
// fills the return value, or leave their out parameter untouched.
typedef ReadOnlyScriptingObjectOfType<TerrainData> ScriptTerrainData;
typedef ReadOnlyScriptingObjectOfType<TerrainCollider> ScriptTerrainCollider;
typedef ReadOnlyScriptingObjectOfType<Derud::GameObject> ScriptGameObject;

// Shared by reading and writing heights, for a rectangle off the grid and for an array too short
// for its rectangle.
constexpr const char* kHeightsOutOfBounds = "Trying to access out-of-bounds terrain height information.";
constexpr const char* kInvalidAlphamapArgument = "Invalid argument for GetAlphaMaps";
// The writers' own refusals name the call that was refused.
constexpr const char* kInvalidSetAlphamapArgument = "Invalid argument for SetAlphamaps";
constexpr const char* kInvalidDetailLayerArgument = "Invalid argument for SetDetailLayer";

// ---- shared pieces ---------------------------------------------------------------------------

// A rectangle inside a grid of width x height cells, in 64 bits so no sum wraps.
bool RectangleInside(int xBase, int yBase, int width, int height, int64_t gridWidth, int64_t gridHeight)
{
    // The far edge may equal the grid size: on a 513 wide grid, xBase 500 with width 13 ends at
    // 513 and passes, while width 14 fails. An empty rectangle at xBase 513 passes too. Widening
    // before adding matters for xBase near the top of int, where a 32-bit sum would overflow.
    return xBase >= 0 && yBase >= 0 && width >= 0 && height >= 0 && int64_t(xBase) + width <= gridWidth
           && int64_t(yBase) + height <= gridHeight;
}

// The array holds at least `count` elements (a null array holds none).
bool ArrayHolds(ScriptingArray* array, int64_t count)
{
    // A count of 0 is met even by a null array, so callers must stop at empty rectangles before
    // they take an element pointer.
    return int64_t(scripting_array_length_safe(array)) >= count;
}

// Gives the address of element 0, from which the databases treat the array as one contiguous
// block, the last index varying fastest. Nothing here checks that T is the array's element type.
// Each caller comes here only when at least one element is to be read or written.
template<class T>
T* Elements(ScriptingArray* array)
{
    return static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T)));
}

ScriptingClass* FloatClass()
{
    return GetMonoManager().GetCommonClasses().floatSingle;
}

ScriptingClass* IntClass()
{
    return GetMonoManager().GetCommonClasses().int32;
}

// A null wrapper is turned into id 0 here, so empty reference fields of a prototype and a null
// terrain data object need no test at the callers.
int InstanceIDOf(ScriptingObject* wrapper)
{
    return wrapper != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(wrapper) : 0;
}

// Fields of the script prototype records, by name (Runtime/Scripting/ScriptingFieldAccess.h).
using scripting_fields::GetValue;
using scripting_fields::SetValue;

// The reference is kept as an instance id rather than a pointer, so the record can hold it in a
// PPtr and look the object up when it is needed.
int GetReferenceID(ScriptingObject* object, ScriptingClass* klass, const char* name)
{
    return InstanceIDOf(scripting_fields::GetRef(object, klass, name));
}

// The value may be null, as when the id held in a prototype's PPtr no longer resolves to an
// object.
void SetReference(ScriptingObject* object, ScriptingClass* klass, const char* name, Object* value)
{
    scripting_fields::SetRef(object, klass, name, Scripting::ScriptingWrapperFor(value));
}

// Reads the script object's fields by name, so a field renamed in the script class must be renamed
// here and in the matching ToScript. The type given to GetValue must be the field's type in the
// script class. The two references are stored by id without checking that they resolve, unlike the
// tree prefab further down.
void FromScript(ScriptingObject* o, ScriptingClass* k, DetailPrototype& p)
{
    p.prototype = PPtr<Derud::GameObject>(GetReferenceID(o, k, "m_Prototype"));
    p.prototypeTexture = PPtr<Texture2D>(GetReferenceID(o, k, "m_PrototypeTexture"));
    p.healthyColor = GetValue<ColorRGBAf>(o, k, "m_HealthyColor");
    p.dryColor = GetValue<ColorRGBAf>(o, k, "m_DryColor");
    p.minWidth = GetValue<float>(o, k, "m_MinWidth");
    p.maxWidth = GetValue<float>(o, k, "m_MaxWidth");
    p.minHeight = GetValue<float>(o, k, "m_MinHeight");
    p.maxHeight = GetValue<float>(o, k, "m_MaxHeight");
    p.noiseSpread = GetValue<float>(o, k, "m_NoiseSpread");
    p.bendFactor = GetValue<float>(o, k, "m_BendFactor");
    // The last two are read as int, including usePrototypeMesh. GetValue names its type here,
    // while SetValue in ToScript goes by the record's own member, so a change of the member's type
    // has to be made in both directions.
    p.renderMode = GetValue<int>(o, k, "m_RenderMode");
    p.usePrototypeMesh = GetValue<int>(o, k, "m_UsePrototypeMesh");
}

// The inverse of FromScript above and must cover the same fields: one missing here would come back
// to the script with the value a new object has, and be written over the stored one when the
// script assigns the array again.
void ToScript(const DetailPrototype& p, ScriptingObject* o, ScriptingClass* k)
{
    SetReference(o, k, "m_Prototype", p.prototype.Resolve());
    SetReference(o, k, "m_PrototypeTexture", p.prototypeTexture.Resolve());
    SetValue(o, k, "m_HealthyColor", p.healthyColor);
    SetValue(o, k, "m_DryColor", p.dryColor);
    SetValue(o, k, "m_MinWidth", p.minWidth);
    SetValue(o, k, "m_MaxWidth", p.maxWidth);
    SetValue(o, k, "m_MinHeight", p.minHeight);
    SetValue(o, k, "m_MaxHeight", p.maxHeight);
    SetValue(o, k, "m_NoiseSpread", p.noiseSpread);
    SetValue(o, k, "m_BendFactor", p.bendFactor);
    SetValue(o, k, "m_RenderMode", p.renderMode);
    SetValue(o, k, "m_UsePrototypeMesh", p.usePrototypeMesh);
}

void FromScript(ScriptingObject* o, ScriptingClass* k, SplatPrototype& p)
{
    p.texture = PPtr<Texture2D>(GetReferenceID(o, k, "m_Texture"));
    p.normalMap = PPtr<Texture2D>(GetReferenceID(o, k, "m_NormalMap"));
    p.tileSize = GetValue<Vector2f>(o, k, "m_TileSize");
    p.tileOffset = GetValue<Vector2f>(o, k, "m_TileOffset");
    p.specularMetallic = GetValue<Vector4f>(o, k, "m_SpecularMetallic");
    p.smoothness = GetValue<float>(o, k, "m_Smoothness");
}

// Like the detail version, writes into an object the caller has just made. References are resolved
// at this moment, so a texture that no longer exists reaches the script as whatever wrapper a null
// object gives, not as a stale id.
void ToScript(const SplatPrototype& p, ScriptingObject* o, ScriptingClass* k)
{
    SetReference(o, k, "m_Texture", p.texture.Resolve());
    SetReference(o, k, "m_NormalMap", p.normalMap.Resolve());
    SetValue(o, k, "m_TileSize", p.tileSize);
    SetValue(o, k, "m_TileOffset", p.tileOffset);
    SetValue(o, k, "m_SpecularMetallic", p.specularMetallic);
    SetValue(o, k, "m_Smoothness", p.smoothness);
}

void FromScript(ScriptingObject* o, ScriptingClass* k, TreePrototype& p)
{
    // Only a live game object is kept: a destroyed one's id would otherwise stay in the data.
    const PPtr<Derud::GameObject> prefab(GetReferenceID(o, k, "m_Prefab"));
    // Only the reference is dropped, not the prototype: the record stays in the list with its bend
    // factor, so the prototypes after it keep their indices.
    p.prefab = prefab.Resolve() != nullptr ? prefab : PPtr<Derud::GameObject>();
    p.bendFactor = GetValue<float>(o, k, "m_BendFactor");
}

void ToScript(const TreePrototype& p, ScriptingObject* o, ScriptingClass* k)
{
    SetReference(o, k, "m_Prefab", p.prefab.Resolve());
    SetValue(o, k, "m_BendFactor", p.bendFactor);
}

// A new script array of one converted object per prototype; null without the script class.
template<class Prototype>
ScriptingArray* PrototypesToScript(const std::vector<Prototype>& prototypes, const char* className)
{
    // The class is looked up by name on every call. An empty prototype list still gives an array,
    // of length 0; null is returned only when the class is not found.
    ScriptingClass* klass = ScriptCore::GetEngineClassByName(className);
    if (klass == nullptr)
        return nullptr;
    // The elements are object references, hence the pointer size, unlike the tree instances, whose
    // records lie in the array itself.
    ScriptingArray* array = scripting_array_new(klass, sizeof(ScriptingObject*), prototypes.size());
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        ScriptingObject* object = scripting_object_new(klass);
        // The overload is chosen by the prototype type, so a new kind of prototype needs its own
        // ToScript and FromScript pair and no change to these templates.
        ToScript(prototypes[i], object, klass);
        scripting_array_set_ref(array, i, object);
    }
    return array;
}

// The whole array converted in order (null: an empty list); false, with "Element %d is null"
// raised, at the first null element, and the list is then not to be used.
template<class Prototype>
bool PrototypesFromScript(ScriptingArray* array, const char* className, std::vector<Prototype>& out)
{
    // Cleared before the early return, so a null array gives an empty list rather than what the
    // caller had in it. A setter given null therefore replaces the database's prototypes with
    // none.
    out.clear();
    ScriptingClass* klass = ScriptCore::GetEngineClassByName(className);
    if (array == nullptr || klass == nullptr)
        return true;
    // Sized once up front with default records, which FromScript then fills in place, so out[i]
    // always belongs to array element i.
    out.resize(scripting_array_length(array));
    for (size_t i = 0; i < out.size(); ++i)
    {
        ScriptingObject* element = scripting_array_get_ref(array, i);
        if (element == nullptr)
        {
            // With three elements and the last one null, "Element 2 is null" is raised and false
            // returned while out already holds two converted records and a default one. The
            // setters convert into a local vector and hand it on only after true, so the database
            // keeps its old prototypes.
            Scripting::RaiseNullException("Element %d is null", int(i));
            return false;
        }
        FromScript(element, klass, out[i]);
    }
    return true;
}

// ---- TerrainData: creation and users ---------------------------------------------------------

void TerrainData_CUSTOM_Internal_Create(ScriptingObject* wrapper)
{
    // The steps depend on their order. The object gets its instance id before it is connected to
    // the script wrapper, since other calls turn wrappers back into ids. AwakeFromLoad runs last,
    // on an object that already has its id, its reset values and its wrapper.
    TerrainData* data = static_cast<TerrainData*>(TerrainData::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(data);
    data->Reset();
    // Comes after Reset, so the grid a new asset starts with is what the heightmap makes of a
    // request for 0, whatever Reset left.
    data->GetHeightmap().SetResolution(0);
    Scripting::ConnectScriptingWrapperToObject(wrapper, data);
    data->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Only self goes through GetReference. The user is taken with GetPtr and handed on with no test
// here, as in AddUser and RemoveUser, so how a missing user is treated is decided by the terrain
// data.
bool TerrainData_CUSTOM_HasUser(ScriptTerrainData self, ScriptGameObject user)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr && data->HasUser(user.GetPtr());
}

void TerrainData_CUSTOM_AddUser(ScriptTerrainData self, ScriptGameObject user)
{
    if (TerrainData* data = self.GetReference())
        data->AddUser(user.GetPtr());
}

void TerrainData_CUSTOM_RemoveUser(ScriptTerrainData self, ScriptGameObject user)
{
    if (TerrainData* data = self.GetReference())
        data->RemoveUser(user.GetPtr());
}

// ---- TerrainData: heightmap ------------------------------------------------------------------

int TerrainData_Get_Custom_PropHeightmapWidth(ScriptTerrainData self)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetHeightmap().GetWidth() : 0;
}

int TerrainData_Get_Custom_PropHeightmapHeight(ScriptTerrainData self)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetHeightmap().GetHeight() : 0;
}

void TerrainData_Set_Custom_PropHeightmapResolution(ScriptTerrainData self, int resolution)
{
    if (TerrainData* data = self.GetReference())
        data->GetHeightmap().SetResolution(resolution);
}

void TerrainData_CUSTOM_INTERNAL_get_heightmapScale(ScriptTerrainData self, Vector3f& out)
{
    // The result is written through the caller's struct. When self does not resolve, out is left
    // as it came in.
    if (const TerrainData* data = self.GetReference())
        out = data->GetHeightmap().GetScale();
}

void TerrainData_CUSTOM_INTERNAL_get_size(ScriptTerrainData self, Vector3f& out)
{
    if (const TerrainData* data = self.GetReference())
        out = data->GetHeightmap().GetSize();
}

void TerrainData_CUSTOM_INTERNAL_set_size(ScriptTerrainData self, const Vector3f& size)
{
    if (TerrainData* data = self.GetReference())
        data->GetHeightmap().SetSize(size);
}

float TerrainData_Get_Custom_PropThickness(ScriptTerrainData self)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetHeightmap().GetThickness() : 0.0f;
}

void TerrainData_Set_Custom_PropThickness(ScriptTerrainData self, float thickness)
{
    if (TerrainData* data = self.GetReference())
        data->GetHeightmap().SetThickness(thickness);
}

float TerrainData_CUSTOM_GetHeight(ScriptTerrainData self, int x, int y)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetHeightmap().GetHeight(x, y) : 0.0f;
}

float TerrainData_CUSTOM_GetInterpolatedHeight(ScriptTerrainData self, float x, float y)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetHeightmap().GetInterpolatedHeight(x, y) : 0.0f;
}

// Bridges a printf-style call to the Impl function, which takes a va_list. It is for exception
// classes named by namespace and class, such as System.OverflowException. va_end has to run in the
// same function as va_start, so nothing may return between them.
void RaiseBaseLibraryException(const char* nameSpace, const char* className, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Scripting::RaiseBaseLibraryExceptionImpl(nameSpace, className, format, arguments);
    va_end(arguments);
}

// An int[height, width] cannot be made with a negative length: the runtime's own overflow.
bool ArrayLengthsValid(int width, int height)
{
    if (width >= 0 && height >= 0)
        return true;
    // The message goes in as an argument of "%s", so its text is not read as a format.
    RaiseBaseLibraryException("System", "OverflowException", "%s", "Arithmetic operation resulted in an overflow.");
    return false;
}

ScriptingArray* TerrainData_CUSTOM_GetHeights(ScriptTerrainData self, int xBase, int yBase, int width, int height)
{
    const TerrainData* data = self.GetReference();
    if (data == nullptr)
        return nullptr;
    const Heightmap& map = data->GetHeightmap();
    // The corners are checked, not the lengths: a negative length whose far side stays on the
    // grid passes here and is the array's to refuse.
    const int64_t xEnd = int64_t(xBase) + width, yEnd = int64_t(yBase) + height;
    // On a 513 wide grid, xBase 10 with width -5 gives xEnd 5 and passes, so the length check
    // below raises the overflow exception. Width -11 gives xEnd -1 and raises the argument
    // exception here. The order of the two checks decides which exception a script sees.
    if (xBase < 0 || yBase < 0 || xEnd < 0 || yEnd < 0 || xEnd > map.GetWidth() || yEnd > map.GetHeight())
    {
        Scripting::RaiseArgumentException("%s", kHeightsOutOfBounds);
        return nullptr;
    }
    if (!ArrayLengthsValid(width, height))
        return nullptr;
    // Rows come first, so the script indexes the result as [y, x]. The casts are sound only after
    // the length check: a negative int converted to uintptr_t would ask for an enormous array.
    ScriptingArray* array = scripting_array_new_2d(FloatClass(), sizeof(float), uintptr_t(height), uintptr_t(width));
    // An empty rectangle returns an empty array without reading the map; there is no element 0 to
    // point at.
    if (array != nullptr && width > 0 && height > 0)
        map.GetHeights(xBase, yBase, width, height, Elements<float>(array));
    return array;
}

// Common body of the immediate and the delayed setter, which differ only in deferLod. Unlike
// GetHeights, it refuses negative lengths with the same argument exception as a rectangle off the
// grid.
void SetHeights(ScriptTerrainData self, int xBase, int yBase, int width, int height, ScriptingArray* heights, bool deferLod)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    Heightmap& map = data->GetHeightmap();
    // The rectangle is tested first, so the product is formed only from lengths known not to be
    // negative. A 3 by 2 rectangle needs at least 6 elements; a longer array is accepted and only
    // its size is checked, not its shape.
    if (!RectangleInside(xBase, yBase, width, height, map.GetWidth(), map.GetHeight())
        || !ArrayHolds(heights, int64_t(width) * height))
    {
        Scripting::RaiseArgumentException("%s", kHeightsOutOfBounds);
        return;
    }
    // An empty rectangle gets this far even with a null array, because zero elements are enough
    // for it. Returning here keeps the null from reaching Elements.
    if (width == 0 || height == 0)
        return;
    map.SetHeights(xBase, yBase, width, height, Elements<float>(heights), deferLod);
    // Trees stand on the terrain, so their positions are recomputed after the heights change. In
    // the delayed case this is skipped along with the LOD work, which keeps a series of small
    // edits cheap; until RecalculateTreePositions is called, the trees keep the positions from
    // before the edit.
    if (!deferLod)
        data->GetTreeDatabase().RecalculateTreePositions();
}

void TerrainData_CUSTOM_Internal_SetHeights(ScriptTerrainData self, int xBase, int yBase, int width, int height,
                                            ScriptingArray* heights)
{
    SetHeights(self, xBase, yBase, width, height, heights, false);
}

void TerrainData_CUSTOM_Internal_SetHeightsDelayLOD(ScriptTerrainData self, int xBase, int yBase, int width, int height,
                                                    ScriptingArray* heights)
{
    SetHeights(self, xBase, yBase, width, height, heights, true);
}

float TerrainData_CUSTOM_GetSteepness(ScriptTerrainData self, float x, float y)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetHeightmap().GetSteepness(x, y) : 0.0f;
}

void TerrainData_CUSTOM_INTERNAL_CALL_GetInterpolatedNormal(ScriptTerrainData self, float x, float y, Vector3f& out)
{
    if (const TerrainData* data = self.GetReference())
        out = data->GetHeightmap().GetInterpolatedNormal(x, y);
}

int TerrainData_CUSTOM_GetAdjustedSize(ScriptTerrainData self, int size)
{
    // The adjustment is a static function of the size alone. self is resolved only so that a null
    // or destroyed object raises as it does in the other instance calls.
    return self.GetReference() != nullptr ? Heightmap::GetAdjustedSize(size) : 0;
}

// ---- TerrainData: details --------------------------------------------------------------------

float TerrainData_Get_Custom_PropWavingGrassStrength(ScriptTerrainData self)
{
    const TerrainData* data = self.GetReference();
    // The cast removes const only to reach the detail database accessor; the field is read and
    // nothing is written. The same holds for the two getters of this kind below.
    return data != nullptr ? const_cast<TerrainData*>(data)->GetDetailDatabase().m_WavingGrassStrength : 0.0f;
}

void TerrainData_Set_Custom_PropWavingGrassStrength(ScriptTerrainData self, float value)
{
    if (TerrainData* data = self.GetReference())
        data->GetDetailDatabase().m_WavingGrassStrength = value;
}

float TerrainData_Get_Custom_PropWavingGrassAmount(ScriptTerrainData self)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? const_cast<TerrainData*>(data)->GetDetailDatabase().m_WavingGrassAmount : 0.0f;
}

void TerrainData_Set_Custom_PropWavingGrassAmount(ScriptTerrainData self, float value)
{
    if (TerrainData* data = self.GetReference())
        data->GetDetailDatabase().m_WavingGrassAmount = value;
}

float TerrainData_Get_Custom_PropWavingGrassSpeed(ScriptTerrainData self)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? const_cast<TerrainData*>(data)->GetDetailDatabase().m_WavingGrassSpeed : 0.0f;
}

void TerrainData_Set_Custom_PropWavingGrassSpeed(ScriptTerrainData self, float value)
{
    if (TerrainData* data = self.GetReference())
        data->GetDetailDatabase().m_WavingGrassSpeed = value;
}

void TerrainData_CUSTOM_INTERNAL_get_wavingGrassTint(ScriptTerrainData self, ColorRGBAf& out)
{
    if (TerrainData* data = self.GetReference())
        out = data->GetDetailDatabase().m_WavingGrassTint;
}

void TerrainData_CUSTOM_INTERNAL_set_wavingGrassTint(ScriptTerrainData self, const ColorRGBAf& tint)
{
    if (TerrainData* data = self.GetReference())
        data->GetDetailDatabase().m_WavingGrassTint = tint;
}

// Registered for detailWidth, detailHeight and detailResolution alike: the detail grid is square,
// and one number answers all three.
int TerrainData_Get_Custom_PropDetailResolution(ScriptTerrainData self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetDetailDatabase().GetResolution() : 0;
}

int TerrainData_Get_Custom_PropDetailResolutionPerPatch(ScriptTerrainData self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetDetailDatabase().GetPatchSamples() : 0;
}

void TerrainData_CUSTOM_SetDetailResolution(ScriptTerrainData self, int resolution, int resolutionPerPatch)
{
    if (TerrainData* data = self.GetReference())
        data->GetDetailDatabase().SetDetailResolution(resolution, resolutionPerPatch);
}

void TerrainData_CUSTOM_ResetDirtyDetails(ScriptTerrainData self)
{
    if (TerrainData* data = self.GetReference())
        data->GetDetailDatabase().ResetDirtyDetails();
}

void TerrainData_CUSTOM_RefreshPrototypes(ScriptTerrainData self)
{
    if (TerrainData* data = self.GetReference())
    {
        // Detail and tree prototypes are held by separate databases, and one script call refreshes
        // both. The splat prototypes are not part of it.
        data->GetDetailDatabase().RefreshPrototypes();
        data->GetTreeDatabase().RefreshPrototypes();
    }
}

ScriptingArray* TerrainData_Get_Custom_PropDetailPrototypes(ScriptTerrainData self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? PrototypesToScript(data->GetDetailDatabase().GetDetailPrototypes(), "DetailPrototype") : nullptr;
}

void TerrainData_Set_Custom_PropDetailPrototypes(ScriptTerrainData self, ScriptingArray* prototypes)
{
    TerrainData* data = self.GetReference();
    std::vector<DetailPrototype> converted;
    // Conversion finishes before the database is touched, so an array with a null element raises
    // and leaves the current prototypes as they were. The tree and splat setters work the same
    // way.
    if (data != nullptr && PrototypesFromScript(prototypes, "DetailPrototype", converted))
        data->GetDetailDatabase().SetDetailPrototypes(converted);
}

ScriptingArray* TerrainData_CUSTOM_GetSupportedLayers(ScriptTerrainData self, int xBase, int yBase, int width, int height)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return nullptr;
    const DetailDatabase& details = data->GetDetailDatabase();
    // Called twice with the same rectangle: with a null destination it only returns how many
    // layers there are, which sizes the array, and the second call writes their indices. The two
    // calls must keep the same arguments, or the second could write past the array.
    const int count = details.GetSupportedLayers(xBase, yBase, width, height, nullptr);
    ScriptingArray* array = scripting_array_new(IntClass(), sizeof(int), uintptr_t(count > 0 ? count : 0));
    // With no layers the script gets an empty array, not null, and the filling call is skipped.
    if (count > 0)
        details.GetSupportedLayers(xBase, yBase, width, height, Elements<int>(array));
    return array;
}

ScriptingArray* TerrainData_CUSTOM_GetDetailLayer(ScriptTerrainData self, int xBase, int yBase, int width, int height, int layer)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return nullptr;
    const DetailDatabase& details = data->GetDetailDatabase();
    if (!ArrayLengthsValid(width, height))
        return nullptr;
    // A new script array is zeroed, and the database visits only cells inside its grid, so the
    // parts of the rectangle that lie outside come back as 0. This is why the base position needs
    // no check here, while the lengths do, since they size the array.
    ScriptingArray* array = scripting_array_new_2d(IntClass(), sizeof(int), uintptr_t(height), uintptr_t(width));
    if (width > 0 && height > 0)
        details.GetLayer(xBase, yBase, width, height, layer, Elements<int>(array));
    return array;
}

void TerrainData_CUSTOM_Internal_SetDetailLayer(ScriptTerrainData self, int xBase, int yBase, int width, int height, int layer,
                                                ScriptingArray* map)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    // The script passes the array's own lengths; the array must hold the rectangle it names.
    if (width < 0 || height < 0 || !ArrayHolds(map, int64_t(width) * height))
    {
        // The sign tests come before the product because two negative lengths multiply to a
        // positive one: -2 by -3 asks for 6 elements, and an array of 6 would pass.
        Scripting::RaiseArgumentException("%s", kInvalidDetailLayerArgument);
        return;
    }
    // An empty rectangle is accepted quietly, even with a null array, and changes nothing.
    if (width > 0 && height > 0)
        details.SetLayer(xBase, yBase, width, height, layer, Elements<int>(map));
}

void TerrainData_CUSTOM_RemoveDetailPrototype(ScriptTerrainData self, int index)
{
    if (TerrainData* data = self.GetReference())
        data->GetDetailDatabase().RemoveDetailPrototype(index);
}

// ---- TerrainData: trees ----------------------------------------------------------------------

ScriptingArray* TerrainData_Get_Custom_PropTreeInstances(ScriptTerrainData self)
{
    TerrainData* data = self.GetReference();
    ScriptingClass* klass = ScriptCore::GetEngineClassByName("TreeInstance");
    if (data == nullptr || klass == nullptr)
        return nullptr;
    const std::vector<TreeInstance>& trees = data->GetTreeDatabase().GetInstances();
    // The elements are the 40-byte records themselves, not references, so one block copy fills the
    // array. The script gets a snapshot: changing its array does not move any tree until the array
    // is assigned back.
    ScriptingArray* array = scripting_array_new(klass, sizeof(TreeInstance), trees.size());
    if (!trees.empty())
        std::memcpy(Elements<TreeInstance>(array), trees.data(), trees.size() * sizeof(TreeInstance));
    return array;
}

void TerrainData_Set_Custom_PropTreeInstances(ScriptTerrainData self, ScriptingArray* trees)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    // Null is refused here, unlike in the prototype setters, where it means an empty list. To
    // remove all trees a script assigns an array of length 0.
    if (trees == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    const size_t count = scripting_array_length(trees);
    // This is the database's own vector, taken by reference: it is resized and overwritten in
    // place, so the old trees are gone as soon as the copy is made.
    std::vector<TreeInstance>& instances = data->GetTreeDatabase().GetInstances();
    instances.resize(count);
    if (count > 0)
        std::memcpy(instances.data(), Elements<TreeInstance>(trees), count * sizeof(TreeInstance));
    // The copy above went past the database's own methods, so it has to be told that its instances
    // changed. This runs for an empty array as well, when all the trees have just been removed.
    data->GetTreeDatabase().UpdateTreeInstances();
}

// Shared by reading and writing one tree. The sign is tested before the cast, since -1 as size_t
// would be a huge number. With 5 trees, 0 to 4 pass and 5 raises; with none, every index raises.
bool TreeIndexInside(const TerrainData& data, int index)
{
    if (index >= 0 && size_t(index) < data.GetTreeDatabase().GetInstances().size())
        return true;
    Scripting::RaiseOutOfRangeException("index");
    return false;
}

void TerrainData_CUSTOM_INTERNAL_CALL_GetTreeInstance(ScriptTerrainData self, int index, TreeInstance& out)
{
    const TerrainData* data = self.GetReference();
    // Copies the record out, so the script's struct stays as it was after a bad index, and later
    // changes to it reach the terrain only through SetTreeInstance.
    if (data != nullptr && TreeIndexInside(*data, index))
        out = data->GetTreeDatabase().GetInstances()[size_t(index)];
}

void TerrainData_CUSTOM_INTERNAL_CALL_SetTreeInstance(ScriptTerrainData self, int index, const TreeInstance& tree)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr || !TreeIndexInside(*data, index))
        return;
    // A reference to the stored record, not a copy, used only for the comparisons before SetTree
    // is called.
    const TreeInstance& stored = data->GetTreeDatabase().GetInstances()[size_t(index)];
    // A single tree may change in its other fields, but not in its prototype or position. Both
    // tests come before SetTree, so a refused call leaves the stored tree unchanged.
    if (tree.index != stored.index)
    {
        Scripting::RaiseArgumentException("Cannot change the tree prototype.");
        return;
    }
    // The comparison is exact, with no tolerance. A script should read the tree, change the other
    // fields and pass the position back as it got it; one recomputed through arithmetic can differ
    // in the last bit and be refused.
    if (tree.position.x != stored.position.x || tree.position.y != stored.position.y || tree.position.z != stored.position.z)
    {
        Scripting::RaiseArgumentException("Cannot change the tree position.");
        return;
    }
    data->GetTreeDatabase().SetTree(index, tree);
}

int TerrainData_Get_Custom_PropTreeInstanceCount(ScriptTerrainData self)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? int(data->GetTreeDatabase().GetInstances().size()) : 0;
}

ScriptingArray* TerrainData_Get_Custom_PropTreePrototypes(ScriptTerrainData self)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr ? PrototypesToScript(data->GetTreeDatabase().GetTreePrototypes(), "TreePrototype") : nullptr;
}

void TerrainData_Set_Custom_PropTreePrototypes(ScriptTerrainData self, ScriptingArray* prototypes)
{
    TerrainData* data = self.GetReference();
    std::vector<TreePrototype> converted;
    if (data != nullptr && PrototypesFromScript(prototypes, "TreePrototype", converted))
        data->GetTreeDatabase().SetTreePrototypes(converted);
}

void TerrainData_CUSTOM_RemoveTreePrototype(ScriptTerrainData self, int index)
{
    if (TerrainData* data = self.GetReference())
        data->GetTreeDatabase().RemoveTreePrototype(index);
}

void TerrainData_CUSTOM_RecalculateTreePositions(ScriptTerrainData self)
{
    if (TerrainData* data = self.GetReference())
        data->GetTreeDatabase().RecalculateTreePositions();
}

bool TerrainData_CUSTOM_NeedUpgradeScaledTreePrototypes(ScriptTerrainData self)
{
    const TerrainData* data = self.GetReference();
    return data != nullptr && data->GetTreeDatabase().NeedUpgradeScaledPrototypes();
}

void TerrainData_CUSTOM_UpgradeScaledTreePrototype(ScriptTerrainData self)
{
    // The upgrade is one switch for the whole tree database, not for a single prototype: from here
    // on the prefabs' own scale is no longer ignored.
    if (TerrainData* data = self.GetReference())
        data->GetTreeDatabase().SetIgnorePrefabScale(false);
}

void TerrainData_CUSTOM_AddTree(ScriptTerrainData self, TreeInstance& tree)
{
    if (TerrainData* data = self.GetReference())
        data->GetTreeDatabase().AddTree(tree);
}

int TerrainData_CUSTOM_INTERNAL_CALL_RemoveTrees(ScriptTerrainData self, const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = self.GetReference();
    // The count returned to the script comes from the database; 0 is also the filler value when
    // self did not resolve.
    return data != nullptr ? data->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex) : 0;
}

// ---- TerrainData: alphamaps ------------------------------------------------------------------

int TerrainData_Get_Custom_PropAlphamapLayers(ScriptTerrainData self)
{
    TerrainData* data = self.GetReference();
    // There is no separate layer count: one alphamap layer exists per splat prototype, so
    // assigning splatPrototypes changes this number and with it the array size the alphamap calls
    // use.
    return data != nullptr ? int(data->GetSplatDatabase().GetSplatPrototypes().size()) : 0;
}

// Answers alphamapWidth and alphamapHeight too, the alphamap being square.
int TerrainData_Get_Custom_PropAlphamapResolution(ScriptTerrainData self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetSplatDatabase().GetAlphamapResolution() : 0;
}

void TerrainData_Set_Custom_PropAlphamapResolution(ScriptTerrainData self, int resolution)
{
    if (TerrainData* data = self.GetReference())
        data->GetSplatDatabase().SetAlphamapResolution(resolution);
}

int TerrainData_Get_Custom_PropBaseMapResolution(ScriptTerrainData self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetSplatDatabase().GetBaseMapResolution() : 0;
}

void TerrainData_Set_Custom_PropBaseMapResolution(ScriptTerrainData self, int resolution)
{
    if (TerrainData* data = self.GetReference())
        data->GetSplatDatabase().SetBaseMapResolution(resolution);
}

ScriptingArray* TerrainData_CUSTOM_GetAlphamaps(ScriptTerrainData self, int x, int y, int width, int height)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return nullptr;
    // Refused before the lengths are converted to unsigned for the allocation. There is no test
    // against the far edge here: a rectangle reaching past the alphamap still gets an array of the
    // size asked for.
    if (x < 0 || y < 0 || width < 0 || height < 0)
    {
        Scripting::RaiseArgumentException("%s", kInvalidAlphamapArgument);
        return nullptr;
    }
    const SplatDatabase& splats = data->GetSplatDatabase();
    const size_t layers = splats.GetSplatPrototypes().size();
    // The layer is the last index, so all the weights of one cell lie side by side. With width 4
    // and 3 layers, cell y 1, x 2 starts at element (1 * 4 + 2) * 3 = 18.
    ScriptingArray* array = scripting_array_new_3d(FloatClass(), sizeof(float), uintptr_t(height), uintptr_t(width), layers);
    // A terrain without splat prototypes gives an array whose last dimension is 0, and the splat
    // database is not asked.
    if (array != nullptr && width > 0 && height > 0 && layers > 0)
        splats.GetAlphamaps(x, y, width, height, Elements<float>(array));
    return array;
}

void TerrainData_CUSTOM_Internal_SetAlphamaps(ScriptTerrainData self, int x, int y, int width, int height, ScriptingArray* map)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    SplatDatabase& splats = data->GetSplatDatabase();
    // The script passes the array's own lengths; the array must hold the rectangle it names.
    const int64_t layers = int64_t(splats.GetSplatPrototypes().size());
    // Every cell needs one weight per layer, so 4 by 4 cells with 3 layers take at least 48
    // elements. The count uses the current number of prototypes: an array made before prototypes
    // were added can be too short now. As with the detail layer, the signs are tested ahead of the
    // product.
    if (width < 0 || height < 0 || !ArrayHolds(map, int64_t(width) * height * layers))
    {
        Scripting::RaiseArgumentException("%s", kInvalidSetAlphamapArgument);
        return;
    }
    if (width > 0 && height > 0 && layers > 0)
        splats.SetAlphamaps(x, y, width, height, Elements<float>(map));
}

void TerrainData_CUSTOM_RecalculateBasemapIfDirty(ScriptTerrainData self)
{
    if (TerrainData* data = self.GetReference())
        data->GetSplatDatabase().RecalculateBasemapIfDirty();
}

// The script's bool arrives as one byte, and any value other than 0 counts as dirty.
void TerrainData_CUSTOM_SetBasemapDirty(ScriptTerrainData self, unsigned char dirty)
{
    if (TerrainData* data = self.GetReference())
        data->GetSplatDatabase().SetBaseMapDirty(dirty != 0);
}

ScriptingObject* TerrainData_CUSTOM_GetAlphamapTexture(ScriptTerrainData self, int index)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return nullptr;
    const SplatDatabase& splats = data->GetSplatDatabase();
    // Valid indices run from 0 to get_alphamapTextureCount - 1. This counts textures, not layers,
    // so the layer count must not be used as the limit.
    if (index < 0 || index >= splats.GetAlphaTextureCount())
    {
        Scripting::RaiseOutOfRangeException("index");
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(splats.GetAlphaTexture(index));
}

int TerrainData_Get_Custom_PropAlphamapTextureCount(ScriptTerrainData self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetSplatDatabase().GetAlphaTextureCount() : 0;
}

ScriptingArray* TerrainData_Get_Custom_PropSplatPrototypes(ScriptTerrainData self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? PrototypesToScript(data->GetSplatDatabase().GetSplatPrototypes(), "SplatPrototype") : nullptr;
}

void TerrainData_Set_Custom_PropSplatPrototypes(ScriptTerrainData self, ScriptingArray* prototypes)
{
    TerrainData* data = self.GetReference();
    std::vector<SplatPrototype> converted;
    if (data != nullptr && PrototypesFromScript(prototypes, "SplatPrototype", converted))
        data->GetSplatDatabase().SetSplatPrototypes(converted);
}

// ---- TerrainCollider -------------------------------------------------------------------------

ScriptingObject* TerrainCollider_Get_Custom_PropTerrainData(ScriptTerrainCollider self)
{
    const TerrainCollider* collider = self.GetReference();
    return collider != nullptr ? Scripting::ScriptingWrapperFor(collider->GetTerrainData()) : nullptr;
}

void TerrainCollider_Set_Custom_PropTerrainData(ScriptTerrainCollider self, ScriptingObject* data)
{
    // The collider receives an id rather than a pointer. A null argument becomes id 0 and raises
    // nothing; only a null or destroyed collider does.
    if (TerrainCollider* collider = self.GetReference())
        collider->SetTerrainData(PPtr<TerrainData>(InstanceIDOf(data)));
}

// ---- registration ----------------------------------------------------------------------------

struct TerrainInternalCall
{
    const char* name;
    const void* function;
};

// Only the namespace is added here, since the table serves two script classes; each row spells out
// its class before the double colon. The name has to be a literal for the two strings to join.
#define DERUD_TERRAIN_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

// Several names may share a body: the heightmap's width answers for its resolution, and one body
// each serves the detail and the alphamap width, height and resolution. Look for other rows before
// changing what a shared body returns.
const TerrainInternalCall kTerrainInternalCalls[] = {
    DERUD_TERRAIN_ICALL("TerrainData::Internal_Create", TerrainData_CUSTOM_Internal_Create),
    DERUD_TERRAIN_ICALL("TerrainData::HasUser", TerrainData_CUSTOM_HasUser),
    DERUD_TERRAIN_ICALL("TerrainData::AddUser", TerrainData_CUSTOM_AddUser),
    DERUD_TERRAIN_ICALL("TerrainData::RemoveUser", TerrainData_CUSTOM_RemoveUser),
    DERUD_TERRAIN_ICALL("TerrainData::get_heightmapWidth", TerrainData_Get_Custom_PropHeightmapWidth),
    DERUD_TERRAIN_ICALL("TerrainData::get_heightmapHeight", TerrainData_Get_Custom_PropHeightmapHeight),
    DERUD_TERRAIN_ICALL("TerrainData::get_heightmapResolution", TerrainData_Get_Custom_PropHeightmapWidth),
    DERUD_TERRAIN_ICALL("TerrainData::set_heightmapResolution", TerrainData_Set_Custom_PropHeightmapResolution),
    DERUD_TERRAIN_ICALL("TerrainData::INTERNAL_get_heightmapScale", TerrainData_CUSTOM_INTERNAL_get_heightmapScale),
    DERUD_TERRAIN_ICALL("TerrainData::INTERNAL_get_size", TerrainData_CUSTOM_INTERNAL_get_size),
    DERUD_TERRAIN_ICALL("TerrainData::INTERNAL_set_size", TerrainData_CUSTOM_INTERNAL_set_size),
    DERUD_TERRAIN_ICALL("TerrainData::get_thickness", TerrainData_Get_Custom_PropThickness),
    DERUD_TERRAIN_ICALL("TerrainData::set_thickness", TerrainData_Set_Custom_PropThickness),
    DERUD_TERRAIN_ICALL("TerrainData::GetHeight", TerrainData_CUSTOM_GetHeight),
    DERUD_TERRAIN_ICALL("TerrainData::GetInterpolatedHeight", TerrainData_CUSTOM_GetInterpolatedHeight),
    DERUD_TERRAIN_ICALL("TerrainData::GetHeights", TerrainData_CUSTOM_GetHeights),
    DERUD_TERRAIN_ICALL("TerrainData::Internal_SetHeights", TerrainData_CUSTOM_Internal_SetHeights),
    DERUD_TERRAIN_ICALL("TerrainData::Internal_SetHeightsDelayLOD", TerrainData_CUSTOM_Internal_SetHeightsDelayLOD),
    DERUD_TERRAIN_ICALL("TerrainData::GetSteepness", TerrainData_CUSTOM_GetSteepness),
    DERUD_TERRAIN_ICALL("TerrainData::INTERNAL_CALL_GetInterpolatedNormal", TerrainData_CUSTOM_INTERNAL_CALL_GetInterpolatedNormal),
    DERUD_TERRAIN_ICALL("TerrainData::GetAdjustedSize", TerrainData_CUSTOM_GetAdjustedSize),
    DERUD_TERRAIN_ICALL("TerrainData::get_wavingGrassStrength", TerrainData_Get_Custom_PropWavingGrassStrength),
    DERUD_TERRAIN_ICALL("TerrainData::set_wavingGrassStrength", TerrainData_Set_Custom_PropWavingGrassStrength),
    DERUD_TERRAIN_ICALL("TerrainData::get_wavingGrassAmount", TerrainData_Get_Custom_PropWavingGrassAmount),
    DERUD_TERRAIN_ICALL("TerrainData::set_wavingGrassAmount", TerrainData_Set_Custom_PropWavingGrassAmount),
    DERUD_TERRAIN_ICALL("TerrainData::get_wavingGrassSpeed", TerrainData_Get_Custom_PropWavingGrassSpeed),
    DERUD_TERRAIN_ICALL("TerrainData::set_wavingGrassSpeed", TerrainData_Set_Custom_PropWavingGrassSpeed),
    DERUD_TERRAIN_ICALL("TerrainData::INTERNAL_get_wavingGrassTint", TerrainData_CUSTOM_INTERNAL_get_wavingGrassTint),
    DERUD_TERRAIN_ICALL("TerrainData::INTERNAL_set_wavingGrassTint", TerrainData_CUSTOM_INTERNAL_set_wavingGrassTint),
    DERUD_TERRAIN_ICALL("TerrainData::get_detailWidth", TerrainData_Get_Custom_PropDetailResolution),
    DERUD_TERRAIN_ICALL("TerrainData::get_detailHeight", TerrainData_Get_Custom_PropDetailResolution),
    DERUD_TERRAIN_ICALL("TerrainData::get_detailResolution", TerrainData_Get_Custom_PropDetailResolution),
    DERUD_TERRAIN_ICALL("TerrainData::get_detailResolutionPerPatch", TerrainData_Get_Custom_PropDetailResolutionPerPatch),
    DERUD_TERRAIN_ICALL("TerrainData::SetDetailResolution", TerrainData_CUSTOM_SetDetailResolution),
    DERUD_TERRAIN_ICALL("TerrainData::ResetDirtyDetails", TerrainData_CUSTOM_ResetDirtyDetails),
    DERUD_TERRAIN_ICALL("TerrainData::RefreshPrototypes", TerrainData_CUSTOM_RefreshPrototypes),
    DERUD_TERRAIN_ICALL("TerrainData::get_detailPrototypes", TerrainData_Get_Custom_PropDetailPrototypes),
    DERUD_TERRAIN_ICALL("TerrainData::set_detailPrototypes", TerrainData_Set_Custom_PropDetailPrototypes),
    DERUD_TERRAIN_ICALL("TerrainData::GetSupportedLayers", TerrainData_CUSTOM_GetSupportedLayers),
    DERUD_TERRAIN_ICALL("TerrainData::GetDetailLayer", TerrainData_CUSTOM_GetDetailLayer),
    DERUD_TERRAIN_ICALL("TerrainData::Internal_SetDetailLayer", TerrainData_CUSTOM_Internal_SetDetailLayer),
    DERUD_TERRAIN_ICALL("TerrainData::RemoveDetailPrototype", TerrainData_CUSTOM_RemoveDetailPrototype),
    DERUD_TERRAIN_ICALL("TerrainData::get_treeInstances", TerrainData_Get_Custom_PropTreeInstances),
    DERUD_TERRAIN_ICALL("TerrainData::set_treeInstances", TerrainData_Set_Custom_PropTreeInstances),
    DERUD_TERRAIN_ICALL("TerrainData::INTERNAL_CALL_GetTreeInstance", TerrainData_CUSTOM_INTERNAL_CALL_GetTreeInstance),
    DERUD_TERRAIN_ICALL("TerrainData::INTERNAL_CALL_SetTreeInstance", TerrainData_CUSTOM_INTERNAL_CALL_SetTreeInstance),
    DERUD_TERRAIN_ICALL("TerrainData::get_treeInstanceCount", TerrainData_Get_Custom_PropTreeInstanceCount),
    DERUD_TERRAIN_ICALL("TerrainData::get_treePrototypes", TerrainData_Get_Custom_PropTreePrototypes),
    DERUD_TERRAIN_ICALL("TerrainData::set_treePrototypes", TerrainData_Set_Custom_PropTreePrototypes),
    DERUD_TERRAIN_ICALL("TerrainData::RemoveTreePrototype", TerrainData_CUSTOM_RemoveTreePrototype),
    DERUD_TERRAIN_ICALL("TerrainData::RecalculateTreePositions", TerrainData_CUSTOM_RecalculateTreePositions),
    DERUD_TERRAIN_ICALL("TerrainData::NeedUpgradeScaledTreePrototypes", TerrainData_CUSTOM_NeedUpgradeScaledTreePrototypes),
    DERUD_TERRAIN_ICALL("TerrainData::UpgradeScaledTreePrototype", TerrainData_CUSTOM_UpgradeScaledTreePrototype),
    DERUD_TERRAIN_ICALL("TerrainData::AddTree", TerrainData_CUSTOM_AddTree),
    DERUD_TERRAIN_ICALL("TerrainData::INTERNAL_CALL_RemoveTrees", TerrainData_CUSTOM_INTERNAL_CALL_RemoveTrees),
    DERUD_TERRAIN_ICALL("TerrainData::get_alphamapLayers", TerrainData_Get_Custom_PropAlphamapLayers),
    DERUD_TERRAIN_ICALL("TerrainData::GetAlphamaps", TerrainData_CUSTOM_GetAlphamaps),
    DERUD_TERRAIN_ICALL("TerrainData::get_alphamapResolution", TerrainData_Get_Custom_PropAlphamapResolution),
    DERUD_TERRAIN_ICALL("TerrainData::set_alphamapResolution", TerrainData_Set_Custom_PropAlphamapResolution),
    DERUD_TERRAIN_ICALL("TerrainData::get_alphamapWidth", TerrainData_Get_Custom_PropAlphamapResolution),
    DERUD_TERRAIN_ICALL("TerrainData::get_alphamapHeight", TerrainData_Get_Custom_PropAlphamapResolution),
    DERUD_TERRAIN_ICALL("TerrainData::get_baseMapResolution", TerrainData_Get_Custom_PropBaseMapResolution),
    DERUD_TERRAIN_ICALL("TerrainData::set_baseMapResolution", TerrainData_Set_Custom_PropBaseMapResolution),
    DERUD_TERRAIN_ICALL("TerrainData::Internal_SetAlphamaps", TerrainData_CUSTOM_Internal_SetAlphamaps),
    DERUD_TERRAIN_ICALL("TerrainData::RecalculateBasemapIfDirty", TerrainData_CUSTOM_RecalculateBasemapIfDirty),
    DERUD_TERRAIN_ICALL("TerrainData::SetBasemapDirty", TerrainData_CUSTOM_SetBasemapDirty),
    DERUD_TERRAIN_ICALL("TerrainData::GetAlphamapTexture", TerrainData_CUSTOM_GetAlphamapTexture),
    DERUD_TERRAIN_ICALL("TerrainData::get_alphamapTextureCount", TerrainData_Get_Custom_PropAlphamapTextureCount),
    DERUD_TERRAIN_ICALL("TerrainData::get_splatPrototypes", TerrainData_Get_Custom_PropSplatPrototypes),
    DERUD_TERRAIN_ICALL("TerrainData::set_splatPrototypes", TerrainData_Set_Custom_PropSplatPrototypes),
    DERUD_TERRAIN_ICALL("TerrainCollider::get_terrainData", TerrainCollider_Get_Custom_PropTerrainData),
    DERUD_TERRAIN_ICALL("TerrainCollider::set_terrainData", TerrainCollider_Set_Custom_PropTerrainData),
};

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterTerrainBindings()
{
    for (const TerrainInternalCall& call : kTerrainInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Stands last because initialisation within one source file follows the order of definition: the
// table above is complete before the registration function can be called through this object.
InternalCallRegistration sTerrainBindingsRegistration(&RegisterTerrainBindings);
} // namespace
