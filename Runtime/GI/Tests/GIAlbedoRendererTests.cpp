// The realtime GI's surface inputs: the image steps (swizzle, chart-aware dilation, box
// downsampling) on their own, the meta pass drawn on llvmpipe into a system's lightmap space and
// handed to a recording solver, and the failures without a device or a working receiver.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/GI/GIAlbedoRenderer.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/GI/Tests/TerrainBaseMapSupport.h"
#include "Runtime/Terrain/Tests/TerrainSceneSupport.h"

namespace
{
// Alpha is a texel's coverage in the image steps: a texel with alpha 0 holds nothing and may be
// filled from its neighbours, one with 255 is fully covered.
const ColorRGBA32 kEmpty(0, 0, 0, 0);
const ColorRGBA32 kRed(255, 0, 0, 255);

// Compares alpha as well as colour, so a texel with the right colour but the wrong coverage does
// not pass.
bool Same(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Takes the image by value, so the caller's texels survive and the same input can be dilated again
// with another mask.
std::vector<ColorRGBA32> DilateOnce(std::vector<ColorRGBA32> image, int width, int height, const ChartMaskView* mask)
{
    // The second buffer, of the same size, for the step to work with; it must stay alive until the
    // result has been copied out.
    std::vector<ColorRGBA32> other(image.size(), kEmpty);
    ColorRGBA32* source = image.data();
    ColorRGBA32* target = other.data();
    Dilate(source, target, width, height, width, mask);
    // The result is read through `source` and not from `image`: the pointer is what names the
    // finished texels after the call, whichever of the two buffers they lie in.
    return std::vector<ColorRGBA32>(source, source + image.size());
}

TEST(GIAlbedoImage, SwizzleTurnsARGBIntoRGBA)
{
    uint8_t texels[8] = {1, 2, 3, 4, 9, 8, 7, 6};
    Swizzle(texels, 2, 1);
    // Each group of four moves its first byte to the end: 1 2 3 4 becomes 2 3 4 1. The second
    // texel has other values, so a step that handled one texel alone would show.
    const uint8_t expected[8] = {2, 3, 4, 1, 8, 7, 6, 9};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], texels[i]) << i;
}

TEST(GIAlbedoImage, DownsampleAveragesEachBlockInPlace)
{
    // Two 2 x 2 blocks side by side in a 4 x 2 image.
    ColorRGBA32 texels[8] = {ColorRGBA32(10, 0, 0, 255), ColorRGBA32(11, 0, 0, 255), ColorRGBA32(40, 4, 8, 255), ColorRGBA32(0, 0, 0, 255),
                             ColorRGBA32(10, 0, 0, 0),   ColorRGBA32(10, 0, 0, 0),   ColorRGBA32(40, 4, 8, 255), ColorRGBA32(0, 0, 0, 255)};
    // The results are packed at the front of the same array: the block of columns 0 and 1 goes to
    // texel 0, that of columns 2 and 3 to texel 1.
    Downsample(texels, 4, 2, 4);
    // Red is (10 + 11 + 10 + 10) / 4 = 10.25 and alpha (255 + 255 + 0 + 0) / 4 = 127.5, both
    // truncated. The colour is a plain mean: the two texels with alpha 0 count as much as the
    // covered ones.
    EXPECT_TRUE(Same(ColorRGBA32(10, 0, 0, 127), texels[0]));
    EXPECT_TRUE(Same(ColorRGBA32(20, 2, 4, 255), texels[1]));
}

TEST(GIAlbedoImage, DilationFillsEmptyTexelsFromTheirOwnChart)
{
    // 3 x 3, one red texel at the centre of the top row.
    std::vector<ColorRGBA32> image(9, kEmpty);
    // Index 1 is column 1 of row 0, so its neighbours, diagonals included, are texels 0, 2, 3, 4
    // and 5.
    image[1] = kRed;
    const std::vector<ColorRGBA32> filled = DilateOnce(image, 3, 3, nullptr);
    for (int i = 0; i < 9; ++i)
    {
        // One call spreads by one texel. Were a texel filled in this pass used as a source in the
        // same pass, the red would run on into the bottom row.
        const bool touches = i != 7 && i != 6 && i != 8;  // the bottom row is two rows away
        EXPECT_TRUE(Same(touches ? kRed : kEmpty, filled[i])) << "texel " << i;
    }

    // The left column is another chart: it stays empty.
    const int32_t charts[9] = {2, 1, 1, 2, 1, 1, 2, 1, 1};
    // The mask has one chart number for each texel, in the image's own size. The red texel is in
    // chart 1, and texels 0 and 3 touch it but belong to chart 2.
    const ChartMaskView mask{charts, 3, 3};
    const std::vector<ColorRGBA32> split = DilateOnce(image, 3, 3, &mask);
    EXPECT_TRUE(Same(kEmpty, split[0]));
    EXPECT_TRUE(Same(kEmpty, split[3]));
    EXPECT_TRUE(Same(kRed, split[2]));
    EXPECT_TRUE(Same(kRed, split[4]));

    // Neighbours weigh by their coverage; the alpha is the mean coverage of the covered ones.
    std::vector<ColorRGBA32> two(3, kEmpty);
    // The weights are alpha / 255: 1 for the red texel and 51 / 255 = 0.2 for the blue one, 1.2
    // together. Blue in the middle is then 200 x 0.2 / 1.2 = 33.3, truncated to 33.
    two[0] = ColorRGBA32(200, 0, 0, 255);
    two[2] = ColorRGBA32(0, 0, 200, 51);
    const std::vector<ColorRGBA32> mixed = DilateOnce(two, 3, 1, nullptr);
    EXPECT_EQ(166, mixed[1].r);  // 200 x 1 / 1.2, truncated
    EXPECT_EQ(33, mixed[1].b);
    EXPECT_EQ(153, mixed[1].a);  // 255 x 1.2 / 2
}

// With no coverage anywhere the weights add up to zero, so this is the case where a weighted mean
// has nothing to divide by.
TEST(GIAlbedoImage, NothingCoveredStaysZeroThroughThePostProcess)
{
    Image image(4, 4, kTexFormatARGB32);
    image.ClearImage(ColorRGBA32(0, 0, 0, 0), ImageReference::kClearAll);
    // 4 x 4 texels come out as 2 x 2, 16 bytes. They start as 0xEE so that a byte the step never
    // wrote cannot pass for a zero.
    std::vector<uint8_t> out(2 * 2 * 4, 0xEE);
    DilateAndDownsample(image, 1, 1, out.data(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(16, 0), out);

    // Without post-processing the image is copied as it is.
    for (int i = 0; i < 4 * 4 * 4; ++i)
        image.GetImageData()[i] = (uint8_t)i;
    std::vector<uint8_t> copy(4 * 4 * 4, 0);
    // With post-processing off the output is full size, 64 bytes here, and not a quarter of that.
    // As each byte holds its own index, a swizzle or an average would change some of them.
    PostprocessAlbedo(image, copy.data(), 1, 1, false, nullptr);
    for (size_t i = 0; i < copy.size(); ++i)
        ASSERT_EQ(i, copy[i]) << i;
}

// Stands in for the solver: it keeps copies of the images it is handed, so they can be compared
// after the update has returned, and its flags make chosen steps fail.
class RecordingAlbedoReceiver : public IGIAlbedoReceiver
{
public:
    bool PrepareSurfaceBuffers(const Hash128&, bool albedo) override
    {
        // Records what was asked for even when the answer is no, so a test can see that the
        // question came before the failure.
        prepared.push_back(albedo);
        return buffersReady;
    }
    bool StoreAlbedo(const GIAlbedoInputs& inputs) override
    {
        // Kept apart from `albedo`, which InitialiseAlbedo fills, so a test can tell the two
        // calls' images from each other.
        stored.assign(inputs.albedo, inputs.albedo + (size_t)inputs.width * inputs.height * 4);
        return true;
    }
    bool InitialiseAlbedo(const GIAlbedoInputs& inputs) override
    {
        albedo.assign(inputs.albedo, inputs.albedo + (size_t)inputs.width * inputs.height * 4);
        return albedoResult;
    }
    bool InitialiseEmissive(const GIAlbedoInputs& inputs) override
    {
        ++emissiveInits;
        range = inputs.emissiveRange;
        emissive.assign(inputs.emissive, inputs.emissive + (size_t)inputs.width * inputs.height * 4);
        return true;
    }
    bool SetMaterialEmissiveColour(const Hash128&, const Hash128& material, const ColorRGBAf& linear) override
    {
        lastMaterial = material;
        lastColor = linear;
        return true;
    }
    bool ApplyAlbedoData(const Hash128& system) override
    {
        applied.push_back(system);
        // Refuses the system whose first hash word is 13, after recording it; the other systems
        // are accepted.
        return system.hashData.u64[0] != 13;
    }

    bool albedoResult = true;
    bool buffersReady = true;
    std::vector<bool> prepared;
    std::vector<uint8_t> stored, albedo, emissive;
    int emissiveInits = 0;
    float range = 0;
    Hash128 lastMaterial;
    ColorRGBAf lastColor;
    std::vector<Hash128> applied;
};

TEST(GIAlbedoUpdates, EachFailingSystemIsReportedAndTheSetEmptied)
{
    RecordingAlbedoReceiver receiver;
    dynamic_array<Hash128> systems;
    // An empty set returns false: there was nothing to send.
    EXPECT_FALSE(IssueAlbedoUpdates(systems, receiver));
    systems.push_back(Hash128(1, 0));
    systems.push_back(Hash128(13, 0));
    systems.push_back(Hash128(2, 0));
    ScopedLogCapture log;
    // True although one of the three fails: a refusal is logged and does not change the result,
    // nor is the refused system kept in the set for another try.
    EXPECT_TRUE(IssueAlbedoUpdates(systems, receiver));
    EXPECT_EQ(3u, receiver.applied.size()) << "the others are still sent";
    EXPECT_EQ(1, log.Count("Failed to issue albedo update."));
    EXPECT_TRUE(systems.empty());
}

// A plain test without the scene fixture, so no graphics device has been made.
TEST(GIAlbedoUpdates, WithoutADeviceNothingIsRendered)
{
    ScopedLogCapture log;
    RecordingAlbedoReceiver receiver;
    AlbedoSystem system;
    system.albedoWidth = system.albedoHeight = 2;
    // 2 x 2 texels of 4 bytes, filled with 7 so that clearing or resizing the image before the
    // failure would be seen.
    system.albedoTexels.assign(16, 7);
    EXPECT_FALSE(UpdateAlbedo(system, true, false, &receiver));
    EXPECT_EQ(1, log.Count("Error: Global Illumination requires a graphics device to render albedo."));
    EXPECT_EQ(std::vector<uint8_t>(16, 7), system.albedoTexels) << "the inputs are left as they were";
    EXPECT_TRUE(receiver.albedo.empty());
}

// A MeshRenderer whose quad fills the system's dynamic lightmap UVs (or their left half).
class GIAlbedoRenderTest : public gles_scene_test::GLESSceneTest
{
protected:
    // The quad is placed by its UVs and not by its vertices: with `uvRight` at 0.5 the vertices
    // still span -1 to 1, but half of the lightmap is drawn.
    MeshRenderer* NewRenderer(Derud::Material* material, float uvRight = 1.0f)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f v[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
        mesh->SetVertices(v, 4);
        const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(uvRight, 0), Vector2f(uvRight, 1), Vector2f(0, 1)};
        // Channel 2 holds the dynamic lightmap UVs that the meta pass draws into.
        mesh->SetUv(2, uv, 4);
        const uint16_t faces[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetIndices(faces, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        Derud::GameObject& go = CreateGameObject("Surface", "Transform", "MeshRenderer", nullptr);
        MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
        renderer->SetSharedMesh(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        return renderer;
    }

    // A system with one object, found again by its instance ID, so the renderer must live until
    // the update. `size` is the finished image's side; the render is twice as large each way and
    // is then downsampled.
    AlbedoSystem System(MeshRenderer* renderer, int size = 4)
    {
        AlbedoSystem system;
        system.system = Hash128(5, 6);
        system.albedoWidth = system.albedoHeight = size;
        AlbedoRendererObject object;
        object.instanceID = renderer->GetInstanceID();
        system.objects.push_back(object);
        return system;
    }
};

TEST_F(GIAlbedoRenderTest, TheDiffuseShaderHasAMetaPassLast)
{
    Derud::Material* diffuse = MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1));
    const int index = GetMetaShaderPassIndex(*diffuse);
    ASSERT_GE(index, 0);
    // Starts at a value neither outcome gives, so the checks prove that the call writes the index,
    // also when there is no pass and it becomes -1.
    int found = -2;
    EXPECT_NE(nullptr, GetMetaShaderPass(*diffuse, found));
    EXPECT_EQ(index, found);
    Derud::Material* sky = Derud::Material::CreateMaterial(*m_ByName["Skybox/6 Sided"], 0);
    EXPECT_EQ(-1, GetMetaShaderPassIndex(*sky));
    EXPECT_EQ(nullptr, GetMetaShaderPass(*sky, found));
    EXPECT_EQ(-1, found);
}

// Material flags as used here: 1 realtime emission, 2 baked emission, and 4 added to them for no
// emission.
TEST_F(GIAlbedoRenderTest, AlbedoFillsTheSystemAndEmissionFollowsTheFlags)
{
    Derud::Material* material = MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(0.5f, 0.25f, 1.0f, 1));
    material->SetColor(gles_scene_test::Name("_EmissionColor"), ColorRGBAf(1, 1, 1, 1));
    material->SetGlobalIlluminationFlags(1);  // realtime emissive
    AlbedoSystem system = System(NewRenderer(material));
    RecordingAlbedoReceiver receiver;
    ASSERT_TRUE(UpdateAlbedo(system, true, false, &receiver));
    ASSERT_EQ(64u, receiver.albedo.size());
    EXPECT_EQ(system.albedoTexels, receiver.albedo);
    EXPECT_EQ(system.albedoTexels, receiver.stored) << "stored before the emissive render";
    // Emission is stored as the square root of its share of this range, which gives dark values
    // more of the 8 bits: 255 x sqrt(1 / 97) = 25.9, seen as 26 below.
    EXPECT_EQ(97.0f, receiver.range);
    for (size_t i = 0; i < 64; i += 4)
    {
        EXPECT_NEAR(128, receiver.albedo[i + 0], 1) << "texel " << i / 4;
        EXPECT_NEAR(64, receiver.albedo[i + 1], 1);
        EXPECT_NEAR(247, receiver.albedo[i + 2], 1) << "at most 0.97";
        EXPECT_EQ(255, receiver.albedo[i + 3]);
        EXPECT_NEAR(26, receiver.emissive[i + 0], 1) << "sqrt(1 / 97)";
        EXPECT_EQ(255, receiver.emissive[i + 3]);
    }

    // No emission: a material that says so draws nothing into the emissive target.
    material->SetGlobalIlluminationFlags(5);
    // 5 is 1 + 4: the realtime bit is still set, but the 4 overrules it. Alpha is zero too, so the
    // texels count as uncovered and not as black emission.
    ASSERT_TRUE(UpdateAlbedo(system, true, false, &receiver));
    EXPECT_EQ(std::vector<uint8_t>(64, 0), receiver.emissive);
    // Baked emission only when asked for.
    material->SetGlobalIlluminationFlags(2);
    ASSERT_TRUE(UpdateAlbedo(system, true, false, &receiver));
    // The first texel's alpha tells whether the object was drawn at all, whatever its colour.
    EXPECT_EQ(0, receiver.emissive[3]);
    ASSERT_TRUE(UpdateAlbedo(system, true, true, &receiver));
    EXPECT_EQ(255, receiver.emissive[3]);
    // Without the emissive update the image is zero and the buffer still initialised from it.
    const int inits = receiver.emissiveInits;
    ASSERT_TRUE(UpdateAlbedo(system, false, false, &receiver));
    EXPECT_EQ(std::vector<uint8_t>(64, 0), system.emissiveTexels);
    EXPECT_EQ(inits + 1, receiver.emissiveInits);

    // The fast update sends the linear colour and initialises the emissive buffer again.
    EXPECT_TRUE(FastUpdateEmissive(Hash128(9, 9), &system, ColorRGBAf(0.5f, 1, 0, 0.3f), &receiver));
    EXPECT_EQ(Hash128(9, 9), receiver.lastMaterial);
    // The colour channels are made linear, 0.5 becoming about 0.214, while alpha passes through
    // unchanged.
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), receiver.lastColor.r);
    EXPECT_FLOAT_EQ(0.3f, receiver.lastColor.a);
    EXPECT_EQ(inits + 2, receiver.emissiveInits);
    // Without a system there is no emissive image to initialise the buffer from, so the call
    // fails.
    EXPECT_FALSE(FastUpdateEmissive(Hash128(9, 9), nullptr, ColorRGBAf(), &receiver));
}

// A system the solver cannot take its inputs for is found out before anything is rendered or
// kept: its images stay as they were, nothing reaches the receiver, and an emission colour is
// not stored.
TEST_F(GIAlbedoRenderTest, MissingSolverBuffersLeaveTheImagesAsTheyWere)
{
    Derud::Material* material = MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(0.5f, 0.25f, 1.0f, 1));
    AlbedoSystem system = System(NewRenderer(material));
    RecordingAlbedoReceiver receiver;
    ASSERT_TRUE(UpdateAlbedo(system, true, false, &receiver));
    EXPECT_EQ(std::vector<bool>{true}, receiver.prepared) << "the albedo's buffers too";
    const std::vector<uint8_t> albedo = system.albedoTexels, emissive = system.emissiveTexels;
    // A fresh recorder, so that anything found in it below comes from the failing calls.
    receiver = RecordingAlbedoReceiver();
    receiver.buffersReady = false;
    // A new colour makes the check meaningful: a render that went ahead would turn the kept red,
    // green and blue texels into pure green.
    material->SetColor(gles_scene_test::Name("_Color"), ColorRGBAf(0, 1, 0, 1));
    EXPECT_FALSE(UpdateAlbedo(system, true, false, &receiver));
    EXPECT_EQ(albedo, system.albedoTexels);
    EXPECT_EQ(emissive, system.emissiveTexels);
    EXPECT_TRUE(receiver.stored.empty()) << "nothing overwritten";
    EXPECT_EQ(0, receiver.emissiveInits);

    EXPECT_FALSE(FastUpdateEmissive(Hash128(9, 9), &system, ColorRGBAf(1, 1, 1, 1), &receiver));
    EXPECT_EQ(Hash128(), receiver.lastMaterial) << "the colour is not stored";
    // True is from UpdateAlbedo, false from FastUpdateEmissive, which leaves the albedo alone.
    EXPECT_EQ((std::vector<bool>{true, false}), receiver.prepared) << "the emission's buffers only";
}

TEST_F(GIAlbedoRenderTest, DilationSpreadsTheCoveredHalfIntoTheEmptyOne)
{
    Derud::Material* material = MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1));
    AlbedoSystem system = System(NewRenderer(material, 0.5f), 4);  // rendered at 8 x 8, left 4 columns drawn
    RecordingAlbedoReceiver receiver;
    ASSERT_TRUE(UpdateAlbedo(system, false, false, &receiver));
    for (int y = 0; y < 4; ++y)
    {
        // A row is 4 texels of 4 bytes, so bytes 3, 7, 11 and 15 are the four alphas and byte 8 is
        // the third texel's red.
        const uint8_t* row = &system.albedoTexels[(size_t)y * 16];
        EXPECT_EQ(255, row[3]) << "row " << y << ": covered";
        EXPECT_EQ(255, row[7]);
        // The third texel averages rendered columns 4 and 5. Dilation fills column 4 from column 3
        // and leaves 5 empty: alpha is 255 / 2, truncated to 127, and red, capped at 0.97 or 247,
        // gives 247 / 2 = 123.
        EXPECT_EQ(127, row[11]) << "half its texels filled by one dilation";
        EXPECT_EQ(0, row[15]) << "beyond the dilation's reach";
        EXPECT_NEAR(123, row[8], 1) << "the neighbours' colour, averaged with an empty texel";
    }

    // Another chart on the empty side keeps it empty.
    std::vector<int32_t> charts(64);
    // The charts are numbered at the rendered size of 8 x 8, not the finished 4 x 4, because
    // dilation runs before downsampling. The border lies between columns 3 and 4, just where the
    // drawn half ends.
    for (int i = 0; i < 64; ++i)
        charts[i] = (i % 8) < 4 ? 1 : 2;
    const ChartMaskView mask{charts.data(), 8, 8};
    // The system keeps a pointer to the mask, and the mask one to `charts`, so both must outlive
    // the updates that use them.
    system.chartMask = &mask;
    ASSERT_TRUE(UpdateAlbedo(system, false, false, &receiver));
    EXPECT_EQ(0, system.albedoTexels[11]);
    EXPECT_EQ(255, system.albedoTexels[7]);

    // A receiver refusing the albedo fails the update.
    receiver.albedoResult = false;
    EXPECT_FALSE(UpdateAlbedo(system, false, false, &receiver));
}
}

// A terrain of 2 x 2 chunks, one system each: every chunk's system draws the terrain's proxy
// quad with its own quarter of the base map, composed into the terrain's chunk placement.
TEST_F(GIAlbedoRenderTest, EachTerrainChunkDrawsItsQuarterOfTheBaseMap)
{
    terrain_scene::ScopedTerrainManager terrains;
    TerrainData& data = terrain_scene::MakeTerrainData(33, Vector3f(32, 4, 32), false);
    Terrain& terrain = terrain_scene::MakeTerrain(data);
    const ColorRGBA32 quarters[4] = {ColorRGBA32(200, 40, 40, 255), ColorRGBA32(40, 200, 40, 255), ColorRGBA32(40, 40, 200, 255),
                                     ColorRGBA32(200, 200, 40, 255)};
    Derud::Material* base = terrainbasemap::PaintQuarters(terrain, quarters);
    ASSERT_NE(base, nullptr);

    EnlightenSceneMapping mapping;
    for (int j = 0; j < 4; ++j)
    {
        EnlightenRendererInformation record;
        // All four records name the same terrain; it is a record's place in the list that tells
        // the chunks apart.
        record.renderer = PPtr<Object>(&terrain);
        record.systemId = j;
        mapping.m_Renderers.push_back(record);
        EnlightenSystemInformation system;
        // The system's records are the run of `rendererSize` entries from `rendererIndex`: one
        // each, so system j has record j.
        system.rendererIndex = unsigned(j);
        system.rendererSize = 1;
        system.inputSystemHash.hash = Hash128(100 + j, 1);
        mapping.m_Systems.push_back(system);
    }
    mapping.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation());
    mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{0, 2, 2});
    // Called once the lists are filled, as the tables are made from them. The placements changed
    // below are still picked up without building again.
    mapping.BuildRemapTables();

    // The terrain's chunk placement composes into each record's own.
    terrain.m_ChunkDynamicUVST = Vector4f(0.5f, 0.25f, 0.5f, 0.25f);
    mapping.m_Renderers[2].dynamicLightmapSTInSystem = Vector4f(2, 2, 0.5f, 0.25f);
    dynamic_array<AlbedoRendererObject> objects(kMemTempAlloc);
    ASSERT_TRUE(CollectAlbedoObjects(mapping, Hash128(102, 1), objects));
    ASSERT_EQ(1u, objects.size());
    EXPECT_EQ(terrain.GetInstanceID(), objects[0].instanceID);
    // Chunk 2 in rows of 2 is column 0, row 1; with a scale of one half its offset is (0, 0.5).
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.0f, 0.5f), objects[0].terrainChunkST) << "the third chunk: left, upper row";
    // The terrain's placement is applied first, then the record's: the scale is 0.5 x 2 = 1 and
    // 0.25 x 2 = 0.5, the offset 0.5 x 2 + 0.5 = 1.5 and 0.25 x 2 + 0.25 = 0.75. The other order
    // would give an x offset of 0.75.
    EXPECT_EQ(Vector4f(1.0f, 0.5f, 1.5f, 0.75f), objects[0].lightmapST);
    // Back to the identity, so that below each chunk's quad fills its whole system.
    terrain.m_ChunkDynamicUVST = Vector4f(1, 1, 0, 0);
    mapping.m_Renderers[2].dynamicLightmapSTInSystem = Vector4f(1, 1, 0, 0);

    for (int j = 0; j < 4; ++j)
    {
        AlbedoSystem system;
        system.system = Hash128(100 + j, 1);
        system.albedoWidth = system.albedoHeight = 2;
        ASSERT_TRUE(CollectAlbedoObjects(mapping, system.system, system.objects));
        RecordingAlbedoReceiver receiver;
        ASSERT_TRUE(UpdateAlbedo(system, true, false, &receiver));
        ASSERT_EQ(16u, receiver.albedo.size());
        for (size_t i = 0; i < 16; i += 4)
        {
            // The brightest channel, 200, is below the 0.97 cap of 247, so the painted colours
            // come back uncut.
            EXPECT_NEAR(quarters[j].r, receiver.albedo[i + 0], 2) << "chunk " << j << " texel " << i / 4;
            EXPECT_NEAR(quarters[j].g, receiver.albedo[i + 1], 2) << "chunk " << j;
            EXPECT_NEAR(quarters[j].b, receiver.albedo[i + 2], 2) << "chunk " << j;
            EXPECT_EQ(255, receiver.albedo[i + 3]) << "the quad covers the chunk's system";
        }
        EXPECT_EQ(std::vector<uint8_t>(16, 0), receiver.emissive) << "terrains give off no light";
    }
    // Drawing a chunk needs the base map narrowed to that chunk's quarter; a tiling left behind on
    // this shared material would show up wherever else it is used.
    EXPECT_EQ(Vector4f(1, 1, 0, 0), base->GetTextureScaleAndOffset(gles_scene_test::Name("_MainTex"))) << "the base map's own tiling is back";
}
