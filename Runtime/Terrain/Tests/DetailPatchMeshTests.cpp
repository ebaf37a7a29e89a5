/*
 * Checks how detail counts per cell become patch meshes: how density thins them, where instances
 * land, when a patch gives no mesh, and how a load replaces the texture atlas. The fixture fills
 * one patch of four, so a test knows its instance count (64 cells times the count) and still has
 * empty patches to ask for.
 */
#include <vector>

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
class DetailPatchMeshTest : public TerrainDataTest
{
protected:
    // One grass prototype of the given mode over a 2 x 2 grid of 8-cell patches, every cell of
    // patch (0, 0) holding `count`.
    DetailDatabase& Grass(DetailRenderMode mode, int count)
    {
        TerrainData& data = MakeData();
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        DetailPrototype grass;
        grass.prototypeTexture = texture;
        grass.renderMode = mode;
        DetailDatabase& details = data.GetDetailDatabase();
        details.SetDetailResolution(16, 8);
        details.SetDetailPrototypes({grass});
        const std::vector<int> counts(8 * 8, count);
        // The layer covers cells 0 to 7 on both axes, so patch (1, 1) keeps a count of zero.
        details.SetLayer(0, 0, 8, 8, 0, counts.data());
        return details;
    }
    static std::vector<Vector3f> Positions(Mesh& mesh)
    {
        std::vector<Vector3f> out(mesh.GetVertexCount());
        mesh.ExtractVertexArray(out.data());
        return out;
    }
};

TEST_F(DetailPatchMeshTest, DensityScalesCountsWithTheDither)
{
    struct Case
    {
        int count;
        float density;
        int instances;
    };
    // A count of 3 at full density gives 3 x 64 = 192 instances. Where count times density is
    // whole, as in 2 x 0.5 = 1, every cell keeps that many; 1 x 0.5 leaves a fraction, which the
    // dither turns into one instance in 32 of the 64 cells.
    for (const Case& c : {Case{3, 1.0f, 3 * 64}, Case{3, 0.0f, 0}, Case{1, 0.5f, 32}, Case{2, 0.5f, 64}})
    {
        DetailDatabase& details = Grass(DetailCameraFacing, c.count);
        int vertices = -1, indices = -1;
        details.ComputeVertexAndTriangleCount(details.GetPatches()[0], DetailCameraFacing, c.density, &vertices, &indices);
        // Each instance is a quad of four vertices and two triangles, hence six indices.
        EXPECT_EQ(c.instances * 4, vertices) << c.count << " at " << c.density;
        EXPECT_EQ(c.instances * 6, indices) << c.count << " at " << c.density;
    }
    // Half of every 8 x 8 block, where the dither value is 33 or more.
    int kept = 0;
    for (int lx = 0; lx < 8; ++lx)
        for (int ly = 0; ly < 8; ++ly)
            kept += DetailDatabase::InstancesOfCell(1, 0.5f, lx, ly);
    EXPECT_EQ(32, kept);
    // Whether a cell keeps its fractional instance depends on its place in the block: two
    // neighbouring cells with the same count and density differ.
    EXPECT_EQ(0, DetailDatabase::InstancesOfCell(1, 0.5f, 0, 0));
    EXPECT_EQ(1, DetailDatabase::InstancesOfCell(1, 0.5f, 0, 1));
}

TEST_F(DetailPatchMeshTest, MeshesArePlacedAgainAlikeAndCarryTheirTerrainPosition)
{
    DetailDatabase& details = Grass(DetailTerrainLit, 2);
    // The same patch, size and density are built twice. Equal positions show that placement
    // depends on the inputs and not on random state carried over from one build to the next.
    Mesh* first = details.BuildMesh(0, 0, Vector3f(32.0f, 10.0f, 32.0f), DetailTerrainLit, 1.0f);
    Mesh* second = details.BuildMesh(0, 0, Vector3f(32.0f, 10.0f, 32.0f), DetailTerrainLit, 1.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(2u * 64u * 4u, first->GetVertexCount());
    EXPECT_EQ(Positions(*first), Positions(*second));
    std::vector<Vector2f> terrainUV(first->GetVertexCount());
    // The second UV channel is read as two floats per vertex, straight into the Vector2f array.
    first->ExtractUvArray(1, reinterpret_cast<float*>(terrainUV.data()), 2);
    const std::vector<Vector3f> positions = Positions(*first);
    for (size_t instance = 0; instance < terrainUV.size() / 4; ++instance)
    {
        // An instance's four vertices share one terrain position, so the first serves as the
        // reference for the other three.
        const Vector2f uv = terrainUV[instance * 4];
        for (size_t i = 1; i < 4; ++i)
            EXPECT_EQ(uv, terrainUV[instance * 4 + i]);
        // Patch (0, 0) covers the first half of the 16-cell grid.
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 0.5f);
    }
    // The other modes and empty patches give no mesh.
    EXPECT_EQ(nullptr, details.BuildMesh(0, 0, Vector3f(32.0f, 10.0f, 32.0f), DetailMeshLit, 1.0f));
    EXPECT_EQ(nullptr, details.BuildMesh(1, 1, Vector3f(32.0f, 10.0f, 32.0f), DetailTerrainLit, 1.0f));
    // Coordinates outside the 2 x 2 patch grid, negative ones included, must give null as well.
    EXPECT_EQ(nullptr, details.BuildMesh(7, -1, Vector3f(32.0f, 10.0f, 32.0f), DetailTerrainLit, 1.0f));
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(DetailPatchMeshTest, PatchesStopAtTheVertexBudget)
{
    // 64 cells x 255 instances x 4 vertices = 65280 > 65000.
    DetailDatabase& details = Grass(DetailCameraFacing, 255);
    int vertices = 0, indices = 0;
    details.ComputeVertexAndTriangleCount(details.GetPatches()[0], DetailCameraFacing, 1.0f, &vertices, &indices);
    // The budget holds 65000 / 4 = 16250 whole instances, so 70 of the 16320 are dropped.
    EXPECT_EQ(65000, vertices);
    // Checked before the mesh is built, so the single match belongs to the counting call.
    EXPECT_EQ(1, Count("exceeding the limit (65k)"));
    Mesh* mesh = details.BuildMesh(0, 0, Vector3f(32.0f, 10.0f, 32.0f), DetailCameraFacing, 1.0f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(65000u, mesh->GetVertexCount());
    DestroySingleObject(mesh);
}

TEST_F(DetailPatchMeshTest, PrototypesWithoutTheirTextureYieldNothing)
{
    TerrainData& data = MakeData();
    DetailDatabase& details = data.GetDetailDatabase();
    details.SetDetailResolution(16, 8);
    DetailPrototype grass;
    details.SetDetailPrototypes({grass});
    EXPECT_TRUE(details.GetDetailPrototypes()[0].vertices.empty());
    const std::vector<int> counts(8 * 8, 4);
    details.SetLayer(0, 0, 8, 8, 0, counts.data());
    EXPECT_EQ(nullptr, details.BuildMesh(0, 0, Vector3f(32.0f, 10.0f, 32.0f), DetailTerrainLit, 1.0f));
    EXPECT_EQ(0, Count("rror"));
}
}

namespace
{
TEST_F(DetailPatchMeshTest, ALoadingThreadPacksTheAtlasThatTheMainThreadRegistersAndUploads)
{
    DetailDatabase& details = Grass(DetailTerrainLit, 1);
    ASSERT_EQ(1u, details.GetPreloadTextureAtlasData().size()) << "the atlas's textures are kept for the next load";
    // Taken by copy, because the load may write the prototype's UVs anew; the last check compares
    // the two.
    const std::vector<Vector2f> uvs = details.GetDetailPrototypes()[0].uvs;
    Texture2D* before = details.GetAtlasTexture();
    ASSERT_NE(nullptr, before);
    // The old atlas is later looked up by ID, since its pointer must not be followed once the
    // object is destroyed.
    const int beforeID = before->GetInstanceID();

    // The threaded step has to come first: it leaves a packed atlas waiting, and the main-thread
    // step takes it over and clears that state.
    details.AwakeFromLoadThreaded();
    ASSERT_TRUE(details.HasThreadedAtlas());
    EXPECT_EQ(before, details.GetAtlasTexture()) << "nothing changes before the main thread";
    details.AwakeFromLoad();
    EXPECT_FALSE(details.HasThreadedAtlas());
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(nullptr, atlas);
    EXPECT_NE(0, atlas->GetInstanceID());
    EXPECT_EQ(nullptr, Object::IDToPointer(beforeID)) << "the atlas it replaced is destroyed";
    EXPECT_EQ(uvs, details.GetDetailPrototypes()[0].uvs);
}
}
