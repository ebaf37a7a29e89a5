// Native bodies of the script classes Mesh, MeshFilter and CombineInstance over the engine's
// Mesh. Arrays are read and written in place; the list forms read the list's backing array and
// count by field name, checked against the array (a count the array does not hold is refused
// with ArgumentException, nothing read). Main thread.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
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
#include "bindings/MeshBindings.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<Mesh> ScriptMesh;

// What script code may set as positions: the engine's own limit is 16-bit indices, the script
// API's the 65000 its message names.
constexpr size_t kMaxScriptVertices = 65000;

const char* const kUvChannelNames[4] = {"uv", "uv2", "uv3", "uv4"};

// The access check: false after logging "Not allowed to <what> on mesh '<name>'".
bool CanAccess(const Mesh& mesh, const char* what)
{
    if (mesh.CanAccessFromScript())
        return true;
    // Logs against the mesh and raises nothing, so the script goes on running and the caller has
    // to return a harmless result. The text is put together from `what`, which must therefore read
    // as a verb phrase: "access vertices" gives "Not allowed to access vertices on mesh 'Cube'".
    ErrorStringObject(Format("Not allowed to %s on mesh '%s'", what, mesh.GetName()), mesh.GetInstanceID());
    return false;
}

// T supplies the element size and elementClass the script type. The two must describe the same
// layout, because callers copy T values into the array as raw bytes. A count of 0 asks for an
// empty array, not for null.
template<class T>
ScriptingArray* NewArray(ScriptingClass* elementClass, size_t count)
{
    return scripting_array_new(elementClass, sizeof(T), count);
}

// Gives null for a null or an empty array, so that the address of element 0 is not asked for where
// there is no element 0. The cast to T is unchecked here; setters that take arrays from script
// compare the element size with ElementSizeIs first.
template<class T>
T* ArrayData(ScriptingArray* array)
{
    return array != nullptr && scripting_array_length(array) > 0 ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T)))
                                                                  : nullptr;
}

// Null counts as length 0. Together with ArrayData this makes a null array from script look like
// an empty one to the setters.
size_t ArrayLength(ScriptingArray* array)
{
    return array != nullptr ? size_t(scripting_array_length(array)) : 0;
}

// Copies the index bits unchanged from unsigned to signed 32-bit elements. The copy is skipped for
// an empty vector, where both pointers may be null.
ScriptingArray* NewIntArray(const std::vector<uint32_t>& values)
{
    ScriptingArray* array = NewArray<int32_t>(GetMonoManager().GetCommonClasses().int32, values.size());
    if (!values.empty())
        std::memcpy(ArrayData<int32_t>(array), values.data(), values.size() * sizeof(int32_t));
    return array;
}

// An array's elements as T, or false with ArgumentException when its element size is not T's
// (a Vector3 list handed where Vector4s are read would be read past its end).
bool ElementSizeIs(ScriptingArray* array, size_t size, const char* what)
{
    // Null passes because there is nothing to read from it: ArrayData then gives null and
    // ArrayLength gives 0. Callers for which null is an error test for it themselves, as
    // CombineMeshes does.
    if (array == nullptr)
        return true;
    const int actual = scripting_array_element_size(scripting_object_get_class((ScriptingObject*)array));
    // Compares sizes and not classes, so different element types of equal size are accepted alike.
    if (actual == int(size))
        return true;
    Scripting::RaiseArgumentException("%s: the array's elements are %d bytes, %d were expected", what, actual, int(size));
    return false;
}

// Channel 0, 1 or 7 copied out of the strided vertex buffer.
template<class T>
ScriptingArray* ChannelArray(const Mesh& mesh, int channel, ScriptingClass* elementClass)
{
    const VertexData& data = mesh.GetVertexData();
    // A mesh without this channel gives an empty array, so script can tell "no normals" by the
    // length and need not test for null.
    if (!data.HasChannel(channel) || data.GetChannel(channel).dimension == 0)
        return NewArray<T>(elementClass, 0);
    // The iterator steps by the stream's stride, which is larger than T when several channels
    // share a stream. With position and normal interleaved the stride is 24 bytes, and the loop
    // below picks 12 bytes out of each 24; with positions alone it is 12, and one block copy does.
    StrideIterator<T> it = data.MakeStrideIterator<T>(channel);
    const size_t count = it.IsNull() ? 0 : mesh.GetVertexCount();
    ScriptingArray* array = NewArray<T>(elementClass, count);
    T* out = ArrayData<T>(array);
    if (count > 0 && it.stride == sizeof(T))
        std::memcpy(out, it.pointer, count * sizeof(T));  // the channel alone in its stream: one block
    else
        for (size_t i = 0; i < count; ++i)
            out[i] = it[i];
    return array;
}
}

// ---- lists ----------------------------------------------------------------------------------

bool ReadScriptList(ScriptingObject* list, size_t elementSize, const char* what, ScriptListContents& out)
{
    // Reset first, so that after a failure, or for a null list, the caller does not see contents
    // left from an earlier use. A null list is reported as success.
    out = ScriptListContents();
    if (list == nullptr)
        return true;
    ScriptingClass* klass = scripting_object_get_class(list);
    ScriptingField* itemsField = Scripting::BackingArrayFieldForListOfT(klass);
    ScriptingField* sizeField = Scripting::SizeFieldForListOfT(klass);
    // The two fields are looked up on the object's own class. A class that lacks either is not a
    // list, and reading on without the field would have no meaning.
    if (itemsField == nullptr || sizeField == nullptr)
    {
        Scripting::RaiseArgumentException("%s: the argument is not a list", what);
        return false;
    }
    ScriptingArray* items = scripting_cast_object_to_array(scripting_object_get_ref_field(list, itemsField));
    int count = 0;
    scripting_field_get_value(list, sizeField, &count);
    if (!ElementSizeIs(items, elementSize, what))
        return false;
    // A list's array is usually longer than its count: with room for 8 and a count of 5, five
    // elements are used; a count of 9 is refused. This also covers a list without an array, whose
    // length counts as 0, so that a count of 0 is the one accepted there.
    if (count < 0 || size_t(count) > ArrayLength(items))
    {
        Scripting::RaiseArgumentException("%s: the list's count %d is more than its array holds (%d)", what, count,
                                          int(ArrayLength(items)));
        return false;
    }
    // Filled in after the last check, so a false return leaves out in its reset state. The data
    // pointer leads into the list's own array, not to a copy, and is meant for use right away,
    // before script can change the list.
    out.array = items;
    out.count = size_t(count);
    out.data = count > 0 ? scripting_array_element_ptr(items, 0, int(elementSize)) : nullptr;
    return true;
}

namespace
{
// The list forms: the list's elements, or nothing done (an exception is pending).
template<class T, class Set>
void SetFromList(ScriptMesh self, ScriptingObject* list, const char* access, const char* what, Set set)
{
    // The mesh and its access are checked before the list is looked at, so an unreadable mesh is
    // logged even when the list is bad too. T fixes both the element size demanded of the list and
    // the pointer type given to set.
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CanAccess(*mesh, access))
        return;
    ScriptListContents contents;
    if (!ReadScriptList(list, sizeof(T), what, contents))
        return;
    set(*mesh, static_cast<const T*>(contents.data), contents.count);
}

// Array counterpart of SetFromList: the whole array is used, since an array has no separate count.
// A null array passes the size check and reaches set as a null pointer with count 0, the same as
// an empty one.
template<class T, class Set>
void SetFromArray(ScriptMesh self, ScriptingArray* array, const char* access, const char* what, Set set)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CanAccess(*mesh, access))
        return;
    if (!ElementSizeIs(array, sizeof(T), what))
        return;
    set(*mesh, ArrayData<T>(array), ArrayLength(array));
}

void SetPositions(Mesh& mesh, const Vector3f* data, size_t count)
{
    // The limit is checked ahead of the mesh call, so too long an array changes nothing: 65000
    // positions are accepted, 65001 are refused as a whole and logged. Both the array and the list
    // form end here and so share the limit.
    if (count > kMaxScriptVertices)
    {
        ErrorStringObject(kMeshVerticesTooLargeMessage, mesh.GetInstanceID());
        return;
    }
    mesh.SetVertices(data, count);
}

// A plain function with the signature that SetFromArray and SetFromList expect for their last
// argument. The count is passed on as it is; how it must relate to the vertex count is left to the
// mesh.
void SetNormals(Mesh& mesh, const Vector3f* data, size_t count)
{
    mesh.SetNormals(data, count);
}

void SetTangents(Mesh& mesh, const Vector4f* data, size_t count)
{
    mesh.SetTangents(data, count);
}

void SetColors(Mesh& mesh, const ColorRGBAf* data, size_t count)
{
    mesh.SetColors(data, count);
}

// Has its own name although it makes the same call as SetColors: the element type picks the mesh's
// overload, and two distinct names let the callers pass a function address without a cast.
void SetColors32(Mesh& mesh, const ColorRGBA32* data, size_t count)
{
    mesh.SetColors(data, count);
}

// The dimension of UV elements: 2, 3 or 4 floats; anything else is ignored.
bool IsUvDimension(int dimension)
{
    return dimension >= 2 && dimension <= 4;
}
}

// ---- creation and state ---------------------------------------------------------------------

void Mesh_CUSTOM_Internal_Create(ScriptingObject* wrapper)
{
    // Script has already made the wrapper, and this gives it its native mesh. Keep the order: the
    // mesh gets its instance ID and its reset state before the wrapper is connected to it, and it
    // is awakened last, when it is complete and reachable from script.
    Mesh* mesh = static_cast<Mesh*>(Mesh::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(mesh);
    mesh->Reset();
    Scripting::ConnectScriptingWrapperToObject(wrapper, mesh);
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// The flag arrives as one byte, and any value other than 0 counts as true. Readability is not
// asked for, so a mesh closed to script access can still be cleared.
void Mesh_CUSTOM_Clear(ScriptMesh self, unsigned char keepVertexLayout)
{
    if (Mesh* mesh = self.GetReference())
        mesh->Clear(keepVertexLayout != 0);
}

// Asks the mesh directly and not through CanAccess, so a script that merely wants to know does not
// cause a log entry. The table below registers it under two names, get_isReadable and
// get_canAccess.
bool Mesh_Get_Custom_PropIsReadable(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    return mesh != nullptr && mesh->CanAccessFromScript();
}

// Needs no readable mesh, as no vertex data is handed out; 0 stands in when there is no mesh.
int Mesh_Get_Custom_PropVertexCount(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    return mesh != nullptr ? int(mesh->GetVertexCount()) : 0;
}

int Mesh_Get_Custom_PropSubMeshCount(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    return mesh != nullptr ? int(mesh->GetSubMeshCount()) : 0;
}

void Mesh_Set_Custom_PropSubMeshCount(ScriptMesh self, int count)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return;
    // Must come before the cast to unsigned, which would turn -1 into 4294967295 submeshes. A
    // count of 0 is passed on.
    if (count < 0)
    {
        ErrorStringObject("subMeshCount can't be set to negative value", mesh->GetInstanceID());
        return;
    }
    mesh->SetSubMeshCount(uint32_t(count), true);
}

void Mesh_CUSTOM_INTERNAL_get_bounds(ScriptMesh self, AABB* bounds)
{
    // Bounds travel through the pointer because they are a value type. Without a mesh the caller's
    // box is left as it was.
    if (Mesh* mesh = self.GetReference())
        *bounds = mesh->GetBounds();
}

void Mesh_CUSTOM_INTERNAL_set_bounds(ScriptMesh self, const AABB* bounds)
{
    if (Mesh* mesh = self.GetReference())
        mesh->SetBounds(*bounds);
}

void Mesh_CUSTOM_RecalculateBounds(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    // The null test has to stand first, since CanAccess takes a reference. The phrase names the
    // call, so the log entry tells script authors which method was refused.
    if (mesh != nullptr && CanAccess(*mesh, "call RecalculateBounds()"))
        mesh->RecalculateBounds();
}

void Mesh_CUSTOM_RecalculateNormals(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    if (mesh != nullptr && CanAccess(*mesh, "call RecalculateNormals()"))
        mesh->RecalculateNormals();
}

// Leaves the mesh as it is: the handle is resolved and the result is not used.
void Mesh_CUSTOM_Optimize(ScriptMesh self)
{
    self.GetReference();
}

void Mesh_CUSTOM_MarkDynamic(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    // Asks CanAccessFromScript directly, so on an unreadable mesh the call is skipped without a
    // log entry, unlike the Recalculate methods above. UploadMeshData does the same.
    if (mesh != nullptr && mesh->CanAccessFromScript())
        mesh->MarkDynamic();
}

void Mesh_CUSTOM_UploadMeshData(ScriptMesh self, unsigned char markNoLongerReadable)
{
    Mesh* mesh = self.GetReference();
    if (mesh != nullptr && mesh->CanAccessFromScript())
        mesh->UploadMeshData(markNoLongerReadable != 0);
}

// ---- vertex channels ------------------------------------------------------------------------

ScriptingArray* Mesh_Get_Custom_PropVertices(ScriptMesh self)
{
    // The property getters for vertex data follow one pattern: null when there is no mesh, an
    // empty array after logging when access is refused, otherwise a new array. The array is a
    // copy, so changing its elements in script has no effect on the mesh until the array is
    // assigned back.
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    ScriptingClass* vector3 = GetCoreScriptingClasses().vector3;
    if (!CanAccess(*mesh, "access vertices"))
        return NewArray<Vector3f>(vector3, 0);
    return ChannelArray<Vector3f>(*mesh, kVertexChannelPosition, vector3);
}

void Mesh_Set_Custom_PropVertices(ScriptMesh self, ScriptingArray* array)
{
    SetFromArray<Vector3f>(self, array, "access vertices", "Mesh.vertices", &SetPositions);
}

void Mesh_CUSTOM_SetVerticesInternal(ScriptMesh self, ScriptingObject* list)
{
    // Same checks and same setter as the property above; the difference is that the list's count
    // decides how many elements are used, not the length of its array.
    SetFromList<Vector3f>(self, list, "access vertices", "Mesh.SetVertices", &SetPositions);
}

ScriptingArray* Mesh_Get_Custom_PropNormals(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    ScriptingClass* vector3 = GetCoreScriptingClasses().vector3;
    if (!CanAccess(*mesh, "access normals"))
        return NewArray<Vector3f>(vector3, 0);
    return ChannelArray<Vector3f>(*mesh, kVertexChannelNormal, vector3);
}

void Mesh_Set_Custom_PropNormals(ScriptMesh self, ScriptingArray* array)
{
    SetFromArray<Vector3f>(self, array, "access normals", "Mesh.normals", &SetNormals);
}

void Mesh_CUSTOM_SetNormalsInternal(ScriptMesh self, ScriptingObject* list)
{
    SetFromList<Vector3f>(self, list, "access normals", "Mesh.SetNormals", &SetNormals);
}

ScriptingArray* Mesh_Get_Custom_PropTangents(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    // Tangents have four floats, so the element type, the script class and the size check in the
    // setters below all use the 16-byte Vector4, not the Vector3 of positions and normals.
    ScriptingClass* vector4 = GetCoreScriptingClasses().vector4;
    if (!CanAccess(*mesh, "access tangents"))
        return NewArray<Vector4f>(vector4, 0);
    return ChannelArray<Vector4f>(*mesh, kVertexChannelTangent, vector4);
}

void Mesh_Set_Custom_PropTangents(ScriptMesh self, ScriptingArray* array)
{
    SetFromArray<Vector4f>(self, array, "access tangents", "Mesh.tangents", &SetTangents);
}

void Mesh_CUSTOM_SetTangentsInternal(ScriptMesh self, ScriptingObject* list)
{
    SetFromList<Vector4f>(self, list, "access tangents", "Mesh.SetTangents", &SetTangents);
}

// Serves both colour types. The mesh's ExtractColorArray fills the array through the overload for
// T, so ChannelArray, which takes the stored bytes as they are, is not used for colours.
template<class T>
ScriptingArray* ColorsArray(ScriptMesh self, ScriptingClass* elementClass)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    // The order decides what is logged: refused access logs and gives an empty array, while a
    // readable mesh that simply has no colours gives one silently.
    if (!CanAccess(*mesh, "access colors") || !mesh->GetVertexData().HasChannel(kVertexChannelColor))
        return NewArray<T>(elementClass, 0);
    ScriptingArray* array = NewArray<T>(elementClass, mesh->GetVertexCount());
    // ArrayData is null for a mesh without vertices, and the extraction is then skipped; the empty
    // array is still returned.
    if (T* out = ArrayData<T>(array))
        mesh->ExtractColorArray(out);
    return array;
}

ScriptingArray* Mesh_Get_Custom_PropColors(ScriptMesh self)
{
    return ColorsArray<ColorRGBAf>(self, GetCoreScriptingClasses().color);
}

ScriptingArray* Mesh_Get_Custom_PropColors32(ScriptMesh self)
{
    return ColorsArray<ColorRGBA32>(self, GetCoreScriptingClasses().color32);
}

void Mesh_Set_Custom_PropColors(ScriptMesh self, ScriptingArray* array)
{
    SetFromArray<ColorRGBAf>(self, array, "access colors", "Mesh.colors", &SetColors);
}

void Mesh_Set_Custom_PropColors32(ScriptMesh self, ScriptingArray* array)
{
    SetFromArray<ColorRGBA32>(self, array, "access colors", "Mesh.colors32", &SetColors32);
}

void Mesh_CUSTOM_SetColorsInternal(ScriptMesh self, ScriptingObject* list)
{
    SetFromList<ColorRGBAf>(self, list, "access colors", "Mesh.SetColors", &SetColors);
}

// Reports errors under the same name as the ColorRGBAf list form, "Mesh.SetColors". The element
// size tells the two apart: a list of the other colour type is refused.
void Mesh_CUSTOM_SetColors32Internal(ScriptMesh self, ScriptingObject* list)
{
    SetFromList<ColorRGBA32>(self, list, "access colors", "Mesh.SetColors", &SetColors32);
}

// ---- texture coordinates --------------------------------------------------------------------

namespace
{
bool HasUvChannel(const Mesh& mesh, int channel)
{
    // The range is tested before the addition; a channel of -1 or 4 would otherwise be added to
    // the base and name a vertex channel that does not hold texture coordinates.
    return channel >= 0 && channel <= 3 && mesh.GetVertexData().HasChannel(kVertexChannelTexCoord0 + channel);
}

// get_uv ... get_uv4: two floats per vertex whatever the stored dimension.
template<int Channel>
ScriptingArray* GetUv(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    ScriptingClass* vector2 = GetCoreScriptingClasses().vector2;
    if (!CanAccess(*mesh, "access uv") || !HasUvChannel(*mesh, Channel))
        return NewArray<Vector2f>(vector2, 0);
    // Sized by the vertex count, one Vector2 per vertex, because ExtractUvArray is given a bare
    // float pointer and no length. For 24 vertices that makes 24 elements, or 48 floats.
    ScriptingArray* array = NewArray<Vector2f>(vector2, mesh->GetVertexCount());
    if (Vector2f* out = ArrayData<Vector2f>(array))
        mesh->ExtractUvArray(Channel, reinterpret_cast<float*>(out), 2);
    return array;
}

// The channel is a template argument because the script property passes just the mesh and the
// array. The table below registers one instance for each of the four properties.
template<int Channel>
void SetUv(ScriptMesh self, ScriptingArray* array)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CanAccess(*mesh, "access uv"))
        return;
    if (!ElementSizeIs(array, sizeof(Vector2f), "Mesh.uv"))
        return;
    // The pointer is to floats but the count is in elements: 24 Vector2 values are passed as
    // dimension 2 and count 24, not 48.
    mesh->SetUv(Channel, reinterpret_cast<const float*>(ArrayData<Vector2f>(array)), 2, ArrayLength(array));
}
}

// count elements of `dimension` floats from the array; the count and the element size are
// checked against the array before anything is read.
void Mesh_CUSTOM_SetUVsInternal(ScriptMesh self, ScriptingArray* array, int channel, int dimension, int count)
{
    Mesh* mesh = self.GetReference();
    // The dimension has to be known good before it is used to work out the element size below: 2
    // gives 8 bytes, 3 gives 12 and 4 gives 16. Any other value ends the call without an exception
    // or a log entry.
    if (mesh == nullptr || !CanAccess(*mesh, "access uv") || !IsUvDimension(dimension))
        return;
    if (!ElementSizeIs(array, sizeof(float) * size_t(dimension), "Mesh.SetUVs"))
        return;
    // The count is separate from the array's length so that a list's backing array, which may be
    // longer than the list, can be passed. With 8 slots and a count of 5, the first five are used.
    // A null array has length 0 and allows a count of 0.
    if (count < 0 || size_t(count) > ArrayLength(array))
    {
        Scripting::RaiseArgumentException("Mesh.SetUVs: the count %d is more than the array holds (%d)", count,
                                          int(ArrayLength(array)));
        return;
    }
    const float* data = count > 0 ? static_cast<const float*>(scripting_array_element_ptr(array, 0, int(sizeof(float)) * dimension))
                                  : nullptr;
    mesh->SetUv(channel, data, dimension, size_t(count));
}

// The channel into the array, which must hold a vertex's worth of `dimension` floats per
// vertex (the caller sized it; a shorter array is refused rather than written past).
void Mesh_CUSTOM_GetUVsInternal(ScriptMesh self, ScriptingArray* array, int channel, int dimension)
{
    Mesh* mesh = self.GetReference();
    // A missing channel returns silently and leaves the array's contents as they were. Access is
    // not tested here; CheckCanAccessUVChannel below is the call that tests and logs it.
    if (mesh == nullptr || !IsUvDimension(dimension) || !HasUvChannel(*mesh, channel))
        return;
    if (!ElementSizeIs(array, sizeof(float) * size_t(dimension), "Mesh.GetUVs"))
        return;
    const size_t vertices = mesh->GetVertexCount();
    // ExtractUvArray is not told the array's length, so this comparison is what bounds its
    // writing. A longer array is accepted: 32 elements will do for 24 vertices. A null array
    // counts as 0 elements and is refused unless the mesh has no vertices.
    if (ArrayLength(array) < vertices)
    {
        Scripting::RaiseArgumentException("Mesh.GetUVs: the array holds %d elements, the mesh has %d vertices",
                                          int(ArrayLength(array)), int(vertices));
        return;
    }
    if (vertices > 0)
        mesh->ExtractUvArray(channel, static_cast<float*>(scripting_array_element_ptr(array, 0, int(sizeof(float)) * dimension)),
                             dimension);
}

bool Mesh_CUSTOM_CheckCanAccessUVChannel(ScriptMesh self, int channel)
{
    Mesh* mesh = self.GetReference();
    // Evaluated from left to right: refused access is logged, whereas a channel that is absent or
    // outside 0..3 just gives false.
    return mesh != nullptr && CanAccess(*mesh, "access uv") && HasUvChannel(*mesh, channel);
}

// Returns the list's own backing array and not a copy, so writes to it show up in the list. Its
// length is the list's capacity, which may exceed the count. The mesh argument is unnamed because
// it is not used.
ScriptingArray* Mesh_CUSTOM_ExtractListData(ScriptMesh, ScriptingObject* list)
{
    if (list == nullptr)
        return nullptr;
    ScriptingField* itemsField = Scripting::BackingArrayFieldForListOfT(scripting_object_get_class(list));
    if (itemsField == nullptr)
    {
        Scripting::RaiseArgumentException("Mesh.ExtractListData: the argument is not a list");
        return nullptr;
    }
    return scripting_cast_object_to_array(scripting_object_get_ref_field(list, itemsField));
}

// Sets the list's count without touching its array, which must already hold that many.
void Mesh_CUSTOM_ResizeList(ScriptMesh, ScriptingObject* list, int size)
{
    // Null raises here, whereas ExtractListData answers it with null: there is no list whose count
    // could be set.
    if (list == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    ScriptingClass* klass = scripting_object_get_class(list);
    ScriptingField* itemsField = Scripting::BackingArrayFieldForListOfT(klass);
    ScriptingField* sizeField = Scripting::SizeFieldForListOfT(klass);
    if (itemsField == nullptr || sizeField == nullptr)
    {
        Scripting::RaiseArgumentException("Mesh.ResizeList: the argument is not a list");
        return;
    }
    ScriptingArray* items = scripting_cast_object_to_array(scripting_object_get_ref_field(list, itemsField));
    // The bound is the array's length, not the present count, so the count may grow as well as
    // shrink. With an array of 16, a size of 10 or 16 is stored and 17 is refused. The test also
    // keeps a negative size out of the list.
    if (size < 0 || size_t(size) > ArrayLength(items))
    {
        Scripting::RaiseArgumentException("Mesh.ResizeList: the list's array holds %d elements, %d were asked for",
                                          int(ArrayLength(items)), size);
        return;
    }
    // Writes the count field alone. Elements that become part of the list by this are whatever the
    // array already holds, so the array should be filled before script reads the list.
    scripting_field_set_value(list, sizeField, &size);
}

// ---- indices --------------------------------------------------------------------------------

namespace
{
// Indices from script: 32-bit, handed to the engine as they are.
void SetIndices(ScriptMesh self, const int32_t* data, size_t count, int submesh, int topology, const char* access)
{
    // Shared by the triangle and index setters. The mesh and its access are checked here, the
    // element size or the list before the call, because this function sees a bare pointer. Note
    // that submesh comes before topology.
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CanAccess(*mesh, access))
        return;
    mesh->SetIndices(reinterpret_cast<const uint32_t*>(data), uint32_t(count), uint32_t(submesh),
                     static_cast<GfxPrimitiveType>(topology));
}
}

ScriptingArray* Mesh_Get_Custom_PropTriangles(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    // Stays empty when access is refused, so script gets an empty array after the log entry and
    // null is kept for "no mesh". GetTriangles and GetIndices below work the same way.
    std::vector<uint32_t> triangles;
    if (CanAccess(*mesh, "access triangles"))
        mesh->GetTriangles(triangles);
    return NewIntArray(triangles);
}

void Mesh_Set_Custom_PropTriangles(ScriptMesh self, ScriptingArray* array)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CanAccess(*mesh, "access triangles"))
        return;
    if (!ElementSizeIs(array, sizeof(int32_t), "Mesh.triangles"))
        return;
    // The mesh is cut down to one submesh before the indices are set, so the whole array becomes
    // submesh 0 and any other submeshes are gone. It comes after the checks, so a refused array
    // leaves the submeshes alone.
    mesh->SetSubMeshCount(1, true);
    mesh->SetIndices(reinterpret_cast<const uint32_t*>(ArrayData<int32_t>(array)), uint32_t(ArrayLength(array)), 0,
                     kPrimitiveTriangles);
}

ScriptingArray* Mesh_CUSTOM_GetTriangles(ScriptMesh self, int submesh)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    std::vector<uint32_t> triangles;
    if (CanAccess(*mesh, "call GetTriangles()"))
        mesh->GetTriangles(triangles, uint32_t(submesh));
    return NewIntArray(triangles);
}

void Mesh_CUSTOM_SetTriangles(ScriptMesh self, ScriptingArray* array, int submesh)
{
    if (!ElementSizeIs(array, sizeof(int32_t), "Mesh.SetTriangles"))
        return;
    // Triangles are index lists with a fixed topology, so this is SetIndices with that argument
    // filled in. The index count is passed, not the triangle count: 12 triangles are 36.
    SetIndices(self, ArrayData<int32_t>(array), ArrayLength(array), submesh, kPrimitiveTriangles, "call SetTriangles()");
}

void Mesh_CUSTOM_SetTrianglesInternal(ScriptMesh self, ScriptingObject* list, int submesh)
{
    // The list is checked before the mesh here, so a bad list raises first. Just the list's count
    // of indices is handed on, not the unused rest of its array.
    ScriptListContents contents;
    if (!ReadScriptList(list, sizeof(int32_t), "Mesh.SetTriangles", contents))
        return;
    SetIndices(self, static_cast<const int32_t*>(contents.data), contents.count, submesh, kPrimitiveTriangles,
               "call SetTriangles()");
}

ScriptingArray* Mesh_CUSTOM_GetIndices(ScriptMesh self, int submesh)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    std::vector<uint32_t> indices;
    if (CanAccess(*mesh, "call GetIndices()"))
        mesh->GetIndices(indices, uint32_t(submesh));
    return NewIntArray(indices);
}

void Mesh_CUSTOM_SetIndices(ScriptMesh self, ScriptingArray* array, int topology, int submesh)
{
    if (!ElementSizeIs(array, sizeof(int32_t), "Mesh.SetIndices"))
        return;
    // Script passes topology before submesh, and the helper takes them the other way round. Both
    // are ints, so a mix-up would compile without complaint.
    SetIndices(self, ArrayData<int32_t>(array), ArrayLength(array), submesh, topology, "call SetIndices()");
}

int Mesh_CUSTOM_GetTopology(ScriptMesh self, int submesh)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return 0;
    // The cast lets one comparison catch both ends: -1 becomes 4294967295, which is above any real
    // submesh count. Out of range is logged, not raised, and gives 0.
    if (uint32_t(submesh) >= mesh->GetSubMeshCount())
    {
        ErrorStringObject("Failed getting topology. Submesh index is out of bounds.", mesh->GetInstanceID());
        return 0;
    }
    return int(mesh->GetSubMesh(uint32_t(submesh)).topology);
}

// ---- skin -----------------------------------------------------------------------------------

ScriptingArray* Mesh_Get_Custom_PropBoneWeights(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    const dynamic_array<BoneInfluence>& weights = mesh->GetBoneWeights();
    // Weights are handed out when there is one per vertex. If the stored number differs, as on a
    // mesh without skin, script gets an empty array.
    const size_t count = weights.size() == mesh->GetVertexCount() ? weights.size() : 0;
    ScriptingArray* array = NewArray<BoneInfluence>(GetCoreScriptingClasses().boneWeight, count);
    if (count > 0)
        std::memcpy(ArrayData<BoneInfluence>(array), weights.data(), count * sizeof(BoneInfluence));
    return array;
}

void Mesh_Set_Custom_PropBoneWeights(ScriptMesh self, ScriptingArray* array)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !ElementSizeIs(array, sizeof(BoneInfluence), "Mesh.boneWeights"))
        return;
    // Script arrays are 8-byte aligned, the engine's influences 16-byte: copied, not cast.
    const size_t count = ArrayLength(array);
    // The elements can stay uninitialised because the copy below overwrites all of them. The
    // temporary is freed when the function returns, so the pointer given to SetBoneWeights is good
    // for that call alone.
    dynamic_array<BoneInfluence> weights(kMemTempAlloc);
    weights.resize_uninitialized(count);
    if (count > 0)
        std::memcpy(weights.data(), scripting_array_element_ptr(array, 0, int(sizeof(BoneInfluence))), count * sizeof(BoneInfluence));
    mesh->SetBoneWeights(weights.data(), count);
}

ScriptingArray* Mesh_Get_Custom_PropBindposes(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    const dynamic_array<Matrix4x4f>& poses = mesh->GetBindposes();
    // Sized by the number of stored poses, which has nothing to do with the vertex count, so there
    // is no comparison like the one for bone weights. The matrices are copied as raw 64-byte
    // blocks.
    ScriptingArray* array = NewArray<Matrix4x4f>(GetCoreScriptingClasses().matrix4x4, poses.size());
    if (!poses.empty())
        std::memcpy(ArrayData<Matrix4x4f>(array), poses.data(), poses.size() * sizeof(Matrix4x4f));
    return array;
}

void Mesh_Set_Custom_PropBindposes(ScriptMesh self, ScriptingArray* array)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !ElementSizeIs(array, sizeof(Matrix4x4f), "Mesh.bindposes"))
        return;
    // Matrices are read straight from the script array, without the temporary copy that the bone
    // weights need. A null array arrives as a null pointer with count 0.
    mesh->SetBindposes(ArrayData<Matrix4x4f>(array), ArrayLength(array));
}

// ---- combining ------------------------------------------------------------------------------

void Mesh_CUSTOM_CombineMeshes(ScriptMesh self, ScriptingArray* instances, unsigned char mergeSubMeshes,
                               unsigned char useMatrices)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return;
    // Null is refused here and not taken for an empty array: ElementSizeIs would let it pass, and
    // the combine would then run with nothing in it.
    if (instances == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    if (!ElementSizeIs(instances, sizeof(ScriptingCombineInstance), "Mesh.CombineMeshes"))
        return;
    const ScriptingCombineInstance* records = ArrayData<ScriptingCombineInstance>(instances);
    CombineInstances combine(ArrayLength(instances));
    for (size_t i = 0; i < combine.size(); ++i)
    {
        // Records refer to their source meshes by instance ID, not by object reference, so the ID
        // is turned into a mesh here. The records themselves are not changed.
        combine[i].mesh = PPtr<Mesh>(records[i].meshInstanceID).Resolve();
        combine[i].subMeshIndex = records[i].subMeshIndex;
        combine[i].transform = records[i].transform;
    }
    // The matrix of each record has been copied whatever the flags say; useMatrices tells the
    // combiner whether to apply it. The result goes into the mesh the method was called on.
    CombineMeshes(combine, *mesh, mergeSubMeshes != 0, useMatrices != 0);
}

ScriptingObject* CombineInstance_CUSTOM_InternalGetMesh(int instanceID)
{
    // An ID of 0 stands for "no mesh set", so it gives null without a lookup.
    if (instanceID == 0)
        return nullptr;
    return Scripting::ScriptingWrapperFor(PPtr<Mesh>(instanceID).Resolve());
}

// ---- static batching ------------------------------------------------------------------------

// A new mesh of the listed meshes' vertices, each through its record's matrix and lightmap
// scale-offsets, appended in array order.
ScriptingObject* StaticBatchingUtility_CUSTOM_InternalCombineVertices(ScriptingArray* meshInstances, ICallString meshName)
{
    // Null passes this check and leads to a combine with no instances; a new mesh is still made
    // and returned.
    if (!ElementSizeIs(meshInstances, sizeof(ScriptingMeshInstance), "StaticBatchingUtility.InternalCombineVertices"))
        return nullptr;
    const ScriptingMeshInstance* records = ArrayData<ScriptingMeshInstance>(meshInstances);
    CombineInstances combine(ArrayLength(meshInstances));
    for (size_t i = 0; i < combine.size(); ++i)
    {
        combine[i].mesh = PPtr<Mesh>(records[i].meshInstanceID).Resolve();
        // An ID of 0 means that the record has no additional streams, and the field keeps the
        // value it was constructed with.
        if (records[i].additionalVertexStreamsMeshInstanceID != 0)
            combine[i].additionalVertexStreams = PPtr<Mesh>(records[i].additionalVertexStreamsMeshInstanceID).Resolve();
        combine[i].transform = records[i].transform;
        combine[i].lightmapScaleOffset = records[i].lightmapScaleOffset;
        combine[i].realtimeLightmapScaleOffset = records[i].realtimeLightmapScaleOffset;
    }
    // Made in the same steps as in Internal_Create, with one difference: script has no wrapper for
    // this mesh yet, so none is connected here and the return statement asks for one.
    Mesh* mesh = static_cast<Mesh*>(Mesh::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(mesh);
    mesh->Reset();
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Holds the UTF-8 text for as long as the combine call reads the pointer taken from it.
    const std::string name = meshName.AsUTF8();
    CombineMeshVerticesForStaticBatching(combine, name.c_str(), *mesh, true);
    return Scripting::ScriptingWrapperFor(mesh);
}

// Submesh i = record i's source submesh shifted by its vertex offset; the finished mesh is no
// longer readable from script, yet keeps its indices on the CPU side.
void StaticBatchingUtility_CUSTOM_InternalCombineIndices(ScriptingArray* subMeshInstances, ScriptMesh combinedMesh)
{
    // Second half of static batching: it expects the mesh that InternalCombineVertices filled,
    // since the offsets in the records count into those vertices. A source triangle 0, 1, 2 with a
    // vertex offset of 24 becomes 24, 25, 26.
    Mesh* mesh = combinedMesh.GetReference();
    if (mesh == nullptr)
        return;
    if (!ElementSizeIs(subMeshInstances, sizeof(ScriptingSubMeshInstance), "StaticBatchingUtility.InternalCombineIndices"))
        return;
    const ScriptingSubMeshInstance* records = ArrayData<ScriptingSubMeshInstance>(subMeshInstances);
    CombineInstances combine(ArrayLength(subMeshInstances));
    for (size_t i = 0; i < combine.size(); ++i)
    {
        combine[i].mesh = PPtr<Mesh>(records[i].meshInstanceID).Resolve();
        combine[i].vertexOffset = records[i].vertexOffset;
        combine[i].subMeshIndex = records[i].subMeshIndex;
        combine[i].transform = records[i].transform;
    }
    FinishStaticBatchMesh(combine, *mesh);
}

// ---- blend shapes ---------------------------------------------------------------------------

namespace
{
bool CheckShape(const BlendShapeData& data, int shape)
{
    // The sign is tested before the cast to size_t, so a negative index cannot pass as a large
    // unsigned one. Failure raises, so callers just return a neutral value.
    if (shape >= 0 && size_t(shape) < data.channels.size())
        return true;
    Scripting::RaiseArgumentException("Blend shape index out of range.");
    return false;
}

bool CheckFrame(const BlendShapeData& data, int shape, int frame)
{
    // The shape must be checked first because it indexes the channels in the next test. The frame
    // number is relative to its shape: with a frameCount of 3, frames 0 to 2 are valid.
    if (!CheckShape(data, shape))
        return false;
    if (frame >= 0 && frame < data.channels[size_t(shape)].frameCount)
        return true;
    Scripting::RaiseArgumentException("Blend shape frame index out of range.");
    return false;
}

// A delta array given (or, for the positions, required) holds one entry per vertex.
bool DeltaLengthsMatch(ScriptingArray* vertices, ScriptingArray* normals, ScriptingArray* tangents, size_t count)
{
    // Positions are required, so null there counts as length 0 and matches just a mesh without
    // vertices. Null normals or tangents mean "not given" and pass.
    return ArrayLength(vertices) == count && (normals == nullptr || ArrayLength(normals) == count) &&
           (tangents == nullptr || ArrayLength(tangents) == count);
}
}

int Mesh_CUSTOM_GetBlendShapeIndex(ScriptMesh self, ICallString name)
{
    Mesh* mesh = self.GetReference();
    // The converted name is a temporary that lives until the whole call is finished, so the
    // pointer stays good during the search. Without a mesh the answer is -1.
    return mesh != nullptr ? GetChannelIndex(mesh->GetBlendShapeData(), name.AsUTF8().c_str()) : -1;
}

int Mesh_Get_Custom_PropBlendShapeCount(ScriptMesh self)
{
    Mesh* mesh = self.GetReference();
    // Counts channels, that is, named shapes. The separate shapes array has one entry per frame
    // and can be longer.
    return mesh != nullptr ? int(mesh->GetBlendShapeData().channels.size()) : 0;
}

ScriptingString* Mesh_CUSTOM_GetBlendShapeName(ScriptMesh self, int shape)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CheckShape(mesh->GetBlendShapeData(), shape))
        return nullptr;
    return scripting_string_new(GetChannelName(mesh->GetBlendShapeData(), shape));
}

int Mesh_CUSTOM_GetBlendShapeFrameCount(ScriptMesh self, int shape)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CheckShape(mesh->GetBlendShapeData(), shape))
        return 0;
    return mesh->GetBlendShapeData().channels[size_t(shape)].frameCount;
}

float Mesh_CUSTOM_GetBlendShapeFrameWeight(ScriptMesh self, int shape, int frame)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CheckFrame(mesh->GetBlendShapeData(), shape, frame))
        return 0.0f;
    const BlendShapeData& data = mesh->GetBlendShapeData();
    // Frames of all channels lie in one flat array, and a channel owns the run that starts at its
    // frameIndex. If channel 0 has two frames, channel 1 starts at 2, and its frame 1 is at 2 + 1
    // = 3. The shapes array uses the same positions.
    return data.fullWeights[size_t(data.channels[size_t(shape)].frameIndex + frame)];
}

void Mesh_CUSTOM_GetBlendShapeFrameVertices(ScriptMesh self, int shape, int frame, ScriptingArray* deltaVertices,
                                            ScriptingArray* deltaNormals, ScriptingArray* deltaTangents)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CheckFrame(mesh->GetBlendShapeData(), shape, frame))
        return;
    const size_t count = mesh->GetVertexCount();
    // Checked before anything is written, because the extraction below is given bare pointers and
    // the vertex count. Pass null for normals or tangents that are not wanted.
    if (!DeltaLengthsMatch(deltaVertices, deltaNormals, deltaTangents, count))
    {
        Scripting::RaiseArgumentException("GetBlendShapeFrameVertices() output arrays size must match mesh vertex count");
        return;
    }
    const BlendShapeData& data = mesh->GetBlendShapeData();
    // Found by the same frameIndex + frame sum as the weight. The entry is used together with
    // data.vertices, which holds the deltas of the mesh's frames in one place. Tangent deltas are
    // Vector3, unlike the mesh's four-float tangents.
    const BlendShape& frameShape = data.shapes[size_t(data.channels[size_t(shape)].frameIndex + frame)];
    GetBlendShapeVertices(ArrayData<Vector3f>(deltaVertices), ArrayData<Vector3f>(deltaNormals),
                          ArrayData<Vector3f>(deltaTangents), data.vertices, frameShape, int(count));
}

void Mesh_CUSTOM_ClearBlendShapes(ScriptMesh self)
{
    if (Mesh* mesh = self.GetReference())
        ClearBlendShapes(mesh->GetBlendShapeData());
}

// Frames go to the newest channel only, in increasing weight order; everything is checked
// before the first change.
void Mesh_CUSTOM_AddBlendShapeFrame(ScriptMesh self, ICallString name, float weight, ScriptingArray* deltaVertices,
                                    ScriptingArray* deltaNormals, ScriptingArray* deltaTangents)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return;
    const size_t count = mesh->GetVertexCount();
    if (!DeltaLengthsMatch(deltaVertices, deltaNormals, deltaTangents, count))
    {
        Scripting::RaiseArgumentException("AddBlendShape() input arrays size must match mesh vertex count");
        return;
    }
    BlendShapeData& data = mesh->GetBlendShapeData();
    const std::string shapeName = name.AsUTF8();
    // These starting values describe the first frame of the first channel, and stay as they are
    // when the mesh has no blend shapes yet.
    int channel = 0, firstFrame = 0, frameCount = 1, frame = 0;
    if (!data.channels.empty())
    {
        const int found = GetChannelIndex(data, shapeName.c_str());
        const int last = int(data.channels.size()) - 1;
        // The frames of a channel must lie next to each other, so new ones can be added just at
        // the end, which belongs to the last channel. A name found on an earlier channel is
        // therefore refused as a duplicate.
        if (found >= 0 && found != last)
        {
            Scripting::RaiseArgumentException("Blend shape name already exists");
            return;
        }
        const BlendShapeChannel& lastChannel = data.channels[size_t(last)];
        // One past the last channel's run, which is the next free place in shapes and fullWeights.
        // If that channel starts at 2 and has 3 frames, the new frame goes to 5.
        frame = lastChannel.frameIndex + lastChannel.frameCount;
        if (found < 0)
        {
            // An unknown name opens a new channel whose run starts at the new frame. Its first
            // weight is not compared with anything.
            channel = last + 1;
            firstFrame = frame;
        }
        else
        {
            // Position frame - 1 holds the last channel's latest weight. After a frame of 50, a
            // weight of 100 is accepted and 50 is refused; the negated form refuses NaN as well.
            if (!(weight > data.fullWeights[size_t(frame - 1)]))
            {
                Scripting::RaiseArgumentException("Blend shape frame weight must be greather than previous frame weight");
                return;
            }
            // The name is the last channel's own, so its run grows by one: a channel with frames 2
            // to 4 keeps firstFrame 2 and goes from a frameCount of 3 to 4.
            channel = last;
            firstFrame = lastChannel.frameIndex;
            frameCount = lastChannel.frameCount + 1;
        }
    }
    // The changes start here. Resizing may move the channels, so lastChannel must not be used from
    // this line on; what was needed from it has been copied into the local values.
    if (size_t(channel) >= data.channels.size())
        data.channels.resize(size_t(channel) + 1);
    // Both arrays grow together, since one frame number indexes them both. The entry in shapes
    // must exist before SetBlendShapeVertices fills it.
    data.shapes.resize_initialized(size_t(frame) + 1);
    data.fullWeights.resize_initialized(size_t(frame) + 1);
    SetBlendShapeVertices(ArrayData<Vector3f>(deltaVertices), ArrayData<Vector3f>(deltaNormals), ArrayData<Vector3f>(deltaTangents),
                          data.vertices, data.shapes[size_t(frame)], int(count));
    data.fullWeights[size_t(frame)] = weight;
    // Written last, when the frame's deltas and weight are in place. For an existing channel this
    // rewrites the same name and start with the larger frame count.
    InitializeChannel(shapeName.c_str(), firstFrame, frameCount, data.channels[size_t(channel)]);
}

// ---- MeshFilter -----------------------------------------------------------------------------

typedef ReadOnlyScriptingObjectOfType<MeshFilter> ScriptMeshFilter;

ScriptingObject* MeshFilter_Get_Custom_PropMesh(ScriptMeshFilter self)
{
    MeshFilter* filter = self.GetReference();
    // Goes through GetInstantiatedMesh, whereas sharedMesh below resolves the filter's shared
    // reference; script that wants to look at the common mesh should read sharedMesh.
    return filter != nullptr ? Scripting::ScriptingWrapperFor(filter->GetInstantiatedMesh()) : nullptr;
}

void MeshFilter_Set_Custom_PropMesh(ScriptMeshFilter self, ReadOnlyScriptingObjectOfType<Mesh> mesh)
{
    if (MeshFilter* filter = self.GetReference())
        filter->SetInstantiatedMesh(mesh.GetPtr());
}

ScriptingObject* MeshFilter_Get_Custom_PropSharedMesh(ScriptMeshFilter self)
{
    MeshFilter* filter = self.GetReference();
    return filter != nullptr ? Scripting::ScriptingWrapperFor(filter->GetSharedMesh().Resolve()) : nullptr;
}

void MeshFilter_Set_Custom_PropSharedMesh(ScriptMeshFilter self, ReadOnlyScriptingObjectOfType<Mesh> mesh)
{
    // Null is allowed here as well: it is wrapped into the PPtr like any mesh and handed to the
    // filter.
    if (MeshFilter* filter = self.GetReference())
        filter->SetSharedMesh(PPtr<Mesh>(mesh.GetPtr()));
}

namespace
{
struct MeshInternalCall
{
    const char* name;
    const void* function;
};

// The class is part of the name given, since the table covers several script classes:
// "Mesh::Clear" becomes "VuzerAroved.Mesh::Clear". The function's type is lost in the cast, so a
// change to a signature has to be made in the script declaration too, with no help from the
// compiler.
#define DERUD_MESH_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

// Script finds a body by the name in its row, so a renamed function needs no change there but a
// renamed script method does. Two rows may share a body, as get_isReadable and get_canAccess do.
const MeshInternalCall kMeshInternalCalls[] = {
    DERUD_MESH_ICALL("Mesh::Internal_Create", Mesh_CUSTOM_Internal_Create),
    DERUD_MESH_ICALL("Mesh::Clear", Mesh_CUSTOM_Clear),
    DERUD_MESH_ICALL("Mesh::get_isReadable", Mesh_Get_Custom_PropIsReadable),
    DERUD_MESH_ICALL("Mesh::get_canAccess", Mesh_Get_Custom_PropIsReadable),
    DERUD_MESH_ICALL("Mesh::get_vertices", Mesh_Get_Custom_PropVertices),
    DERUD_MESH_ICALL("Mesh::set_vertices", Mesh_Set_Custom_PropVertices),
    DERUD_MESH_ICALL("Mesh::SetVerticesInternal", Mesh_CUSTOM_SetVerticesInternal),
    DERUD_MESH_ICALL("Mesh::get_normals", Mesh_Get_Custom_PropNormals),
    DERUD_MESH_ICALL("Mesh::set_normals", Mesh_Set_Custom_PropNormals),
    DERUD_MESH_ICALL("Mesh::SetNormalsInternal", Mesh_CUSTOM_SetNormalsInternal),
    DERUD_MESH_ICALL("Mesh::get_tangents", Mesh_Get_Custom_PropTangents),
    DERUD_MESH_ICALL("Mesh::set_tangents", Mesh_Set_Custom_PropTangents),
    DERUD_MESH_ICALL("Mesh::SetTangentsInternal", Mesh_CUSTOM_SetTangentsInternal),
    DERUD_MESH_ICALL("Mesh::get_uv", GetUv<0>),
    DERUD_MESH_ICALL("Mesh::get_uv2", GetUv<1>),
    DERUD_MESH_ICALL("Mesh::get_uv3", GetUv<2>),
    DERUD_MESH_ICALL("Mesh::get_uv4", GetUv<3>),
    DERUD_MESH_ICALL("Mesh::set_uv", SetUv<0>),
    DERUD_MESH_ICALL("Mesh::set_uv2", SetUv<1>),
    DERUD_MESH_ICALL("Mesh::set_uv3", SetUv<2>),
    DERUD_MESH_ICALL("Mesh::set_uv4", SetUv<3>),
    DERUD_MESH_ICALL("Mesh::SetUVsInternal", Mesh_CUSTOM_SetUVsInternal),
    DERUD_MESH_ICALL("Mesh::GetUVsInternal", Mesh_CUSTOM_GetUVsInternal),
    DERUD_MESH_ICALL("Mesh::CheckCanAccessUVChannel", Mesh_CUSTOM_CheckCanAccessUVChannel),
    DERUD_MESH_ICALL("Mesh::ExtractListData", Mesh_CUSTOM_ExtractListData),
    DERUD_MESH_ICALL("Mesh::ResizeList", Mesh_CUSTOM_ResizeList),
    DERUD_MESH_ICALL("Mesh::get_colors", Mesh_Get_Custom_PropColors),
    DERUD_MESH_ICALL("Mesh::set_colors", Mesh_Set_Custom_PropColors),
    DERUD_MESH_ICALL("Mesh::SetColorsInternal", Mesh_CUSTOM_SetColorsInternal),
    DERUD_MESH_ICALL("Mesh::get_colors32", Mesh_Get_Custom_PropColors32),
    DERUD_MESH_ICALL("Mesh::set_colors32", Mesh_Set_Custom_PropColors32),
    DERUD_MESH_ICALL("Mesh::SetColors32Internal", Mesh_CUSTOM_SetColors32Internal),
    DERUD_MESH_ICALL("Mesh::INTERNAL_get_bounds", Mesh_CUSTOM_INTERNAL_get_bounds),
    DERUD_MESH_ICALL("Mesh::INTERNAL_set_bounds", Mesh_CUSTOM_INTERNAL_set_bounds),
    DERUD_MESH_ICALL("Mesh::RecalculateBounds", Mesh_CUSTOM_RecalculateBounds),
    DERUD_MESH_ICALL("Mesh::RecalculateNormals", Mesh_CUSTOM_RecalculateNormals),
    DERUD_MESH_ICALL("Mesh::Optimize", Mesh_CUSTOM_Optimize),
    DERUD_MESH_ICALL("Mesh::get_triangles", Mesh_Get_Custom_PropTriangles),
    DERUD_MESH_ICALL("Mesh::set_triangles", Mesh_Set_Custom_PropTriangles),
    DERUD_MESH_ICALL("Mesh::GetTriangles", Mesh_CUSTOM_GetTriangles),
    DERUD_MESH_ICALL("Mesh::SetTriangles", Mesh_CUSTOM_SetTriangles),
    DERUD_MESH_ICALL("Mesh::SetTrianglesInternal", Mesh_CUSTOM_SetTrianglesInternal),
    DERUD_MESH_ICALL("Mesh::GetIndices", Mesh_CUSTOM_GetIndices),
    DERUD_MESH_ICALL("Mesh::SetIndices", Mesh_CUSTOM_SetIndices),
    DERUD_MESH_ICALL("Mesh::GetTopology", Mesh_CUSTOM_GetTopology),
    DERUD_MESH_ICALL("Mesh::get_vertexCount", Mesh_Get_Custom_PropVertexCount),
    DERUD_MESH_ICALL("Mesh::get_subMeshCount", Mesh_Get_Custom_PropSubMeshCount),
    DERUD_MESH_ICALL("Mesh::set_subMeshCount", Mesh_Set_Custom_PropSubMeshCount),
    DERUD_MESH_ICALL("Mesh::CombineMeshes", Mesh_CUSTOM_CombineMeshes),
    DERUD_MESH_ICALL("Mesh::get_boneWeights", Mesh_Get_Custom_PropBoneWeights),
    DERUD_MESH_ICALL("Mesh::set_boneWeights", Mesh_Set_Custom_PropBoneWeights),
    DERUD_MESH_ICALL("Mesh::get_bindposes", Mesh_Get_Custom_PropBindposes),
    DERUD_MESH_ICALL("Mesh::set_bindposes", Mesh_Set_Custom_PropBindposes),
    DERUD_MESH_ICALL("Mesh::MarkDynamic", Mesh_CUSTOM_MarkDynamic),
    DERUD_MESH_ICALL("Mesh::UploadMeshData", Mesh_CUSTOM_UploadMeshData),
    DERUD_MESH_ICALL("Mesh::GetBlendShapeIndex", Mesh_CUSTOM_GetBlendShapeIndex),
    DERUD_MESH_ICALL("Mesh::get_blendShapeCount", Mesh_Get_Custom_PropBlendShapeCount),
    DERUD_MESH_ICALL("Mesh::GetBlendShapeName", Mesh_CUSTOM_GetBlendShapeName),
    DERUD_MESH_ICALL("Mesh::GetBlendShapeFrameCount", Mesh_CUSTOM_GetBlendShapeFrameCount),
    DERUD_MESH_ICALL("Mesh::GetBlendShapeFrameWeight", Mesh_CUSTOM_GetBlendShapeFrameWeight),
    DERUD_MESH_ICALL("Mesh::GetBlendShapeFrameVertices", Mesh_CUSTOM_GetBlendShapeFrameVertices),
    DERUD_MESH_ICALL("Mesh::ClearBlendShapes", Mesh_CUSTOM_ClearBlendShapes),
    DERUD_MESH_ICALL("Mesh::AddBlendShapeFrame", Mesh_CUSTOM_AddBlendShapeFrame),
    DERUD_MESH_ICALL("MeshFilter::get_mesh", MeshFilter_Get_Custom_PropMesh),
    DERUD_MESH_ICALL("MeshFilter::set_mesh", MeshFilter_Set_Custom_PropMesh),
    DERUD_MESH_ICALL("MeshFilter::get_sharedMesh", MeshFilter_Get_Custom_PropSharedMesh),
    DERUD_MESH_ICALL("MeshFilter::set_sharedMesh", MeshFilter_Set_Custom_PropSharedMesh),
    DERUD_MESH_ICALL("CombineInstance::InternalGetMesh", CombineInstance_CUSTOM_InternalGetMesh),
    DERUD_MESH_ICALL("StaticBatchingUtility::InternalCombineVertices", StaticBatchingUtility_CUSTOM_InternalCombineVertices),
    DERUD_MESH_ICALL("StaticBatchingUtility::InternalCombineIndices", StaticBatchingUtility_CUSTOM_InternalCombineIndices),
};

#undef DERUD_MESH_ICALL

void RegisterMeshBindings()
{
    for (const MeshInternalCall& call : kMeshInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Its construction at static initialisation passes the registering function on. It has to stay
// even though no code here uses the variable, because nothing else refers to RegisterMeshBindings.
InternalCallRegistration sMeshBindingsRegistration(&RegisterMeshBindings);
}
