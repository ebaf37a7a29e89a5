// Native bodies of the script class CanvasRenderer over the native renderer, and the vertex
// stream conversions between lists of UIVertex and lists of its components. A null or destroyed
// renderer raises NullReferenceException and changes nothing. Main thread.
//
// Lists are read through their backing array ("_items"), count ("_size") and version
// ("_version"), found by name. Every list is checked before any is written, so a bad argument
// leaves all of them as they were.
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
// Most functions here resolve the script renderer, then forward one value, material, texture or
// mesh to it or read one back. The rest convert vertex data: a list of whole vertices is split
// into one list per component, or rebuilt from component lists and indices. Those conversions
// first open every list into a ScriptList, then build the result in native vectors, and only then
// write it back. Scripts reach all of this through the name table registered at the end.
typedef ReadOnlyScriptingObjectOfType<UI::CanvasRenderer> ScriptRenderer;

// Vertices are copied as raw bytes, so both layouts must agree. The six fields used below fill it
// without padding: position 12, normal 12, color 4, uv0 8, uv1 8 and tangent 16 make 60.
static_assert(sizeof(UI::CanvasVertex) == 60, "UIVertex is 60 bytes on both sides");
// Colors and rects cross the boundary as pointers to script memory and are read in place as the
// native types.
static_assert(sizeof(ColorRGBAf) == 16 && sizeof(Rectf) == 16, "Color and Rect are four floats");

// One script List<T> as the native side sees it.
struct ScriptList
{
    ScriptingObject* list = nullptr;
    ScriptingField* items = nullptr;
    ScriptingField* size = nullptr;
    ScriptingField* version = nullptr;
    // Null when the list has no backing array yet; capacity and count are then 0.
    ScriptingArray* array = nullptr;
    size_t count = 0;      // the list's count, clamped to its array
    size_t capacity = 0;   // the array's length
    size_t elementSize = 0;

    // There is no bounds check here, so callers keep `i` below `count`. Bytes are returned so that
    // callers copy values out with memcpy instead of casting to a typed pointer.
    const uint8_t* Element(size_t i) const
    {
        return static_cast<const uint8_t*>(scripting_array_element_ptr(array, i, (int)elementSize));
    }
};

// False with ArgumentException (or ArgumentNullException) unless `object` is a List<T> of
// elements of `elementSize` bytes.
bool OpenList(ScriptingObject* object, size_t elementSize, const char* name, ScriptList& out)
{
    if (object == nullptr)
    {
        Scripting::RaiseArgumentNullException(name);
        return false;
    }
    ScriptingClass* klass = scripting_object_get_class(object);
    out.list = object;
    out.items = Scripting::BackingArrayFieldForListOfT(klass);
    out.size = Scripting::SizeFieldForListOfT(klass);
    out.version = Scripting::VersionFieldForListOfT(klass);
    // The three fields are looked up by name, so a class lacking one of them is turned away before
    // anything is read through a null field.
    if (out.items == nullptr || out.size == nullptr || out.version == nullptr)
    {
        Scripting::RaiseArgumentException("%s is not a list", name);
        return false;
    }
    out.array = scripting_cast_object_to_array(scripting_object_get_ref_field(object, out.items));
    out.capacity = out.array != nullptr ? scripting_array_length(out.array) : 0;
    out.elementSize = elementSize;
    // Only the element size is compared, not the element type: any 12-byte struct passes where
    // Vector3f is asked for. A list without an array skips this test.
    if (out.array != nullptr && scripting_array_element_size(scripting_object_get_class((ScriptingObject*)out.array)) != (int)elementSize)
    {
        Scripting::RaiseArgumentException("%s holds elements of another size", name);
        return false;
    }
    int count = 0;
    scripting_field_get_value(object, out.size, &count);
    // The clamp keeps later reads inside the array whatever the count field says: a count of 5
    // over an array of 4 gives 4, and -1 gives 0.
    out.count = count < 0 ? 0 : std::min((size_t)count, out.capacity);
    return true;
}

// Replaces the list's content with `count` elements of `bytes`: a longer array when needed
// (stored through the write barrier), the count, and one more version.
void WriteList(ScriptList& list, const void* bytes, size_t count)
{
    // Growth is to exactly `count`, with no spare room, and old elements are not carried over
    // because all of them are replaced. With capacity 4, writing 6 makes an array of 6, while
    // writing 3 reuses the array and leaves its fourth slot as it was.
    if (list.capacity < count)
    {
        // The element class comes from the list itself, so the new array has the type the script's
        // List<T> expects in its field.
        ScriptingClass* elementClass = Scripting::ElementClassForListOfT(scripting_object_get_class(list.list));
        list.array = scripting_array_new(elementClass, (int)list.elementSize, count);
        scripting_object_set_ref_field(list.list, list.items, (ScriptingObject*)list.array);
        list.capacity = count;
    }
    // With nothing to write, the array may be null and so may the vector's data pointer; skipping
    // the copy avoids touching either.
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(list.array, 0, (int)list.elementSize), bytes, count * list.elementSize);
    // The setter takes the address of the value, so the count is first narrowed to the int that
    // the field holds.
    int size = (int)count;
    scripting_field_set_value(list.list, list.size, &size);
    // List<T> enumerators compare this number, so a script that is looping over the list gets an
    // exception on its next step instead of silently reading mixed content.
    int version = 0;
    scripting_field_get_value(list.list, list.version, &version);
    ++version;
    scripting_field_set_value(list.list, list.version, &version);
    // Keeps the native view in step with the script list after the write.
    list.count = count;
}

// Pulls one component out of each vertex into a native vector. `offset` is the component's place
// inside a vertex, so for vertex 2 the read starts 2 * 60 + offset bytes into the array. T must be
// plain data, since it is filled by memcpy.
template<class T>
std::vector<T> Gather(const ScriptList& vertices, size_t offset)
{
    std::vector<T> out(vertices.count);
    for (size_t i = 0; i < vertices.count; ++i)
        std::memcpy(&out[i], vertices.Element(i) + offset, sizeof(T));
    return out;
}

// sizeof(T) must equal the element size the list was opened with, because WriteList computes its
// byte count from the list and not from T. An empty vector sets the list's count to 0.
template<class T>
void Write(ScriptList& list, const std::vector<T>& values)
{
    WriteList(list, values.data(), values.size());
}
}

void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptRenderer self, const ColorRGBAf* color)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->SetColor(*color);
}

// The result goes out through the pointer; when the lookup fails, the caller's color is left
// untouched.
void CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(ScriptRenderer self, ColorRGBAf* color)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        *color = renderer->GetColor();
}

// Alpha is not a separate value here: it is the fourth component of the renderer's color, so
// SetColor changes it too.
float CanvasRenderer_CUSTOM_GetAlpha(ScriptRenderer self)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetColor().a : 0.0f;
}

// Reads the whole color, replaces alpha and writes it back, so red, green and blue survive: (1,
// 0.5, 0, 1) with alpha 0.25 becomes (1, 0.5, 0, 0.25). The value is not clamped here.
void CanvasRenderer_CUSTOM_SetAlpha(ScriptRenderer self, float alpha)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
    {
        ColorRGBAf color = renderer->GetColor();
        color.a = alpha;
        renderer->SetColor(color);
    }
}

bool CanvasRenderer_Get_Custom_PropIsMask(ScriptRenderer self)
{
    // The lookup is made only for its exception on a null or destroyed renderer; the answer is
    // false for a live one too.
    self.GetReference();
    return false;
}

// The value is dropped, so setting true and reading back still gives false. As in the getter, the
// lookup serves only to raise the exception.
void CanvasRenderer_Set_Custom_PropIsMask(ScriptRenderer self, unsigned char)
{
    self.GetReference();
}

void CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping(ScriptRenderer self, const Rectf* rect)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->EnableRectClipping(*rect);
}

void CanvasRenderer_CUSTOM_DisableRectClipping(ScriptRenderer self)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->DisableRectClipping();
}

bool CanvasRenderer_Get_Custom_PropHasRectClipping(ScriptRenderer self)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr && renderer->GetClippingEnabled();
}

bool CanvasRenderer_Get_Custom_PropHasPopInstruction(ScriptRenderer self)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr && renderer->GetHasPopInstruction();
}

// The script bool comes in as one byte, and any non-zero value counts as true.
void CanvasRenderer_Set_Custom_PropHasPopInstruction(ScriptRenderer self, unsigned char value)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->SetHasPopInstruction(value != 0);
}

int CanvasRenderer_Get_Custom_PropMaterialCount(ScriptRenderer self)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetMaterialCount() : 0;
}

// The count goes on as given; a negative or very large one is for the renderer to handle.
void CanvasRenderer_Set_Custom_PropMaterialCount(ScriptRenderer self, int count)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->SetMaterialCount(count);
}

int CanvasRenderer_Get_Custom_PropPopMaterialCount(ScriptRenderer self)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetPopMaterialCount() : 0;
}

void CanvasRenderer_Set_Custom_PropPopMaterialCount(ScriptRenderer self, int count)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->SetPopMaterialCount(count);
}

// The renderer is resolved first, so the material is not looked at when that fails. The material's
// pointer is handed over without a null check here, and the index without a range check.
void CanvasRenderer_CUSTOM_SetMaterial(ScriptRenderer self, ReadOnlyScriptingObjectOfType<Derud::Material> material, int index)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->SetMaterial(material.GetPtr(), index);
}

// Scripts can't hold a native pointer, so the material is returned as its script wrapper.
ScriptingObject* CanvasRenderer_CUSTOM_GetMaterial(ScriptRenderer self, int index)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? Scripting::ScriptingWrapperFor(renderer->GetMaterial(index)) : nullptr;
}

// Pop materials have their own count and their own index range, separate from the calls for
// ordinary materials.
void CanvasRenderer_CUSTOM_SetPopMaterial(ScriptRenderer self, ReadOnlyScriptingObjectOfType<Derud::Material> material, int index)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->SetPopMaterial(material.GetPtr(), index);
}

ScriptingObject* CanvasRenderer_CUSTOM_GetPopMaterial(ScriptRenderer self, int index)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? Scripting::ScriptingWrapperFor(renderer->GetPopMaterial(index)) : nullptr;
}

void CanvasRenderer_CUSTOM_SetTexture(ScriptRenderer self, ReadOnlyScriptingObjectOfType<Texture> texture)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->SetTexture(texture.GetPtr());
}

// As with the texture, the mesh pointer is passed on as it comes, with no null check at this
// level.
void CanvasRenderer_CUSTOM_SetMesh(ScriptRenderer self, ReadOnlyScriptingObjectOfType<Mesh> mesh)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->SetMesh(mesh.GetPtr());
}

void CanvasRenderer_CUSTOM_Clear(ScriptRenderer self)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->Clear();
}

bool CanvasRenderer_Get_Custom_PropCull(ScriptRenderer self)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr && renderer->GetShouldCull();
}

void CanvasRenderer_Set_Custom_PropCull(ScriptRenderer self, unsigned char value)
{
    if (UI::CanvasRenderer* renderer = self.GetReference())
        renderer->SetShouldCull(value != 0);
}

// The filler after a failed lookup is -1 here and in the absolute depth, unlike the 0 used for the
// counts.
int CanvasRenderer_Get_Custom_PropRelativeDepth(ScriptRenderer self)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetRelativeDepth() : -1;
}

int CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptRenderer self)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetAbsoluteDepth() : -1;
}

bool CanvasRenderer_Get_Custom_PropHasMoved(ScriptRenderer self)
{
    UI::CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr && renderer->HasMoved();
}

// Turns one list of vertices into six parallel lists, so entry k of each output belongs to vertex
// k. Every output ends with exactly as many entries as `verts` and loses what it held before: four
// vertices give six lists of four.
void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(ScriptingObject* verts, ScriptingObject* positions, ScriptingObject* colors,
                                                        ScriptingObject* uv0s, ScriptingObject* uv1s, ScriptingObject* normals,
                                                        ScriptingObject* tangents)
{
    ScriptList v, p, c, u0, u1, n, t;
    // The chain stops at the first list that fails, so a single exception is raised. All seven
    // must open before the first write below.
    if (!OpenList(verts, sizeof(UI::CanvasVertex), "verts", v) || !OpenList(positions, sizeof(Vector3f), "positions", p) ||
        !OpenList(colors, sizeof(ColorRGBA32), "colors", c) || !OpenList(uv0s, sizeof(Vector2f), "uv0S", u0) ||
        !OpenList(uv1s, sizeof(Vector2f), "uv1S", u1) || !OpenList(normals, sizeof(Vector3f), "normals", n) ||
        !OpenList(tangents, sizeof(Vector4f), "tangents", t))
        return;
    // Each component is gathered into its own vector before its list is touched. If a script
    // passes one list for both uv0s and uv1s, the later write wins and it ends up holding uv1.
    Write(p, Gather<Vector3f>(v, offsetof(UI::CanvasVertex, position)));
    Write(c, Gather<ColorRGBA32>(v, offsetof(UI::CanvasVertex, color)));
    Write(u0, Gather<Vector2f>(v, offsetof(UI::CanvasVertex, uv0)));
    Write(u1, Gather<Vector2f>(v, offsetof(UI::CanvasVertex, uv1)));
    Write(n, Gather<Vector3f>(v, offsetof(UI::CanvasVertex, normal)));
    Write(t, Gather<Vector4f>(v, offsetof(UI::CanvasVertex, tangent)));
}

// Produces the index list that goes with a split vertex list. Vertices are not compared or merged,
// so the indices simply count up: three vertices give 0, 1, 2.
void CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal(ScriptingObject* verts, ScriptingObject* indices)
{
    ScriptList v, i;
    // Only the count of `verts` is used, yet its element size is still checked, so a list of some
    // other struct is refused.
    if (!OpenList(verts, sizeof(UI::CanvasVertex), "verts", v) || !OpenList(indices, sizeof(int32_t), "indicies", i))
        return;
    std::vector<int32_t> values(v.count);
    for (size_t k = 0; k < v.count; ++k)
        values[k] = (int32_t)k;
    Write(i, values);
}

// The reverse of the split: builds one vertex per index, taking all six components at that index.
// Indices 0, 1, 2, 2, 3, 0 over four entries give six vertices, the third and fourth identical.
// Component entries that no index names are left out.
void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(ScriptingObject* verts, ScriptingObject* positions, ScriptingObject* colors,
                                                        ScriptingObject* uv0s, ScriptingObject* uv1s, ScriptingObject* normals,
                                                        ScriptingObject* tangents, ScriptingObject* indices)
{
    ScriptList v, p, c, u0, u1, n, t, i;
    // `verts` is the output here, but it is opened with the inputs so that a bad one is refused
    // before any work is done.
    if (!OpenList(verts, sizeof(UI::CanvasVertex), "verts", v) || !OpenList(positions, sizeof(Vector3f), "positions", p) ||
        !OpenList(colors, sizeof(ColorRGBA32), "colors", c) || !OpenList(uv0s, sizeof(Vector2f), "uv0S", u0) ||
        !OpenList(uv1s, sizeof(Vector2f), "uv1S", u1) || !OpenList(normals, sizeof(Vector3f), "normals", n) ||
        !OpenList(tangents, sizeof(Vector4f), "tangents", t) || !OpenList(indices, sizeof(int32_t), "indicies", i))
        return;
    // Every index is checked against every component list first: a script-given index outside
    // one of them must not read past its array.
    const ScriptList* components[6] = {&p, &c, &u0, &u1, &n, &t};
    // Must stay in the same order as `components`, because one loop counter picks both the list to
    // test and the name to report.
    const char* names[6] = {"positions", "colors", "uv0S", "uv1S", "normals", "tangents"};
    // Vertices are built here and not in the script list, so an error at a later index discards
    // the partial result and leaves `verts` unchanged.
    std::vector<UI::CanvasVertex> out(i.count);
    for (size_t k = 0; k < i.count; ++k)
    {
        int32_t index;
        std::memcpy(&index, i.Element(k), sizeof(index));
        for (int list = 0; list < 6; ++list)
        {
            // The shortest component list sets the limit: index 4 is refused when uv1S has 4
            // entries, even if positions has 6. The negative test comes before the cast to an
            // unsigned type.
            if (index < 0 || (size_t)index >= components[list]->count)
            {
                Scripting::RaiseArgumentException("CreateUIVertexStream: index %d at position %d is outside %s (%d entries)", index,
                                                  (int)k, names[list], (int)components[list]->count);
                return;
            }
        }
        UI::CanvasVertex& vertex = out[k];
        // The index has passed all six lists by now, and OpenList has matched each list's element
        // size to the type copied here.
        std::memcpy(&vertex.position, p.Element(index), sizeof(Vector3f));
        std::memcpy(&vertex.normal, n.Element(index), sizeof(Vector3f));
        std::memcpy(&vertex.color, c.Element(index), sizeof(ColorRGBA32));
        std::memcpy(&vertex.uv0, u0.Element(index), sizeof(Vector2f));
        std::memcpy(&vertex.uv1, u1.Element(index), sizeof(Vector2f));
        std::memcpy(&vertex.tangent, t.Element(index), sizeof(Vector4f));
    }
    // The count of `verts` becomes the number of indices, so an empty index list empties it.
    Write(v, out);
}

namespace
{
void RegisterCanvasRendererBindings()
{
    // Pairs a script name with an untyped function address, so functions of different signatures
    // fit in one table.
    struct Entry
    {
        const char* name;
        const void* function;
    };
// Adjacent string literals are joined by the compiler, so "GetAlpha" becomes
// "VuzerAroved.CanvasRenderer::GetAlpha".
#define DERUD_CALL(member, function) {"VuzerAroved.CanvasRenderer::" member, (const void*)&function}
    const Entry entries[] = {
        DERUD_CALL("INTERNAL_CALL_SetColor", CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor),
        DERUD_CALL("INTERNAL_CALL_GetColor", CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor),
        DERUD_CALL("GetAlpha", CanvasRenderer_CUSTOM_GetAlpha),
        DERUD_CALL("SetAlpha", CanvasRenderer_CUSTOM_SetAlpha),
        DERUD_CALL("get_isMask", CanvasRenderer_Get_Custom_PropIsMask),
        DERUD_CALL("set_isMask", CanvasRenderer_Set_Custom_PropIsMask),
        DERUD_CALL("INTERNAL_CALL_EnableRectClipping", CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping),
        DERUD_CALL("DisableRectClipping", CanvasRenderer_CUSTOM_DisableRectClipping),
        DERUD_CALL("get_hasRectClipping", CanvasRenderer_Get_Custom_PropHasRectClipping),
        DERUD_CALL("get_hasPopInstruction", CanvasRenderer_Get_Custom_PropHasPopInstruction),
        DERUD_CALL("set_hasPopInstruction", CanvasRenderer_Set_Custom_PropHasPopInstruction),
        DERUD_CALL("get_materialCount", CanvasRenderer_Get_Custom_PropMaterialCount),
        DERUD_CALL("set_materialCount", CanvasRenderer_Set_Custom_PropMaterialCount),
        DERUD_CALL("SetMaterial", CanvasRenderer_CUSTOM_SetMaterial),
        DERUD_CALL("GetMaterial", CanvasRenderer_CUSTOM_GetMaterial),
        DERUD_CALL("get_popMaterialCount", CanvasRenderer_Get_Custom_PropPopMaterialCount),
        DERUD_CALL("set_popMaterialCount", CanvasRenderer_Set_Custom_PropPopMaterialCount),
        DERUD_CALL("SetPopMaterial", CanvasRenderer_CUSTOM_SetPopMaterial),
        DERUD_CALL("GetPopMaterial", CanvasRenderer_CUSTOM_GetPopMaterial),
        DERUD_CALL("SetTexture", CanvasRenderer_CUSTOM_SetTexture),
        DERUD_CALL("SetMesh", CanvasRenderer_CUSTOM_SetMesh),
        DERUD_CALL("Clear", CanvasRenderer_CUSTOM_Clear),
        DERUD_CALL("get_cull", CanvasRenderer_Get_Custom_PropCull),
        DERUD_CALL("set_cull", CanvasRenderer_Set_Custom_PropCull),
        DERUD_CALL("get_relativeDepth", CanvasRenderer_Get_Custom_PropRelativeDepth),
        DERUD_CALL("get_absoluteDepth", CanvasRenderer_Get_Custom_PropAbsoluteDepth),
        DERUD_CALL("get_hasMoved", CanvasRenderer_Get_Custom_PropHasMoved),
        DERUD_CALL("SplitUIVertexStreamsInternal", CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal),
        DERUD_CALL("SplitIndiciesStreamsInternal", CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal),
        DERUD_CALL("CreateUIVertexStreamInternal", CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal),
    };
#undef DERUD_CALL
    // The table is local to this function, but the names in it are string literals, which live as
    // long as the program.
    for (const Entry& entry : entries)
        scripting_add_internal_call(entry.name, entry.function);
}

// Constructed during static initialisation and given the function that fills in the bindings.
InternalCallRegistration sCanvasRendererBindingsRegistration(&RegisterCanvasRendererBindings);
}
