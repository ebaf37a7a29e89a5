// Native bodies of the script classes BillboardAsset and BillboardRenderer over the engine's
// billboards. They keep no state. Main thread.
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

using Derud::Material;

namespace
{
// Script calls arrive here with wrappers that are resolved to engine objects, and the work is
// passed on to the asset, the renderer or the batch manager. When the object behind self is gone,
// getters return zero or null and the other calls do nothing. The two mesh makers share MakeMesh,
// which resolves both objects and supplies the asset's shape, and ResetMesh, which empties the
// target before it is filled. A table pairs script names with these functions, and a static object
// at the end gets it registered.
typedef ReadOnlyScriptingObjectOfType<BillboardAsset> ScriptBillboard;

// The mesh made anew: the old channels and submeshes go.
void ResetMesh(Mesh& mesh)
{
    mesh.Clear(false);
    // Both makers write their triangles to submesh 0, so it has to exist before SetIndices.
    mesh.SetSubMeshCount(1, false);
}

// Runs a mesh-making call on the asset, the mesh and the asset's shape (its vertices and
// triangle indices); nothing is made when the asset or the mesh is gone.
template<class Make>
void MakeMesh(ScriptBillboard self, ReadOnlyScriptingObjectOfType<Mesh> scriptMesh, Make make)
{
    BillboardAsset* asset = self.GetReference();
    // The mesh is resolved only when the asset exists, so the one test below covers both pointers.
    Mesh* mesh = asset != nullptr ? scriptMesh.GetReference() : nullptr;
    if (mesh != nullptr)
        make(asset, mesh, asset->GetVertices(), asset->GetIndices());
}
}

// ---- BillboardAsset -------------------------------------------------------------------------

float BillboardAsset_Get_Custom_PropWidth(ScriptBillboard self)
{
    BillboardAsset* asset = self.GetReference();
    return asset != nullptr ? asset->GetWidth() : 0.0f;
}

void BillboardAsset_Set_Custom_PropWidth(ScriptBillboard self, float value)
{
    if (BillboardAsset* asset = self.GetReference())
        asset->SetWidth(value);
}

float BillboardAsset_Get_Custom_PropHeight(ScriptBillboard self)
{
    BillboardAsset* asset = self.GetReference();
    return asset != nullptr ? asset->GetHeight() : 0.0f;
}

void BillboardAsset_Set_Custom_PropHeight(ScriptBillboard self, float value)
{
    if (BillboardAsset* asset = self.GetReference())
        asset->SetHeight(value);
}

// Bottom is the y of the shape's lower edge: MakePreviewMesh places a vertex with shape y = 0
// exactly there.
float BillboardAsset_Get_Custom_PropBottom(ScriptBillboard self)
{
    BillboardAsset* asset = self.GetReference();
    return asset != nullptr ? asset->GetBottom() : 0.0f;
}

void BillboardAsset_Set_Custom_PropBottom(ScriptBillboard self, float value)
{
    if (BillboardAsset* asset = self.GetReference())
        asset->SetBottom(value);
}

int BillboardAsset_Get_Custom_PropImageCount(ScriptBillboard self)
{
    BillboardAsset* asset = self.GetReference();
    return asset != nullptr ? asset->GetNumImages() : 0;
}

int BillboardAsset_Get_Custom_PropVertexCount(ScriptBillboard self)
{
    BillboardAsset* asset = self.GetReference();
    return asset != nullptr ? asset->GetNumVertices() : 0;
}

int BillboardAsset_Get_Custom_PropIndexCount(ScriptBillboard self)
{
    BillboardAsset* asset = self.GetReference();
    return asset != nullptr ? asset->GetNumIndices() : 0;
}

ScriptingObject* BillboardAsset_Get_Custom_PropMaterial(ScriptBillboard self)
{
    BillboardAsset* asset = self.GetReference();
    // The asset holds a PPtr, which is resolved on each read rather than kept as a raw pointer.
    return asset != nullptr ? Scripting::ScriptingWrapperFor(asset->GetMaterial().Resolve()) : nullptr;
}

void BillboardAsset_Set_Custom_PropMaterial(ScriptBillboard self, ReadOnlyScriptingObjectOfType<Material> material)
{
    BillboardAsset* asset = self.GetReference();
    if (asset == nullptr)
        return;
    // Unlike self, the material is not tested for null, so a null one becomes an empty reference
    // and clears the asset's material. The comparison is between references and skips SetMaterial
    // when nothing changes.
    const PPtr<Material> value(material.GetPtr());
    if (asset->GetMaterial() != value)
        asset->SetMaterial(value);
}

// Every position is the origin and every colour is zero, so the mesh has no extent of its own. The
// shape's 2D points travel in UV channel 0 and (a, b, c, 0) is repeated for each vertex in channel
// 1; whatever draws the mesh has to place the corners from these.
void BillboardAsset_CUSTOM_MakeRenderMesh(ScriptBillboard self, ReadOnlyScriptingObjectOfType<Mesh> scriptMesh, float a, float b,
                                          float c)
{
    MakeMesh(self, scriptMesh, [&](BillboardAsset*, Mesh* mesh, const dynamic_array<Vector2f>& shape, const dynamic_array<uint16_t>& indices) {
        const size_t n = shape.size();
        ResetMesh(*mesh);
        const std::vector<Vector3f> positions(n, Vector3f(0.0f, 0.0f, 0.0f));
        const std::vector<ColorRGBA32> colors(n, ColorRGBA32(0, 0, 0, 0));
        const std::vector<Vector4f> parameters(n, Vector4f(a, b, c, 0.0f));
        // Positions go in first because they give the cleared mesh its vertex count; the channels
        // after them must hold the same n entries.
        mesh->SetVertices(positions.data(), n);
        mesh->SetColors(colors.data(), n);
        mesh->SetUv(0, shape.data(), n);
        // Four floats per vertex, where channel 0 has two. The cast relies on Vector4f being four
        // floats with no padding.
        mesh->SetUv(1, reinterpret_cast<const float*>(parameters.data()), 4, n);
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    });
}

// The back faces take the second n vertices, whose normals face away: the same numbers as the
// front faces would light the back of the shape with the front's normals.
void BillboardAsset_CUSTOM_MakePreviewMesh(ScriptBillboard self, ReadOnlyScriptingObjectOfType<Mesh> scriptMesh)
{
    MakeMesh(self, scriptMesh, [](BillboardAsset* asset, Mesh* mesh, const dynamic_array<Vector2f>& shape, const dynamic_array<uint16_t>& indices) {
        const size_t n = shape.size();
        // Vertices 0 to n - 1 are the front and n to 2n - 1 the back, with the same position at i
        // and n + i.
        std::vector<Vector3f> positions(2 * n);
        std::vector<Vector3f> normals(2 * n);
        for (size_t i = 0; i < n; ++i)
        {
            // Shape coordinates are fractions of the billboard: x is centred on the origin and y
            // rises from the bottom. With width 4, height 10 and bottom -1, the point (0.25, 0.5)
            // lands at x = 4 * -0.25 = -1 and y = -1 + 5 = 4.
            const Vector3f p(asset->GetWidth() * (shape[i].x - 0.5f), asset->GetBottom() + asset->GetHeight() * shape[i].y, 0.0f);
            positions[i] = positions[n + i] = p;
            normals[i] = Vector3f(0.0f, 0.0f, 1.0f);
            normals[n + i] = Vector3f(0.0f, 0.0f, -1.0f);
        }
        // Widened to 32 bits because the back faces add n to each index: with n = 40000, index
        // 30000 becomes 70000, which 16 bits cannot hold.
        std::vector<uint32_t> triangles(indices.begin(), indices.end());
        // Testing t + 2 instead of subtracting from the unsigned size keeps an empty index list
        // from wrapping around, and only whole triangles get a back face.
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            // The corners are added in reverse order so the triangle winds the other way and faces
            // backwards. With n = 4, the front triangle 0, 1, 2 gives the back triangle 6, 5, 4.
            triangles.push_back(uint32_t(indices[t + 2] + n));
            triangles.push_back(uint32_t(indices[t + 1] + n));
            triangles.push_back(uint32_t(indices[t] + n));
        }
        ResetMesh(*mesh);
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetIndices(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    });
}

// The asset, the property block and the camera are all required; if one is missing the block is
// left as it was.
void BillboardAsset_CUSTOM_MakeMaterialProperties(ScriptBillboard self, ScriptingObjectWithIntPtrField<ShaderPropertySheet> block,
                                                  ReadOnlyScriptingObjectOfType<Camera> camera)
{
    BillboardAsset* asset = self.GetReference();
    if (asset == nullptr)
        return;
    ShaderPropertySheet* sheet = block.GetReference();
    if (sheet == nullptr)
        return;
    Camera* view = camera.GetReference();
    if (view == nullptr)
        return;
    BillboardBatchManager::Get().MakeTempProperties(*sheet, *view, asset->GetSharedData());
}

// ---- BillboardRenderer ----------------------------------------------------------------------

ScriptingObject* BillboardRenderer_Get_Custom_PropBillboard(ReadOnlyScriptingObjectOfType<BillboardRenderer> self)
{
    BillboardRenderer* renderer = self.GetReference();
    return renderer != nullptr ? Scripting::ScriptingWrapperFor(renderer->GetBillboard().Resolve()) : nullptr;
}

void BillboardRenderer_Set_Custom_PropBillboard(ReadOnlyScriptingObjectOfType<BillboardRenderer> self, ScriptBillboard billboard)
{
    // There is no comparison with the current billboard, unlike in the material setter, so
    // assigning the same one reaches SetBillboard again. A null billboard is passed on as an empty
    // reference.
    if (BillboardRenderer* renderer = self.GetReference())
        renderer->SetBillboard(PPtr<BillboardAsset>(billboard.GetPtr()));
}

namespace
{
// The function pointer loses its type here, so the compiler cannot check a native signature
// against its script declaration. Change both together.
struct BillboardInternalCall
{
    const char* name;
    const void* function;
};

// The prefix is joined by literal concatenation, so name must be a string literal:
// "BillboardAsset::get_width" becomes "VuzerAroved.BillboardAsset::get_width".
#define DERUD_BILLBOARD_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

const BillboardInternalCall kBillboardInternalCalls[] = {
    DERUD_BILLBOARD_ICALL("BillboardAsset::get_width", BillboardAsset_Get_Custom_PropWidth),
    DERUD_BILLBOARD_ICALL("BillboardAsset::set_width", BillboardAsset_Set_Custom_PropWidth),
    DERUD_BILLBOARD_ICALL("BillboardAsset::get_height", BillboardAsset_Get_Custom_PropHeight),
    DERUD_BILLBOARD_ICALL("BillboardAsset::set_height", BillboardAsset_Set_Custom_PropHeight),
    DERUD_BILLBOARD_ICALL("BillboardAsset::get_bottom", BillboardAsset_Get_Custom_PropBottom),
    DERUD_BILLBOARD_ICALL("BillboardAsset::set_bottom", BillboardAsset_Set_Custom_PropBottom),
    DERUD_BILLBOARD_ICALL("BillboardAsset::get_imageCount", BillboardAsset_Get_Custom_PropImageCount),
    DERUD_BILLBOARD_ICALL("BillboardAsset::get_vertexCount", BillboardAsset_Get_Custom_PropVertexCount),
    DERUD_BILLBOARD_ICALL("BillboardAsset::get_indexCount", BillboardAsset_Get_Custom_PropIndexCount),
    DERUD_BILLBOARD_ICALL("BillboardAsset::get_material", BillboardAsset_Get_Custom_PropMaterial),
    DERUD_BILLBOARD_ICALL("BillboardAsset::set_material", BillboardAsset_Set_Custom_PropMaterial),
    DERUD_BILLBOARD_ICALL("BillboardAsset::MakeRenderMesh", BillboardAsset_CUSTOM_MakeRenderMesh),
    DERUD_BILLBOARD_ICALL("BillboardAsset::MakeMaterialProperties", BillboardAsset_CUSTOM_MakeMaterialProperties),
    DERUD_BILLBOARD_ICALL("BillboardAsset::MakePreviewMesh", BillboardAsset_CUSTOM_MakePreviewMesh),
    DERUD_BILLBOARD_ICALL("BillboardRenderer::get_billboard", BillboardRenderer_Get_Custom_PropBillboard),
    DERUD_BILLBOARD_ICALL("BillboardRenderer::set_billboard", BillboardRenderer_Set_Custom_PropBillboard),
};

#undef DERUD_BILLBOARD_ICALL

void RegisterBillboardBindings()
{
    for (const BillboardInternalCall& call : kBillboardInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed during static initialisation, this hands over the function that walks the table.
// Nothing else here refers to that function, so without this object none of the names would be
// registered.
InternalCallRegistration sBillboardBindingsRegistration(&RegisterBillboardBindings);
}
