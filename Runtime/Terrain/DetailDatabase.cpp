/*
 * Keeps a terrain's grid of detail patches and the prototypes they point to: rectangle edits and
 * reads, checks on loaded data, and the packing of prototype textures into one atlas. A layer edit
 * runs through ForEachPatchInRange, marks the patches it changes, announces the change and then
 * clears the marks. RefreshPrototypes rebuilds the prototype geometry and places its uvs in the
 * atlas, taking over the one GenerateTextureAtlasThreaded packed during loading if it fits the
 * list. Those two hand over through m_ThreadedAtlas and m_PreloadTextureAtlasUVLayout, so the
 * loading stage has to be finished before the refresh. Layer bytes in a patch are positions in
 * m_DetailPrototypes, and the counts of its k-th layer sit in the k-th block.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <set>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/TextureAtlas.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Patches along one side, so the grid may hold the square of this. RefuseBadLoadedPatches applies
// the same three limits to loaded data as SetDetailResolution does to its arguments.
constexpr int kMaxPatchCount = 10000;
constexpr int kMinPatchSamples = 8;
constexpr int kMaxPatchSamples = 1000;
}

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* trees) : m_Owner(owner), m_TreeDatabase(trees)
{
}

void DetailDatabase::Notify(int flags)
{
    // Without an owner the change still takes effect and is simply not announced.
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}

void DetailDatabase::SetDetailResolution(int resolution, int resolutionPerPatch)
{
    // The division uses the value as passed, before it is clamped for the samples, and drops the
    // remainder: 1024 at 100 per patch gives 10 patches. 64 at 4 per patch gives 16 patches of 8
    // samples, so GetResolution then returns 128.
    m_PatchCount = resolutionPerPatch > 0 ? std::clamp(resolution / resolutionPerPatch, 0, kMaxPatchCount) : 0;
    m_PatchSamples = std::clamp(resolutionPerPatch, kMinPatchSamples, kMaxPatchSamples);
    // Cleared first because resize alone would keep old patches, whose count blocks were laid out
    // for the previous samples per patch.
    m_Patches.clear();
    m_Patches.resize(static_cast<size_t>(m_PatchCount) * static_cast<size_t>(m_PatchCount));
}

// Splits a sample rectangle along patch borders and calls visit with the patch's index, its grid
// position and half-open local cell ranges. With S = 16, x = 10 and width = 10, patch 0 gets
// columns 10 to 16 and patch 1 gets 0 to 4. Parts outside the grid are dropped without an error.
template<class Visit>
bool DetailDatabase::ForEachPatchInRange(int xBase, int yBase, int width, int height, Visit visit) const
{
    // Besides reporting, this keeps P - 1 from going below zero, where the clamps below would have
    // an upper bound under their lower one.
    if (m_PatchCount <= 0)
    {
        ErrorString("Terrain has zero detail resolution");
        return false;
    }
    // In 64 bits: a rectangle given by script code is taken as it is, and no sum may wrap.
    const int64_t S = m_PatchSamples;
    const int64_t P = m_PatchCount;
    const int64_t x = xBase, y = yBase, w = width, h = height;
    const int64_t px0 = std::clamp<int64_t>(x / S, 0, P - 1);
    // The end is exclusive, so an end on a patch border names one patch too many: x = 0 and width
    // = 16 with S = 16 reach patch 1, whose range is 0 to 0 and is skipped below.
    const int64_t px1 = std::clamp<int64_t>((x + w) / S, 0, P - 1);
    const int64_t py0 = std::clamp<int64_t>(y / S, 0, P - 1);
    const int64_t py1 = std::clamp<int64_t>((y + h) / S, 0, P - 1);
    for (int64_t py = py0; py <= py1; ++py)
        for (int64_t px = px0; px <= px1; ++px)
        {
            // A rectangle that starts beyond the last patch has nothing in it: its start is not
            // pulled back inside, where its cells would lie before the caller's array.
            const int64_t x0 = std::clamp<int64_t>(x - px * S, 0, S);
            const int64_t x1 = std::clamp<int64_t>(x + w - px * S, 0, S);
            const int64_t y0 = std::clamp<int64_t>(y - py * S, 0, S);
            const int64_t y1 = std::clamp<int64_t>(y + h - py * S, 0, S);
            // Zero or negative widths and heights end here too, so visit gets at least one cell.
            if (x0 >= x1 || y0 >= y1)
                continue;
            // Row-major index into m_Patches; the other lookups by px and py use the same formula.
            visit(static_cast<size_t>(px) + static_cast<size_t>(py) * static_cast<size_t>(P), px, py, x0, x1, y0, y1);
        }
    return true;
}

// Writes a block of counts, stored row by row in map, into one layer. The map needs width x height
// entries; those whose cells fall outside the grid are not read. In each touched patch the layer
// is added if absent, filled, and taken out again if nothing is left in it.
void DetailDatabase::SetLayer(int xBase, int yBase, int width, int height, int layer, const int* map)
{
    // A patch names its layers in bytes: a layer past 255 would write into another's counts.
    if (layer < 0 || layer >= static_cast<int>(m_DetailPrototypes.size()) || layer > 255)
    {
        ErrorString("Detail index out of bounds in DetailDatabase.SetLayers");
        return;
    }
    const int S = m_PatchSamples;
    const size_t block = static_cast<size_t>(S) * static_cast<size_t>(S);
    const bool visited = ForEachPatchInRange(xBase, yBase, width, height, [&](size_t index, int px, int py, int x0, int x1, int y0, int y1) {
        DetailPatch& patch = m_Patches[index];
        auto found = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), static_cast<uint8_t>(layer));
        // Kept as an index because push_back may move the storage and leave the iterator invalid.
        // For a layer not found it equals the old size, which is the position the new layer takes.
        size_t k = static_cast<size_t>(found - patch.layerIndices.begin());
        if (found == patch.layerIndices.end())
        {
            patch.layerIndices.push_back(static_cast<uint8_t>(layer));
            // Index list and counts grow together: the size of numberOfObjects must stay
            // layerIndices.size() x S x S, or later blocks would be read at wrong offsets.
            patch.numberOfObjects.resize(patch.numberOfObjects.size() + block, 0);
        }
        // Taken after the resize, which may have moved the counts.
        uint8_t* counts = patch.numberOfObjects.data() + k * block;
        for (int ly = y0; ly < y1; ++ly)
            for (int lx = x0; lx < x1; ++lx)
            {
                // Turns the patch cell back into a map position. With S = 16, px = 1, lx = 2 and
                // xBase = 10 the column is 16 + 2 - 10 = 8.
                const int64_t entry = (int64_t(py) * S + ly - yBase) * width + (int64_t(px) * S + lx - xBase);
                // Counts are stored in a byte, so 300 becomes 255 and -5 becomes 0.
                const uint8_t v = static_cast<uint8_t>(std::clamp(map[entry], 0, 255));
                // Writing the values already there leaves the patch unmarked, so users need not
                // rebuild it.
                if (counts[ly * S + lx] != v)
                {
                    counts[ly * S + lx] = v;
                    patch.dirty = true;
                }
            }
        // The whole block is tested, not just the edited cells, since the layer may have counts
        // elsewhere in the patch. Erasing moves later layers down one place in both arrays; the
        // dirty mark belongs to the patch and survives.
        if (std::all_of(counts, counts + block, [](uint8_t c) { return c == 0; }))
        {
            patch.numberOfObjects.erase(patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>(k * block),
                                        patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>((k + 1) * block));
            patch.layerIndices.erase(patch.layerIndices.begin() + static_cast<std::ptrdiff_t>(k));
        }
    });
    if (!visited)
        return;
    // Users reload the dirty patches before the announcement returns.
    Notify(TerrainData::kDetailLayerChanged);
    ResetDirtyDetails();
}

// Copies counts into out with the same row layout SetLayer reads. Entries for cells outside the
// grid, or in patches that lack the layer, are left as they were, so the caller has to fill out
// with zeros beforehand if it wants zeros there.
void DetailDatabase::GetLayer(int xBase, int yBase, int width, int height, int layer, int* out) const
{
    const int S = m_PatchSamples;
    const size_t block = static_cast<size_t>(S) * static_cast<size_t>(S);
    ForEachPatchInRange(xBase, yBase, width, height, [&](size_t index, int px, int py, int x0, int x1, int y0, int y1) {
        const DetailPatch& patch = m_Patches[index];
        auto found = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), static_cast<uint8_t>(layer));
        // The search above compares bytes, so layer 257 would match layer 1; the range test keeps
        // such a match from being used.
        if (layer < 0 || layer > 255 || found == patch.layerIndices.end())
            return;
        const uint8_t* counts = patch.numberOfObjects.data() + static_cast<size_t>(found - patch.layerIndices.begin()) * block;
        for (int ly = y0; ly < y1; ++ly)
            for (int lx = x0; lx < x1; ++lx)
                out[(int64_t(py) * S + ly - yBase) * width + (int64_t(px) * S + lx - xBase)] = counts[ly * S + lx];
    });
}

// Collects the distinct layers of the touched patches in ascending order and returns their number.
// The answer is per patch: a layer is listed even if its counts inside the rectangle are zero, as
// long as the patch holds it.
int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const
{
    std::set<int> present;
    const bool visited = ForEachPatchInRange(xBase, yBase, width, height, [&](size_t index, int, int, int, int, int, int) {
        for (uint8_t layer : m_Patches[index].layerIndices)
            if (layer < m_DetailPrototypes.size())
                present.insert(layer);
    });
    if (!visited)
        return 0;
    // No size is passed, so out must have room for the returned number of entries. A first call
    // with null gives that number.
    if (out != nullptr)
        std::copy(present.begin(), present.end(), out);
    return static_cast<int>(present.size());
}

bool DetailDatabase::IsPatchEmpty(int px, int py) const
{
    if (!IsPatchInGrid(px, py))
        return true;
    const DetailPatch& patch = m_Patches[static_cast<size_t>(px) + static_cast<size_t>(py) * static_cast<size_t>(m_PatchCount)];
    // A patch without layers has no counts, and all_of over nothing is true.
    return std::all_of(patch.numberOfObjects.begin(), patch.numberOfObjects.end(), [](uint8_t c) { return c == 0; });
}

bool DetailDatabase::IsPatchDirty(int px, int py) const
{
    if (!IsPatchInGrid(px, py))
        return true;
    // SetLayer raises this mark and clears it once its announcement returns, so users have to read
    // it while they are being notified.
    return m_Patches[static_cast<size_t>(px) + static_cast<size_t>(py) * static_cast<size_t>(m_PatchCount)].dirty;
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

// Replaces the list and rebuilds before announcing, so that notified users find finished geometry
// and atlas uvs. Patches are not touched: layers past the end of a shorter list stay until
// ValidateDetails drops them.
void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    RefreshPrototypes();
    Notify(TerrainData::kFlushAll);
}

void DetailDatabase::RemoveDetailPrototype(int index)
{
    (void)index;
    ErrorString("only implemented in editor");
}

void DetailDatabase::ValidateDetails()
{
    // Has to come first: afterwards each patch holds exactly one block per layer, which the
    // erasing below counts on.
    RefuseBadLoadedPatches();
    const size_t block = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    std::set<int> removed;
    // Layers are walked from the last to the first, so an erase only moves entries already looked
    // at. With 3 prototypes and layers {0, 3, 2}, layer 3 goes together with block 1, and layer 2
    // moves to place 1 with its counts.
    for (DetailPatch& patch : m_Patches)
        for (size_t k = patch.layerIndices.size(); k-- > 0;)
        {
            if (patch.layerIndices[k] < m_DetailPrototypes.size())
                continue;
            removed.insert(patch.layerIndices[k]);
            patch.layerIndices.erase(patch.layerIndices.begin() + static_cast<std::ptrdiff_t>(k));
            if (patch.numberOfObjects.size() >= (k + 1) * block)
                patch.numberOfObjects.erase(patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>(k * block),
                                            patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>((k + 1) * block));
        }
    for (int index : removed)
        ErrorStringObject(Format("Detail removed: invalid detail layer %d", index), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
}

void DetailDatabase::RefuseBadLoadedPatches()
{
    const int instance = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    // The range tests stand before the product, so a negative count is caught before it is
    // converted to an unsigned size.
    if (m_PatchCount < 0 || m_PatchCount > kMaxPatchCount || m_PatchSamples < kMinPatchSamples || m_PatchSamples > kMaxPatchSamples ||
        m_Patches.size() != static_cast<size_t>(m_PatchCount) * static_cast<size_t>(m_PatchCount))
    {
        ErrorStringObject(Format("Terrain details refused: %u patches do not make a grid of %d x %d patches of %d samples; "
                                 "the terrain has no details",
                                 (unsigned)m_Patches.size(), m_PatchCount, m_PatchCount, m_PatchSamples),
                          instance);
        // Patches and patch count are reset together, since IsPatchInGrid trusts the count to
        // bound the index. The samples are brought back into range because other methods size
        // their blocks by them.
        m_Patches.clear();
        m_PatchCount = 0;
        m_PatchSamples = std::clamp(m_PatchSamples, kMinPatchSamples, kMaxPatchSamples);
        return;
    }
    const size_t block = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    int dropped = 0;
    for (DetailPatch& patch : m_Patches)
    {
        // A repeated layer makes the set smaller than the list. SetLayer and GetLayer stop at the
        // first match, so they could not reach the counts of a second entry. For S = 8, two layers
        // need 128 counts.
        std::set<uint8_t> distinct(patch.layerIndices.begin(), patch.layerIndices.end());
        if (patch.numberOfObjects.size() == patch.layerIndices.size() * block && distinct.size() == patch.layerIndices.size())
            continue;
        // The patch is emptied but stays in the vector, because its position there is its place in
        // the grid.
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
        ++dropped;
    }
    if (dropped > 0)
        ErrorStringObject(Format("Terrain details: %d patches whose counts are not layers x %d x %d were emptied", dropped,
                                 m_PatchSamples, m_PatchSamples),
                          instance);
}

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr int kWrapClamp = 1;
constexpr int kMaxAtlasSize = 2048;

void CleanupPrototype(DetailPrototype& prototype)
{
    // Empty vertices are the sign that a prototype yields nothing: the mesh builder skips such
    // layers. This also clears what SetupMeshPrototype had filled in before it failed.
    prototype.vertices.clear();
    prototype.normals.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// The grass quad, standing on its bottom edge; its texture is the prototype texture.
Texture2D* SetupGrassPrototype(DetailPrototype& prototype)
{
    Texture2D* texture = prototype.prototypeTexture.Resolve();
    if (texture == nullptr)
        return nullptr;
    // Bottom left, top left, top right, bottom right. Colours and uvs follow this order, and so do
    // the corners AddBillboardInstance assigns by vertex number.
    prototype.vertices = {Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(-0.5f, 1.0f, 0.0f), Vector3f(0.5f, 1.0f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f)};
    // Left empty on purpose: the mesh builder uses the up direction where a prototype has no
    // normal.
    prototype.normals.clear();
    prototype.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                        ColorRGBA32(160, 160, 160, 0)};
    prototype.uvs = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, 0.0f)};
    prototype.triangles = {0, 1, 2, 2, 3, 0};
    return texture;
}

// A copy of the prototype object's mesh; its texture is the material's "_MainTex". Failures
// are not reported: the prototype simply yields no details.
bool SetupMeshPrototype(DetailPrototype& prototype, Texture2D*& texture)
{
    texture = nullptr;
    Derud::GameObject* object = prototype.prototype.Resolve();
    if (object == nullptr)
        return false;
    Renderer* renderer = object->QueryComponent<Renderer>();
    MeshFilter* filter = object->QueryComponent<MeshFilter>();
    // The prototype has a single slot in the texture list, hence exactly one material.
    if (renderer == nullptr || renderer->GetMaterialCount() != 1 || filter == nullptr)
        return false;
    Derud::Material* material = renderer->GetMaterial(0);
    Mesh* mesh = filter->GetSharedMesh();
    if (material == nullptr || mesh == nullptr)
        return false;
    const uint32_t count = mesh->GetVertexCount();
    const VertexData& data = mesh->GetVertexData();
    // Indices are stored in 16 bits, which limits the vertex count. Channels 0 and 3 are required,
    // while 1 and 2 get default values below.
    if (count == 0 || count > 65535 || !data.HasChannel(0) || !data.HasChannel(3))
        return false;
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    if (triangles.empty())
        return false;
    prototype.vertices.resize(count);
    mesh->ExtractVertexArray(prototype.vertices.data());
    // White is the neutral value, since the instance tint is multiplied in later.
    prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
    if (data.HasChannel(2))
        mesh->ExtractColorArray(prototype.colors.data());
    prototype.normals.assign(count, Vector3f(0.0f, 1.0f, 0.0f));
    if (data.HasChannel(1))
    {
        const StrideIterator<Vector3f> normals = data.MakeStrideIterator<Vector3f>(1);
        for (uint32_t i = 0; i < count; ++i)
            prototype.normals[i] = normals[i];
    }
    prototype.uvs.resize(count);
    mesh->ExtractUvArray(0, reinterpret_cast<float*>(prototype.uvs.data()), 2);
    prototype.triangles.clear();
    for (uint32_t index : triangles)
    {
        // One bad index rejects the whole prototype; the caller then clears the arrays filled so
        // far.
        if (index >= count)
            return false;
        prototype.triangles.push_back(static_cast<uint16_t>(index));
    }
    // Looked up once, on the first call, and reused afterwards.
    static const DuvoraDod::FastPropertyName kMainTex = [] {
        DuvoraDod::FastPropertyName name;
        name.Init("_MainTex");
        return name;
    }();
    Texture* main = material->GetTexture(kMainTex);
    // GetTexture returns the base type, so the class is checked before the cast. Another kind of
    // texture leaves the result null, yet the geometry is still used.
    if (main != nullptr && main->GetClassID() == CLASS_Texture2D)
        texture = static_cast<Texture2D*>(main);
    return true;
}
} // namespace

void DetailDatabase::AwakeFromLoadThreaded()
{
    // Set whether or not an atlas can be packed here, so the main thread rebuilds the geometry in
    // either case.
    m_IsPrototypesDirty = true;
    GenerateTextureAtlasThreaded();
}

void DetailDatabase::GenerateTextureAtlasThreaded()
{
    // An atlas still waiting to be taken is kept; packing another would lose the only pointer to
    // it.
    if (m_PreloadTextureAtlasData.empty() || m_ThreadedAtlas != nullptr)
        return;
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        Object* object = InstanceIDToObjectPartiallyLoadedThreadSafe(reference.GetInstanceID(), true);
        // One missing texture gives up the whole pack, because rectangles are matched to
        // prototypes by position. RefreshPrototypes then packs on the main thread.
        if (object == nullptr || object->GetClassID() != CLASS_Texture2D)
            return;
        textures.push_back(static_cast<Texture2D*>(object));
    }
    bool anySRGB = false;
    // A single sRGB source makes the whole atlas sRGB; RefreshPrototypes decides the same way.
    for (Texture2D* texture : textures)
        anySRGB = anySRGB || texture->GetStoredColorSpace() == kTexColorSpaceSRGB;
    Texture2D* atlas = static_cast<Texture2D*>(Texture2D::PRODUCE(kMemBaseObject, kObjectCreateFromLoadingThread));
    if (atlas == nullptr)
        return;
    atlas->Reset();
    atlas->SetHideFlags(kHideAndDontSave);
    atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapMask, 1, -1, 0);
    atlas->SetStoredColorSpaceNoDirtyNoApply(anySRGB ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
    std::vector<Rectf> rects(textures.size(), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    if (!PackTextureAtlas(atlas, kMaxAtlasSize, static_cast<int>(textures.size()), textures.data(), rects.data(), 0, 0))
    {
        // Nothing of it is registered yet: it goes as it came.
        delete_object_internal_step2(atlas);
        return;
    }
    // Both members are set only after a successful pack, so a waiting atlas comes with its layout.
    m_PreloadTextureAtlasUVLayout = std::move(rects);
    m_ThreadedAtlas = atlas;
}

// Rebuilds every prototype's geometry with uvs in 0..1, then maps them into the atlas. The rebuild
// has to precede the mapping each time, as mapping uvs that are already placed would shrink them
// again.
void DetailDatabase::RefreshPrototypes()
{
    // Parallel to the prototypes, with null where there is no texture, so that index i means the
    // same prototype in textures and rectangles.
    std::vector<Texture2D*> textures(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        bool ready = false;
        if (prototype.usePrototypeMesh != 0 && prototype.prototype.Resolve() != nullptr)
            ready = SetupMeshPrototype(prototype, textures[i]);
        else if (prototype.usePrototypeMesh == 0)
            ready = (textures[i] = SetupGrassPrototype(prototype)) != nullptr;
        if (!ready)
        {
            CleanupPrototype(prototype);
            textures[i] = nullptr;
        }
    }
    // The prototype textures in order, so a later load can pack the atlas on its loading thread.
    m_PreloadTextureAtlasData.assign(textures.begin(), textures.end());
    if (m_ThreadedAtlas != nullptr)
    {
        Texture2D* threaded = m_ThreadedAtlas;
        // The member is cleared at once: from here the atlas is either registered or deleted
        // below, and MainThreadCleanup must not find it again.
        m_ThreadedAtlas = nullptr;
        std::vector<Rectf> layout = std::move(m_PreloadTextureAtlasUVLayout);
        m_PreloadTextureAtlasUVLayout.clear();
        if (layout.size() == m_DetailPrototypes.size())
        {
            if (Texture2D* old = m_AtlasTexture.Resolve())
                DestroySingleObject(old);
            // The id has to exist before the assignment to m_AtlasTexture, which refers to its
            // object by id.
            Object::AllocateAndAssignInstanceID(threaded);
            threaded->SetWrapMode(kWrapClamp);
            m_AtlasTexture = threaded;
            // A rectangle at x = 0.5 with width 0.25 takes u = 0 to 0.5 and u = 1 to 0.75.
            for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
                for (Vector2f& uv : m_DetailPrototypes[i].uvs)
                    uv = Vector2f(layout[i].x + layout[i].width * uv.x, layout[i].y + layout[i].height * uv.y);
            UploadTextureAtlas(threaded, false);
            m_IsPrototypesDirty = false;
            return;
        }
        // Packed for another prototype list: packed again below.
        delete_object_internal_step2(threaded);
    }
    // An atlas that still exists is packed again in place, so references to it stay valid.
    Texture2D* atlas = m_AtlasTexture.Resolve();
    if (atlas == nullptr)
    {
        atlas = CreateObjectFromCode<Texture2D>();
        atlas->SetHideFlags(kHideAndDontSave);
        atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapMask, 1, -1, 0);
        atlas->SetWrapMode(kWrapClamp);
        m_AtlasTexture = atlas;
    }
    bool anySRGB = false;
    for (Texture2D* texture : textures)
        anySRGB = anySRGB || (texture != nullptr && texture->GetStoredColorSpace() == kTexColorSpaceSRGB);
    atlas->SetStoredColorSpaceNoDirtyNoApply(anySRGB ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
    // The full unit square leaves uvs unchanged if there is no texture to pack.
    std::vector<Rectf> rects(textures.size(), Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    const bool any = std::any_of(textures.begin(), textures.end(), [](Texture2D* t) { return t != nullptr; });
    if (any)
        PackTextureAtlasSimple(atlas, kMaxAtlasSize, static_cast<int>(textures.size()), textures.data(), rects.data(), 0, true, false);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rects[i].x + rects[i].width * uv.x, rects[i].y + rects[i].height * uv.y);
    m_IsPrototypesDirty = false;
}

void DetailDatabase::UpdateDetailPrototypesIfDirty()
{
    if (m_IsPrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::MainThreadCleanup()
{
    // This atlas has no instance id yet and is deleted directly, whereas the registered one below
    // goes through DestroySingleObject.
    if (m_ThreadedAtlas != nullptr)
        delete_object_internal_step2(m_ThreadedAtlas);
    m_ThreadedAtlas = nullptr;
    m_PreloadTextureAtlasUVLayout.clear();
    // Resolved by id, so an atlas destroyed earlier in a teardown gives null and is not destroyed
    // twice.
    if (Texture2D* atlas = m_AtlasTexture.Resolve())
        DestroySingleObject(atlas);
    m_AtlasTexture = PPtr<Texture2D>();
}
