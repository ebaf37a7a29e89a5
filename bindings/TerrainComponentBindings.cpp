// Native bodies of the terrain component's internal calls ("VuzerAroved.Terrain::") over the
// engine's Terrain (Runtime/Terrain), and the tree component's ("VuzerAroved.Tree::"). Every
// instance member resolves its component first: a null or destroyed one raises
// NullReferenceException with an empty message and nothing else happens.
// The settings are stored as given; the terrain's own setters clamp or refuse where they do.
// Main thread.

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/Tree.h"
#include "bindings/ReflectionProbeBindings.h"

namespace
{
// Script calls enter here as free functions, reach the native component through a typed handle,
// and pass values on to the engine object or back to script. The handle offers two routes:
// GetReference for the component a call acts on, and GetPtr for arguments that may be absent.
// Simple settings go through the Get and Set helpers, while object references cross as wrappers
// going out and as instance IDs coming in. A name-to-function table at the end ties each body to
// its script name, and a static object hands over the function that registers the table.
typedef ReadOnlyScriptingObjectOfType<Terrain> ScriptTerrain;
typedef ReadOnlyScriptingObjectOfType<TerrainData> ScriptTerrainData;
// The ReadOnly in the template's name does not make the component const: GetReference yields a
// plain Tree pointer here, and the setters change the object through it.
typedef ReadOnlyScriptingObjectOfType<Tree> ScriptTree;

// Turns a script object into the ID that a PPtr is built from. A null wrapper becomes ID 0 without
// being dereferenced, so script can assign null to clear a reference.
int InstanceIDOf(ScriptingObject* wrapper)
{
    return wrapper != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(wrapper) : 0;
}

// Runs read on the live component and returns its result as T. T is named by the caller because it
// cannot be deduced from the arguments; Read is deduced from the lambda.
template<class T, class Read>
T Get(ScriptTerrain& self, Read read)
{
    Terrain* terrain = self.GetReference();
    // The function still has to return something when the component is missing, so it gives T(): 0
    // for int, 0.0f for float, false for bool. That value accompanies the exception and is not a
    // real setting.
    return terrain != nullptr ? read(*terrain) : T();
}

// The counterpart of Get for calls with no result. It also serves for plain actions such as Flush,
// since all it does is run the callable if the component is alive.
template<class Write>
void Set(ScriptTerrain& self, Write write)
{
    if (Terrain* terrain = self.GetReference())
        write(*terrain);
}
}

// The settings the next culling pass reads, stored unchanged.
#define DERUD_TERRAIN_FIELD(Name, Type, field)                                           \
    Type Terrain_Get_Custom_Prop##Name(ScriptTerrain self)                               \
    {                                                                                    \
        return Get<Type>(self, [](Terrain& t) { return (Type)t.field; });                \
    }                                                                                    \
    void Terrain_Set_Custom_Prop##Name(ScriptTerrain self, Type value)                   \
    {                                                                                    \
        Set(self, [value](Terrain& t) { t.field = value; });                             \
    }
// Bools arrive as a byte (non-zero is true).
#define DERUD_TERRAIN_FLAG(Name, field)                                                  \
    bool Terrain_Get_Custom_Prop##Name(ScriptTerrain self)                               \
    {                                                                                    \
        return Get<bool>(self, [](Terrain& t) { return t.field; });                      \
    }                                                                                    \
    void Terrain_Set_Custom_Prop##Name(ScriptTerrain self, std::uint8_t value)           \
    {                                                                                    \
        Set(self, [value](Terrain& t) { t.field = value != 0; });                        \
    }

// Each line expands to a getter and setter pair, here Terrain_Get_Custom_PropTreeDistance and
// Terrain_Set_Custom_PropTreeDistance. The first argument must match the second argument of the
// property's row in kTerrainCalls, because both macros paste it into the same function name. The
// field may be named differently, as with BasemapDistance and m_SplatMapDistance. These setters do
// no range check, so a distance of -5 is stored as -5. The flag variant compares with zero, so a
// byte of 2 is stored as true.
DERUD_TERRAIN_FIELD(TreeDistance, float, m_TreeDistance)
DERUD_TERRAIN_FIELD(TreeBillboardDistance, float, m_TreeBillboardDistance)
DERUD_TERRAIN_FIELD(TreeCrossFadeLength, float, m_TreeCrossFadeLength)
DERUD_TERRAIN_FIELD(TreeMaximumFullLODCount, int, m_TreeMaximumFullLODCount)
DERUD_TERRAIN_FIELD(DetailObjectDistance, float, m_DetailObjectDistance)
DERUD_TERRAIN_FIELD(HeightmapPixelError, float, m_HeightmapPixelError)
DERUD_TERRAIN_FIELD(HeightmapMaximumLOD, int, m_HeightmapMaximumLOD)
DERUD_TERRAIN_FIELD(BasemapDistance, float, m_SplatMapDistance)
DERUD_TERRAIN_FIELD(ReflectionProbeUsage, int, m_ReflectionProbeUsage)
DERUD_TERRAIN_FLAG(CastShadows, m_CastShadows)
DERUD_TERRAIN_FLAG(DrawHeightmap, m_DrawHeightmap)
DERUD_TERRAIN_FLAG(DrawTreesAndFoliage, m_DrawTreesAndFoliage)

#undef DERUD_TERRAIN_FIELD
#undef DERUD_TERRAIN_FLAG

int Terrain_Get_Custom_PropEditorRenderFlags(ScriptTerrain self)
{
    // From here on most settings use the terrain's own accessors instead of its fields, so any
    // work those setters do is kept. Moving one of them to the field macro would bypass it.
    return Get<int>(self, [](Terrain& t) { return t.GetRenderFlags(); });
}

void Terrain_Set_Custom_PropEditorRenderFlags(ScriptTerrain self, int flags)
{
    Set(self, [flags](Terrain& t) { t.SetRenderFlags(flags); });
}

bool Terrain_Get_Custom_PropCollectDetailPatches(ScriptTerrain self)
{
    return Get<bool>(self, [](Terrain& t) { return t.GetCollectDetailPatches(); });
}

void Terrain_Set_Custom_PropCollectDetailPatches(ScriptTerrain self, std::uint8_t value)
{
    // The byte is normalised before the call, so the terrain receives a real bool for any non-zero
    // value.
    Set(self, [value](Terrain& t) { t.SetCollectDetailPatches(value != 0); });
}

ScriptingObject* Terrain_Get_Custom_PropTerrainData(ScriptTerrain self)
{
    // The terrain holds its data as a reference that has to be resolved to an object before a
    // wrapper can be obtained for it.
    Terrain* terrain = self.GetReference();
    return terrain != nullptr ? Scripting::ScriptingWrapperFor(terrain->GetTerrainData().Resolve()) : nullptr;
}

void Terrain_Set_Custom_PropTerrainData(ScriptTerrain self, ScriptingObject* data)
{
    // The reference is built from the ID alone, and the data object is not resolved in this
    // function. Null from script arrives as ID 0.
    if (Terrain* terrain = self.GetReference())
        terrain->SetTerrainData(PPtr<TerrainData>(InstanceIDOf(data)));
}

float Terrain_Get_Custom_PropDetailObjectDensity(ScriptTerrain self)
{
    return Get<float>(self, [](Terrain& t) { return t.GetDetailObjectDensity(); });
}

void Terrain_Set_Custom_PropDetailObjectDensity(ScriptTerrain self, float density)
{
    Set(self, [density](Terrain& t) { t.SetDetailObjectDensity(density); });
}

// Lightmap type 0 is the baked lightmap, 1 the realtime one.
int Terrain_Get_Custom_PropLightmapIndex(ScriptTerrain self)
{
    // The argument picks the lightmap type, so this property and realtimeLightmapIndex share one
    // accessor and differ only in the 0 or 1 passed.
    return Get<int>(self, [](Terrain& t) { return (int)t.GetLightmapIndex(0); });
}

void Terrain_Set_Custom_PropLightmapIndex(ScriptTerrain self, int index)
{
    // The index comes first and the type second. Both are integers, so swapping them would still
    // compile: for index 3 the call is SetLightmapIndex(3, 0), while the swapped form would set
    // index 0 on type 3.
    Set(self, [index](Terrain& t) { t.SetLightmapIndex(index, 0); });
}

int Terrain_Get_Custom_PropRealtimeLightmapIndex(ScriptTerrain self)
{
    return Get<int>(self, [](Terrain& t) { return (int)t.GetLightmapIndex(1); });
}

void Terrain_Set_Custom_PropRealtimeLightmapIndex(ScriptTerrain self, int index)
{
    Set(self, [index](Terrain& t) { t.SetLightmapIndex(index, 1); });
}

// Structs cross by address in both directions. When the component is missing, *value is left as
// the caller had it.
void Terrain_CUSTOM_INTERNAL_get_lightmapScaleOffset(ScriptTerrain self, Vector4f* value)
{
    if (Terrain* terrain = self.GetReference())
        *value = terrain->m_LightmapTilingOffset;
}

void Terrain_CUSTOM_INTERNAL_set_lightmapScaleOffset(ScriptTerrain self, const Vector4f* value)
{
    // Reading takes the field directly, but writing goes through SetLightmapST, whose last
    // argument selects the baked entry.
    if (Terrain* terrain = self.GetReference())
        terrain->SetLightmapST(*value, 0);
}

void Terrain_CUSTOM_INTERNAL_get_realtimeLightmapScaleOffset(ScriptTerrain self, Vector4f* value)
{
    // The realtime scale and offset live in a field of their own, so the getter must read this one
    // to match the setter's type 1.
    if (Terrain* terrain = self.GetReference())
        *value = terrain->m_LightmapTilingOffsetDynamic;
}

void Terrain_CUSTOM_INTERNAL_set_realtimeLightmapScaleOffset(ScriptTerrain self, const Vector4f* value)
{
    if (Terrain* terrain = self.GetReference())
        terrain->SetLightmapST(*value, 1);
}

void Terrain_CUSTOM_GetClosestReflectionProbesInternal(ScriptTerrain self, ScriptingObject* list)
{
    Terrain* terrain = self.GetReference();
    if (terrain == nullptr)
        return;
    // The search uses the terrain's world-space bounds and the usage value that the
    // reflectionProbeUsage property stores. Results go into the caller's list, which stays
    // untouched if the terrain could not be resolved.
    FillClosestReflectionProbes(list, terrain->GetWorldAABB(), nullptr, terrain->m_ReflectionProbeUsage);
}

int Terrain_Get_Custom_PropMaterialType(ScriptTerrain self)
{
    return Get<int>(self, [](Terrain& t) { return t.GetMaterialType(); });
}

void Terrain_Set_Custom_PropMaterialType(ScriptTerrain self, int type)
{
    Set(self, [type](Terrain& t) { t.SetMaterialType(type); });
}

ScriptingObject* Terrain_Get_Custom_PropMaterialTemplate(ScriptTerrain self)
{
    Terrain* terrain = self.GetReference();
    return terrain != nullptr ? Scripting::ScriptingWrapperFor(terrain->GetMaterialTemplate().Resolve()) : nullptr;
}

void Terrain_Set_Custom_PropMaterialTemplate(ScriptTerrain self, ScriptingObject* material)
{
    // As with the terrain data, only an ID-based reference is handed over, and a null material
    // becomes ID 0.
    if (Terrain* terrain = self.GetReference())
        terrain->SetMaterialTemplate(PPtr<Derud::Material>(InstanceIDOf(material)));
}

void Terrain_CUSTOM_INTERNAL_get_legacySpecular(ScriptTerrain self, ColorRGBAf* value)
{
    if (Terrain* terrain = self.GetReference())
    {
        // The colour is held as four bytes, so each channel is scaled back to the 0 to 1 range:
        // 255 gives 1.0 and 128 gives about 0.502. The divisor must stay a float, since integer
        // division would turn every channel below 255 into 0.
        const ColorRGBA32 c = terrain->GetLegacySpecular();
        *value = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

void Terrain_CUSTOM_INTERNAL_set_legacySpecular(ScriptTerrain self, const ColorRGBAf* value)
{
    // Converting to bytes loses precision. A channel of 0.5 would need 127.5, which no byte can
    // hold, so script reads back a slightly different value.
    if (Terrain* terrain = self.GetReference())
        terrain->SetLegacySpecular(ColorRGBA32(*value));
}

float Terrain_Get_Custom_PropLegacyShininess(ScriptTerrain self)
{
    return Get<float>(self, [](Terrain& t) { return t.GetLegacyShininess(); });
}

void Terrain_Set_Custom_PropLegacyShininess(ScriptTerrain self, float shininess)
{
    Set(self, [shininess](Terrain& t) { t.SetLegacyShininess(shininess); });
}

float Terrain_CUSTOM_INTERNAL_CALL_SampleHeight(ScriptTerrain self, const Vector3f* position)
{
    Terrain* terrain = self.GetReference();
    // The 0.0f returned for a missing terrain comes with the exception and must not be taken for a
    // sampled height.
    return terrain != nullptr ? terrain->SampleHeight(*position) : 0.0f;
}

void Terrain_CUSTOM_ApplyDelayedHeightmapModification(ScriptTerrain self)
{
    Set(self, [](Terrain& t) { t.ApplyDelayedHeightmapModification(); });
}

// The instance is read straight from the caller's memory, so the script-side struct must have the
// same layout as TreeInstance.
void Terrain_CUSTOM_INTERNAL_CALL_AddTreeInstance(ScriptTerrain self, const TreeInstance* instance)
{
    if (Terrain* terrain = self.GetReference())
        terrain->AddTreeInstance(*instance);
}

// Neighbours may be null (unlinked) or destroyed (also unlinked); only `this` must be alive.
void Terrain_CUSTOM_SetNeighbors(ScriptTerrain self, ScriptTerrain left, ScriptTerrain top, ScriptTerrain right,
                                 ScriptTerrain bottom)
{
    // GetPtr is used for the neighbours because GetReference would raise for an edge terrain that
    // has nothing on one side. All four share a type, so the order left, top, right, bottom is not
    // checked by the compiler.
    if (Terrain* terrain = self.GetReference())
        terrain->SetNeighbors(left.GetPtr(), top.GetPtr(), right.GetPtr(), bottom.GetPtr());
}

void Terrain_CUSTOM_INTERNAL_CALL_GetPosition(ScriptTerrain self, Vector3f* position)
{
    if (Terrain* terrain = self.GetReference())
        *position = terrain->GetPosition();
}

void Terrain_CUSTOM_Flush(ScriptTerrain self)
{
    Set(self, [](Terrain& t) { t.Flush(); });
}

// The position is two-dimensional, unlike the one SampleHeight takes. Radius and prototype index
// are passed on without any check here.
void Terrain_CUSTOM_INTERNAL_CALL_RemoveTrees(ScriptTerrain self, const Vector2f* position, float radius, int prototypeIndex)
{
    if (Terrain* terrain = self.GetReference())
        terrain->RemoveTrees(*position, radius, prototypeIndex);
}

// Static property, so there is no component to resolve. Without a manager it returns null and
// raises nothing.
ScriptingObject* Terrain_Get_Custom_PropActiveTerrain()
{
    ITerrainManager* manager = GetITerrainManager();
    return manager != nullptr ? Scripting::ScriptingWrapperFor(manager->GetActiveTerrain()) : nullptr;
}

ScriptingArray* Terrain_Get_Custom_PropActiveTerrains()
{
    TerrainManager* manager = GetTerrainManager();
    // The array is sized from this count and filled in a second pass over the same collection, so
    // the collection must not change in between; a terrain added midway would push the index past
    // the end.
    const size_t count = manager != nullptr ? manager->GetActiveTerrains().size() : 0;
    // The element class is Terrain, which makes the result a typed array on the script side.
    ScriptingClass* klass = GetScriptingManager().ClassIDToScriptingClass(Terrain::GetClassIDStatic());
    // Elements are object references, hence the pointer size. With no manager the count is 0, and
    // script gets an empty array instead of null.
    ScriptingArray* array = scripting_array_new(klass, sizeof(ScriptingObject*), count);
    if (manager != nullptr)
    {
        int i = 0;
        for (Terrain* terrain : manager->GetActiveTerrains())
            Scripting::SetScriptingArrayObjectElementImpl(array, i++, Scripting::ScriptingWrapperFor(terrain));
    }
    return array;
}

ScriptingObject* Terrain_CUSTOM_CreateTerrainGameObject(ScriptTerrainData data)
{
    ITerrainManager* manager = GetITerrainManager();
    if (manager == nullptr)
        return nullptr;
    // The data argument is fetched with GetPtr, so a null one raises nothing here and reaches the
    // manager as a null pointer.
    return Scripting::ScriptingWrapperFor(manager->CreateTerrainGameObject(data.GetPtr()));
}

// ---- Tree ------------------------------------------------------------------------------------

ScriptingObject* Tree_Get_Custom_PropData(ScriptTree self)
{
    const Tree* tree = self.GetReference();
    // GetTreeData's result goes directly to the wrapper lookup, with no Resolve step as for the
    // terrain's references.
    return tree != nullptr ? Scripting::ScriptingWrapperFor(tree->GetTreeData()) : nullptr;
}

void Tree_Set_Custom_PropData(ScriptTree self, ScriptingObject* data)
{
    // SetTreeData takes the resolved object, so the lookup happens at assignment. The reference is
    // typed as plain Object, which means this binding does not check what kind of object script
    // passed.
    if (Tree* tree = self.GetReference())
        tree->SetTreeData(PPtr<Object>(InstanceIDOf(data)).Resolve());
}

bool Tree_Get_Custom_PropHasSpeedTreeWind(ScriptTree self)
{
    const Tree* tree = self.GetReference();
    return tree != nullptr && tree->HasSpeedTreeWind();
}

namespace
{
// One row of the registration table. The function's type is erased to a plain pointer, so the
// compiler cannot compare its signature with the script declaration; parameters and return type
// have to be kept in step by hand.
struct TerrainCall
{
    const char* name;
    const void* function;
};

// Makes the get_ and set_ rows of one property. Two spellings are needed because the preprocessor
// cannot change case: "treeDistance" is joined to the script name as a string, while TreeDistance
// is pasted into the function name. Both functions must exist, so a read-only property needs a row
// written out in full.
#define DERUD_TERRAIN_PROPERTY(name, Name) \
    {"VuzerAroved.Terrain::get_" name, (const void*)&Terrain_Get_Custom_Prop##Name}, \
    {"VuzerAroved.Terrain::set_" name, (const void*)&Terrain_Set_Custom_Prop##Name}
// For properties whose struct value crosses by address. One spelling is enough, because the script
// name and the function name both contain it unchanged: legacySpecular gives
// INTERNAL_get_legacySpecular on both sides.
#define DERUD_TERRAIN_VALUE(name) \
    {"VuzerAroved.Terrain::INTERNAL_get_" #name, (const void*)&Terrain_CUSTOM_INTERNAL_get_##name}, \
    {"VuzerAroved.Terrain::INTERNAL_set_" #name, (const void*)&Terrain_CUSTOM_INTERNAL_set_##name}
// The name is used once as text and once as a function suffix, so Flush maps
// "VuzerAroved.Terrain::Flush" to Terrain_CUSTOM_Flush.
#define DERUD_TERRAIN_METHOD(name) {"VuzerAroved.Terrain::" #name, (const void*)&Terrain_CUSTOM_##name}

// A new binding needs a row here as well as a body, or it is never registered. Renaming a body
// without its row fails to compile, but a misspelt string does not. The active-terrain and tree
// rows are written out because they have no setter or carry a different class prefix.
const TerrainCall kTerrainCalls[] = {
    DERUD_TERRAIN_PROPERTY("editorRenderFlags", EditorRenderFlags),
    DERUD_TERRAIN_PROPERTY("terrainData", TerrainData),
    DERUD_TERRAIN_PROPERTY("treeDistance", TreeDistance),
    DERUD_TERRAIN_PROPERTY("treeBillboardDistance", TreeBillboardDistance),
    DERUD_TERRAIN_PROPERTY("treeCrossFadeLength", TreeCrossFadeLength),
    DERUD_TERRAIN_PROPERTY("treeMaximumFullLODCount", TreeMaximumFullLODCount),
    DERUD_TERRAIN_PROPERTY("detailObjectDistance", DetailObjectDistance),
    DERUD_TERRAIN_PROPERTY("detailObjectDensity", DetailObjectDensity),
    DERUD_TERRAIN_PROPERTY("collectDetailPatches", CollectDetailPatches),
    DERUD_TERRAIN_PROPERTY("heightmapPixelError", HeightmapPixelError),
    DERUD_TERRAIN_PROPERTY("heightmapMaximumLOD", HeightmapMaximumLOD),
    DERUD_TERRAIN_PROPERTY("basemapDistance", BasemapDistance),
    DERUD_TERRAIN_PROPERTY("lightmapIndex", LightmapIndex),
    DERUD_TERRAIN_PROPERTY("realtimeLightmapIndex", RealtimeLightmapIndex),
    DERUD_TERRAIN_VALUE(lightmapScaleOffset),
    DERUD_TERRAIN_VALUE(realtimeLightmapScaleOffset),
    DERUD_TERRAIN_PROPERTY("castShadows", CastShadows),
    DERUD_TERRAIN_PROPERTY("reflectionProbeUsage", ReflectionProbeUsage),
    DERUD_TERRAIN_PROPERTY("materialType", MaterialType),
    DERUD_TERRAIN_PROPERTY("materialTemplate", MaterialTemplate),
    DERUD_TERRAIN_VALUE(legacySpecular),
    DERUD_TERRAIN_PROPERTY("legacyShininess", LegacyShininess),
    DERUD_TERRAIN_PROPERTY("drawHeightmap", DrawHeightmap),
    DERUD_TERRAIN_PROPERTY("drawTreesAndFoliage", DrawTreesAndFoliage),
    DERUD_TERRAIN_METHOD(GetClosestReflectionProbesInternal),
    DERUD_TERRAIN_METHOD(INTERNAL_CALL_SampleHeight),
    DERUD_TERRAIN_METHOD(ApplyDelayedHeightmapModification),
    DERUD_TERRAIN_METHOD(INTERNAL_CALL_AddTreeInstance),
    DERUD_TERRAIN_METHOD(SetNeighbors),
    DERUD_TERRAIN_METHOD(INTERNAL_CALL_GetPosition),
    DERUD_TERRAIN_METHOD(Flush),
    DERUD_TERRAIN_METHOD(INTERNAL_CALL_RemoveTrees),
    {"VuzerAroved.Terrain::get_activeTerrain", (const void*)&Terrain_Get_Custom_PropActiveTerrain},
    {"VuzerAroved.Terrain::get_activeTerrains", (const void*)&Terrain_Get_Custom_PropActiveTerrains},
    DERUD_TERRAIN_METHOD(CreateTerrainGameObject),
    {"VuzerAroved.Tree::get_data", (const void*)&Tree_Get_Custom_PropData},
    {"VuzerAroved.Tree::set_data", (const void*)&Tree_Set_Custom_PropData},
    {"VuzerAroved.Tree::get_hasSpeedTreeWind", (const void*)&Tree_Get_Custom_PropHasSpeedTreeWind},
};

#undef DERUD_TERRAIN_PROPERTY
#undef DERUD_TERRAIN_VALUE
#undef DERUD_TERRAIN_METHOD

void RegisterTerrainComponentBindings()
{
    for (const TerrainCall& call : kTerrainCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed during static initialisation, which is how the registration function is handed over.
// Nothing else here refers to that function, so removing this object would leave the whole table
// unregistered.
InternalCallRegistration sTerrainComponentBindingsRegistration(&RegisterTerrainComponentBindings);
}
