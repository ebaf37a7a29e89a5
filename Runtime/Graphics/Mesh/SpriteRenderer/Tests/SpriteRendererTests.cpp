/*
 * Checks how sprite renderers turn sprites, tints and flips into vertices, bounds, material
 * keywords and draw batches. The fixture makes a BatchCountingDevice the current device and builds
 * an object model beside it, in which the Make helpers create textures, sprites and renderers. The
 * batch tests fill a RenderMultipleMeshData, call RenderMultiple on the first renderer, end the
 * geometry job frame and read what the device recorded. The byte-level tests rebuild the expected
 * vertices and indices with TransformSprite.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Geometry/GameObjectSpriteOutline.h"
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Mesh/SpriteVertexKernels.h"
#include "Runtime/Graphics/Sprites/Tests/SpriteTestSupport.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Shaders/Material/Tests/MaterialTestSupport.h"

namespace
{
// Counts the batches the sprite renderer schedules and the jobs and vertices of each.
class BatchCountingDevice : public RecordingGfxDevice
{
public:
    struct Batch
    {
        int jobs = 0;
        uint32_t vertices = 0, indices = 0;
        std::vector<uint32_t> jobVertices;
        DynamicVBOChunkHandle chunk;  // where the jobs write, readable until the frame ends
    };
    // Adds up the instructions, then leaves the real scheduling to the base device. The chunk
    // handle is copied after the base call because that call fills it in.
    void ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions, int count,
                                                GfxPrimitiveType topology, DynamicVBOChunkHandle* outHandle) override
    {
        Batch batch;
        batch.jobs = count;
        for (int i = 0; i < count; ++i)
        {
            batch.vertices += instructions[i].vertexCount;
            batch.indices += instructions[i].indexCount;
            batch.jobVertices.push_back(instructions[i].vertexCount);
        }
        RecordingGfxDevice::ScheduleDynamicVBOGeometryJobsInternal(function, instructions, count, topology, outHandle);
        batch.chunk = *outHandle;
        batches.push_back(batch);
    }
    std::vector<Batch> batches;
};

class SpriteRendererTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options ModelOptions()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }
    struct CurrentDevice
    {
        explicit CurrentDevice(GfxDevice& d) { SetGfxDevice(&d); }
        ~CurrentDevice() { SetGfxDevice(nullptr); }
    };

    SpriteRendererTest() : model(ModelOptions())
    {
        // The capabilities are global, so they are reset here and again in the destructor;
        // otherwise the values set here would carry over into other tests.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.Reset();
        caps.maxTextureSize = 4096;
        caps.npot = caps.npotRT = 2;
        Derud::GameObject::InitializeMessageHandlers();
    }
    ~SpriteRendererTest() override
    {
        // Runs while the model and the device are still alive, since members are destroyed after
        // this body.
        Renderer::UpdateAllRenderersInternal(true);
        GetGraphicsCaps().Reset();
    }

    Texture2D& MakeTexture(int w, int h)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(w, h, kTexFormatRGBA32, 0, 1, -1, 0));
        return *texture;
    }
    // The rect is in pixels at 100 pixels a unit, so 200 x 100 gives a sprite 2 x 1 units large.
    // The pivot is a fraction of the rect and becomes the sprite's own origin.
    Sprite& MakeSprite(Texture2D& texture, const Rectf& rect, const Vector2f& pivot = Vector2f(0.5f, 0.5f))
    {
        Sprite* sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
        sprite->Initialize(&texture, rect, pivot, 100.0f, 0, kSpriteMeshTypeFullRect, Vector4f());
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *sprite;
    }
    // A sprite of n quads (4 n vertices) over one texture.
    Sprite& MakeQuadsSprite(Texture2D& texture, int quads)
    {
        Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
        std::vector<Vector2f> v;
        std::vector<std::uint16_t> idx;
        for (int q = 0; q < quads; ++q)
        {
            // The quads lie on top of one another, as the tests need their counts and not their
            // looks. The second quad has b = 4 and the indices 4, 5, 6, 6, 5, 7. Indices are 16
            // bits wide; the largest case, 8192 quads, ends at index 32767 and fits.
            const std::uint16_t b = static_cast<std::uint16_t>(v.size());
            v.insert(v.end(), {Vector2f(0, 0), Vector2f(10, 0), Vector2f(0, 10), Vector2f(10, 10)});
            idx.insert(idx.end(), {b, std::uint16_t(b + 1), std::uint16_t(b + 2), std::uint16_t(b + 2), std::uint16_t(b + 1),
                                   std::uint16_t(b + 3)});
        }
        sprite.GetWritableRenderData().SetMeshTypeBit(true);
        EXPECT_TRUE(sprite.OverrideGeometry(v.data(), v.size(), idx.data(), idx.size()));
        return sprite;
    }
    SpriteRenderer& MakeRenderer(Sprite* sprite, const char* name = "Sprite")
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "SpriteRenderer", nullptr);
        SpriteRenderer& renderer = *go.QueryComponent<SpriteRenderer>();
        if (sprite != nullptr)
            renderer.SetSprite(sprite);
        return renderer;
    }
    // The smallest channel set, which gives mask 0x0D and 24 bytes a vertex; tests that need
    // normals or tangents bind them on top.
    static ChannelAssigns PositionColorUV()
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);  // NOLINT
        return channels;
    }
    // Needs at least one renderer, because the first receives the call for the whole list. The
    // entries live in a local vector, so the job frame is ended before they go.
    void DrawBatch(std::vector<SpriteRenderer*> renderers)
    {
        std::vector<RenderMultipleEntry> entries(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            renderers[i]->UpdateTransformInfo();
            entries[i].worldMatrix = renderers[i]->GetWorldMatrix();
            entries[i].renderer = renderers[i];
        }
        RenderMultipleMeshData data;
        data.entries = entries.data();
        data.count = static_cast<int>(entries.size());
        renderers[0]->RenderMultiple(data, PositionColorUV());
        device.EndGeometryJobFrame();
    }

    // The order of these members matters. The device exists before CurrentDevice publishes it and
    // before the model is built; destruction runs backwards, so the model goes while a device is
    // still current, and the global pointer is cleared before the device itself goes.
    BatchCountingDevice device;
    CurrentDevice current{device};
    ScopedObjectModel model;
};
}

TEST_F(SpriteRendererTest, VertexColourIsConvertedToLinearBeforeBytes)
{
    struct Case { ColorRGBAf color; bool linear; ColorRGBA32 bytes; };
    // In linear space 0.5 becomes 0.214, times 255 is 54.6 and rounds to 55, while alpha is not
    // converted and gives 127.5, rounded to 128. The 2 and the -1 show the clamp to the range 0 to
    // 1. In the last row 0.04045 stays unconverted: 10.3, so 10.
    const Case cases[] = {
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), true, ColorRGBA32(55, 55, 55, 128)},
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), false, ColorRGBA32(128, 128, 128, 128)},
        {ColorRGBAf(1, 0, 2, 1), true, ColorRGBA32(255, 0, 255, 255)},
        {ColorRGBAf(-1, 0.04045f, 1, 0), false, ColorRGBA32(0, 10, 255, 0)},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 got = SpriteVertexColor(c.color, c.linear);
        EXPECT_EQ(got, c.bytes) << int(got.r) << " " << int(got.g) << " " << int(got.b) << " " << int(got.a);
    }
}

TEST_F(SpriteRendererTest, BoundsFollowTheSpriteAndTheFlips)
{
    Texture2D& texture = MakeTexture(256, 256);
    SpriteRenderer& none = MakeRenderer(nullptr);
    AABB empty;
    none.GetLocalAABB(empty);
    EXPECT_EQ(empty.GetExtent(), Vector3f(0, 0, 0));

    struct Case { Vector2f pivot; bool flipX; float minX, maxX; };
    // 200 pixels are 2 units. With the pivot in the middle the box spans -1 to 1 and a flip maps
    // it onto itself; with the pivot at the left edge it spans 0 to 2, and the flip mirrors it
    // about the pivot to -2 to 0. The last row is the one that notices bounds which ignore the
    // flip.
    const Case cases[] = {
        {Vector2f(0.5f, 0.5f), false, -1, 1},
        {Vector2f(0.5f, 0.5f), true, -1, 1},
        {Vector2f(0, 0.5f), false, 0, 2},
        {Vector2f(0, 0.5f), true, -2, 0},
    };
    for (const Case& c : cases)
    {
        SpriteRenderer& renderer = MakeRenderer(&MakeSprite(texture, Rectf(0, 0, 200, 100), c.pivot));
        renderer.SetFlipX(c.flipX);
        // SetFlipX stores the flag and nothing more, so the bounds have to be marked changed by
        // hand before they are read.
        renderer.BoundsChanged();
        AABB box;
        renderer.GetLocalAABB(box);
        EXPECT_FLOAT_EQ(box.GetCenter().x - box.GetExtent().x, c.minX);
        EXPECT_FLOAT_EQ(box.GetCenter().x + box.GetExtent().x, c.maxX);
    }
}

TEST_F(SpriteRendererTest, MaterialSlotOneWarnsAndDrawsNothing)
{
    Texture2D& texture = MakeTexture(64, 64);
    SpriteRenderer& renderer = MakeRenderer(&MakeSprite(texture, Rectf(0, 0, 64, 64)), "Hero");
    ScopedLogCapture log;
    renderer.Render(1, PositionColorUV());
    EXPECT_EQ(log.Count("Hero has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
                        "SpriteRenderer's material list."),
              1);
}

TEST_F(SpriteRendererTest, SettingTheSameSpriteAgainRecomputesNothing)
{
    Texture2D& texture = MakeTexture(64, 64);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
    SpriteRenderer& renderer = MakeRenderer(&sprite);
    // MakeRenderer has already set the sprite, so the sheet was filled at least once; the test
    // compares with this count instead of a fixed number.
    const int setups = renderer.GetPropertySetupCount();
    EXPECT_GE(setups, 1);
    renderer.SetSprite(&sprite);
    EXPECT_EQ(renderer.GetPropertySetupCount(), setups);
    renderer.SetSprite(PPtr<Sprite>());
    EXPECT_EQ(renderer.GetSprite().GetInstanceID(), 0);
    EXPECT_EQ(renderer.GetGeometry(), nullptr);
}

TEST_F(SpriteRendererTest, TheAlphaTextureTurnsTheExternalAlphaKeywordOnInEveryMaterial)
{
    Texture2D& texture = MakeTexture(64, 64);
    Texture2D& alpha = MakeTexture(64, 64);
    Sprite& plain = MakeSprite(texture, Rectf(0, 0, 64, 64));
    Sprite& separate = MakeSprite(texture, Rectf(0, 0, 64, 64));
    separate.GetWritableRenderData().alphaTexture = &alpha;
    auto makeMaterial = [](const char* name) {
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(materialtest::PlainShaderText(name).c_str()), false);
        return Derud::Material::CreateMaterial(*shader, 0, false);
    };
    // The renderer starts without a sprite so that the materials are in their slots before
    // SetSprite sets the properties up, which is when the keyword is written into the materials
    // themselves.
    SpriteRenderer& renderer = MakeRenderer(nullptr);
    Derud::Material* first = makeMaterial("Test/SpriteA");
    Derud::Material* second = makeMaterial("Test/SpriteB");
    renderer.SetMaterialCount(3);
    renderer.SetMaterial(first, 0);
    renderer.SetMaterial(nullptr, 1);  // an empty slot is passed over
    renderer.SetMaterial(second, 2);
    EXPECT_FALSE(first->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));

    renderer.SetSprite(&separate);
    EXPECT_TRUE(first->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));
    EXPECT_TRUE(second->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));

    renderer.SetSprite(&plain);
    EXPECT_FALSE(first->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));
    EXPECT_FALSE(second->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));

    // The same sprite with its alpha texture cleared turns the keyword off when the renderer
    // sets its properties up again.
    renderer.SetSprite(&separate);
    EXPECT_TRUE(first->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));
    separate.GetWritableRenderData().alphaTexture = PPtr<Texture2D>();
    // Clearing the alpha texture leaves the sprite reference as it was, and SetSprite does nothing
    // for an equal reference, so the properties are set up directly.
    renderer.SetupProperties();
    EXPECT_FALSE(first->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));
    EXPECT_FALSE(second->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));
}

TEST_F(SpriteRendererTest, BatchesSplitIntoJobsOf64AndEndAtTheirLimits)
{
    Texture2D& texture = MakeTexture(64, 64);
    struct Case { const char* name; int sprites; int quadsPerSprite; std::vector<int> jobsPerBatch; };
    // A job takes 64 sprites. 8129 sprites are 127 x 64 + 1, so the last one opens the 128th job;
    // the batch ends there, and the 8130th sprite goes to a new batch although the first holds
    // just 32516 vertices. With 8 vertices a sprite, 4095 sprites make 32760 vertices in 63 full
    // jobs and one of 63; the 4096th would reach the limit of 32768, so it starts a batch of its
    // own.
    const Case cases[] = {
        {"65 sprites: two jobs in one batch", 65, 1, {2}},
        {"8129 sprites: one batch of 128 jobs", 8129, 1, {128}},
        {"8130 sprites: the 8130th opens a second batch", 8130, 1, {128, 1}},
        {"8-vertex sprites: the batch ends before the 4096th", 4096, 2, {64, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sprite& sprite = MakeQuadsSprite(texture, c.quadsPerSprite);
        std::vector<SpriteRenderer*> renderers;
        for (int i = 0; i < c.sprites; ++i)
            renderers.push_back(&MakeRenderer(&sprite));
        device.batches.clear();
        DrawBatch(renderers);
        ASSERT_EQ(device.batches.size(), c.jobsPerBatch.size());
        uint32_t total = 0;
        for (size_t b = 0; b < c.jobsPerBatch.size(); ++b)
        {
            EXPECT_EQ(device.batches[b].jobs, c.jobsPerBatch[b]) << "batch " << b;
            EXPECT_LT(device.batches[b].vertices, SpriteRenderer::kMaxBatchVertices);
            total += device.batches[b].vertices;
        }
        // The split may neither lose nor repeat a sprite: in the third case 32516 + 4 vertices
        // make 8130 x 4 = 32520.
        EXPECT_EQ(total, uint32_t(c.sprites) * 4u * uint32_t(c.quadsPerSprite));
        for (SpriteRenderer* r : renderers)
            DestroyObjectHighLevel(&r->GetGameObject());
    }
}

TEST_F(SpriteRendererTest, ASpriteTooLargeForAnyBatchIsDrawnAloneAndTheBatchFinishes)
{
    Texture2D& texture = MakeTexture(64, 64);
    Sprite& huge = MakeQuadsSprite(texture, 8192);   // 32768 vertices
    Sprite& small = MakeQuadsSprite(texture, 1);
    std::vector<SpriteRenderer*> renderers = {&MakeRenderer(&small), &MakeRenderer(&huge), &MakeRenderer(&small)};
    DrawBatch(renderers);
    // The huge sprite reaches the vertex limit by itself, so it fits no batch. The two small ones
    // still share one, 4 + 4 = 8 vertices: the sprite between them does not split it.
    ASSERT_EQ(device.batches.size(), 1u);
    EXPECT_EQ(device.batches[0].vertices, 8u);
}

// An entry naming sub-mesh 1 sends the whole list one by one, whether the first batch meets it
// or it lies past that batch: the device sees exactly the single draws (no batch, no fence, no
// world matrix of the batched path), the entry's warning once, and the references balance.
TEST_F(SpriteRendererTest, AnEntryNamingAnotherSubMeshDrawsTheWholeListOneByOne)
{
    Texture2D& texture = MakeTexture(64, 64);
    Sprite& sprite = MakeQuadsSprite(texture, 1);
    // Taken before any drawing, so that the comparison below reveals a geometry reference which an
    // abandoned batch took and kept.
    const int refs = sprite.GetRenderData().GetSharedData()->GetRefCount();
    device.GetDynamicVBO();  // made before both recordings
    struct Case { const char* name; int sprites; int subsetAt; };
    // Entry 66 lies beyond the 64 sprites of the first job, entry 8150 beyond the 8129 one-quad
    // sprites that fill a batch. In the last case a whole batch could be scheduled before the odd
    // entry comes up, so the list has to be checked to its end before anything reaches the device.
    const Case cases[] = {
        {"in the first job", 10, 3},
        {"after the first job closed", 70, 66},
        {"past the first batch", 8200, 8150},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SpriteRenderer*> renderers;
        for (int i = 0; i < c.sprites; ++i)
            renderers.push_back(&MakeRenderer(&sprite, "Named"));
        std::vector<RenderMultipleEntry> entries(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            renderers[i]->UpdateTransformInfo();
            entries[i].worldMatrix = renderers[i]->GetWorldMatrix();
            entries[i].renderer = renderers[i];
            entries[i].transformType = kTransformTypeNonUniformScale;
        }
        entries[c.subsetAt].subsetIndex = 1;
        RenderMultipleMeshData data;
        data.entries = entries.data();
        data.count = static_cast<int>(entries.size());

        device.batches.clear();
        device.ClearCalls();
        std::vector<std::string> calls;
        {
            ScopedLogCapture log;
            renderers[0]->RenderMultiple(data, PositionColorUV());
            device.EndGeometryJobFrame();
            calls = device.GetCallNames();
            EXPECT_EQ(log.Count("Named has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset "
                                "the SpriteRenderer's material list."),
                      1);
        }
        EXPECT_TRUE(device.batches.empty());
        EXPECT_EQ(refs, sprite.GetRenderData().GetSharedData()->GetRefCount());

        device.ClearCalls();
        {
            ScopedLogCapture log;
            // The expected sequence written out by hand: the entry's matrix and type, then its
            // renderer drawn alone, in list order. The odd entry warns here too, which is why this
            // recording has a log capture of its own.
            for (const RenderMultipleEntry& entry : entries)
            {
                device.SetWorldMatrixAndType(entry.worldMatrix, static_cast<TransformType>(entry.transformType));
                entry.renderer->Render(entry.subsetIndex, PositionColorUV());
            }
            device.EndGeometryJobFrame();
        }
        EXPECT_EQ(calls, device.GetCallNames());
        for (SpriteRenderer* r : renderers)
            DestroyObjectHighLevel(&r->GetGameObject());
    }
}

TEST_F(SpriteRendererTest, EmptyRenderersArePassedOverInABatch)
{
    Texture2D& texture = MakeTexture(64, 64);
    Sprite& sprite = MakeQuadsSprite(texture, 1);
    // The first renderer has no sprite and still receives RenderMultiple, so the call must work
    // from the entries and not from the renderer it is made on.
    std::vector<SpriteRenderer*> renderers = {&MakeRenderer(nullptr), &MakeRenderer(&sprite), &MakeRenderer(nullptr)};
    DrawBatch(renderers);
    ASSERT_EQ(device.batches.size(), 1u);
    EXPECT_EQ(device.batches[0].jobs, 1);
    EXPECT_EQ(device.batches[0].vertices, 4u);
}

TEST_F(SpriteRendererTest, BatchedAndSingleVerticesAgreeByteForByte)
{
    Texture2D& texture = MakeTexture(64, 64);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.25f, 0.5f));
    SharedSpriteRenderData* geometry = sprite.GetRenderData().AcquireSharedData();
    Matrix4x4f world;
    world.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(2, 2, 2));
    for (bool flipX : {false, true})
    {
        // Single: the flip matrix under the device's world matrix; batched: the world matrix
        // with its first column negated. Both are applied to the same points here.
        Matrix4x4f flip = Matrix4x4f::identity;
        if (flipX)
            flip.Get(0, 0) = -1.0f;
        Matrix4x4f batched = world;
        if (flipX)
            batched.Scale(Vector3f(-1, 1, 1));
        std::vector<uint8_t> a(4 * 24), b(4 * 24);
        std::vector<std::uint16_t> ia(6), ib(6);
        // The first call flips the points, as a single draw does, and leaves the world matrix to
        // the device; the second leaves the points alone, since the flip sits in the batched
        // matrix. With scale 2 and x offset 1, a point at x = 0.48 ends at 1 - 2 x 0.48 = 0.04
        // either way. The 7 is a first vertex, which raises the indices alone.
        TransformSprite(a.data(), ia.data(), *geometry, flip, ColorRGBA32(1, 2, 3, 4), 0x0D, 0);
        TransformSprite(b.data(), ib.data(), *geometry, Matrix4x4f::identity, ColorRGBA32(1, 2, 3, 4), 0x0D, 7);
        EXPECT_EQ(ia[0] + 7, ib[0]);
        for (int v = 0; v < 4; ++v)
        {
            Vector3f pa, pb;
            std::memcpy(&pa, a.data() + v * 24, 12);
            std::memcpy(&pb, b.data() + v * 24, 12);
            EXPECT_EQ(world.MultiplyPoint3(pa), batched.MultiplyPoint3(pb));
            EXPECT_EQ(0, std::memcmp(a.data() + v * 24 + 12, b.data() + v * 24 + 12, 12));   // colour and uv
        }
    }
    geometry->Release();
}

// A batch mixing two sprites, renderers without one, tints that repeat and change, and flips:
// the bytes the jobs write are each sprite's own vertices and indices in order, and every
// geometry reference the batch took is given back.
TEST_F(SpriteRendererTest, BatchedVerticesAreEachSpritesOwnAndTheReferencesBalance)
{
    Texture2D& texture = MakeTexture(64, 64);
    Sprite& a = MakeSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.25f, 0.5f));
    Sprite& b = MakeQuadsSprite(texture, 2);
    const int refsA = a.GetRenderData().GetSharedData()->GetRefCount();
    const int refsB = b.GetRenderData().GetSharedData()->GetRefCount();
    const ColorRGBAf red(1, 0, 0, 1), grey(0.5f, 0.5f, 0.5f, 0.25f);
    struct Entry { Sprite* sprite; ColorRGBAf color; bool flipX, flipY; };
    std::vector<Entry> layout;
    for (int i = 0; i < 150; ++i)  // three jobs
    {
        // The rule for b is tested first, so entries 38 and 115, which match both rules, get a
        // sprite. That leaves 12 entries empty and 138 drawn, more than the 128 sprites two jobs
        // can hold: 117 of a with 4 vertices and 21 of b with 8, 636 vertices together.
        Sprite* sprite = (i % 7 == 3) ? &b : ((i % 11 == 5) ? nullptr : &a);
        // The tint changes every third entry, so repeated and changed colours both occur within a
        // job. Entry 6 is the first one flipped on both axes.
        layout.push_back(Entry{sprite, (i / 3) % 2 ? red : grey, i % 5 == 1, i % 4 == 2});
    }
    std::vector<SpriteRenderer*> renderers;
    for (size_t i = 0; i < layout.size(); ++i)
    {
        SpriteRenderer& r = MakeRenderer(layout[i].sprite);
        r.SetColor(layout[i].color);
        r.SetFlipX(layout[i].flipX);
        r.SetFlipY(layout[i].flipY);
        r.GetTransform().SetPosition(Vector3f(float(i % 10), float(i / 10), 0.5f));
        renderers.push_back(&r);
    }
    // Position, colour and uv; with normals; with normals and tangents.
    struct Format { ChannelAssigns channels; uint32_t mask; size_t stride; };
    std::vector<Format> formats(3);
    for (Format& f : formats)
        f.channels = PositionColorUV();
    // Masks and strides go together: 12 bytes of position, 4 of colour and 8 of texture coordinate
    // make 24. A normal adds 12 bytes and bit 0x02, a tangent 16 more and bit 0x80, which ends at
    // 52 bytes and 0x8F.
    formats[0].mask = 0x0D, formats[0].stride = 24;
    formats[1].channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    formats[1].mask = 0x0F, formats[1].stride = 36;
    formats[2].channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    formats[2].channels.Bind(kShaderChannelTangent, kVertexCompAttrib0);
    formats[2].mask = 0x8F, formats[2].stride = 52;
    struct AllowAVX2
    {
        // A scoped object, so that the global switch returns to true even when an ASSERT leaves
        // the test early.
        explicit AllowAVX2(bool allowed) { SetSpriteVertexKernelsMayUseAVX2(allowed); }
        ~AllowAVX2() { SetSpriteVertexKernelsMayUseAVX2(true); }
    };
    // Two runs a format, the even one with AVX2 allowed and the odd one without: run 3 is format 1
    // without it. Both kernels must give the same bytes.
    for (int run = 0; run < 2 * int(formats.size()); ++run)
    {
        const Format& format = formats[run / 2];
        const AllowAVX2 allow(run % 2 == 0);
        SCOPED_TRACE(testing::Message() << format.stride << (run % 2 == 0 ? "" : " (SSE2 kernels)"));
        device.batches.clear();
        std::vector<RenderMultipleEntry> entries(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            renderers[i]->UpdateTransformInfo();
            entries[i].worldMatrix = renderers[i]->GetWorldMatrix();
            entries[i].renderer = renderers[i];
        }
        RenderMultipleMeshData data;
        data.entries = entries.data();
        data.count = static_cast<int>(entries.size());
        renderers[0]->RenderMultiple(data, format.channels);
        device.EndGeometryJobFrame();
        ASSERT_EQ(1u, device.batches.size());
        const BatchCountingDevice::Batch& batch = device.batches[0];
        EXPECT_EQ(3, batch.jobs);

        std::vector<uint8_t> expected;
        std::vector<std::uint16_t> expectedIndices;
        // Advances over drawn sprites alone, as the batch does. Entries 0 to 2 take 12 vertices,
        // so the indices of entry 3, a b, are raised by 12 and those of entry 4 by 20; entry 5 is
        // empty and takes none, which puts entry 6 at 24.
        uint32_t firstVertex = 0;
        for (size_t i = 0; i < layout.size(); ++i)
        {
            if (layout[i].sprite == nullptr)
                continue;
            const SharedSpriteRenderData& geometry = *layout[i].sprite->GetRenderData().GetSharedData();
            Matrix4x4f matrix = entries[i].worldMatrix;
            // Scaling the matrix on this side flips the sprite along its own axes before the world
            // transform, so it is mirrored about its pivot and stays in place.
            if (layout[i].flipX || layout[i].flipY)
                matrix.Scale(Vector3f(layout[i].flipX ? -1.0f : 1.0f, layout[i].flipY ? -1.0f : 1.0f, 1.0f));
            // The old sizes are kept as offsets, because the resize may move both buffers.
            const size_t at = expected.size(), indexAt = expectedIndices.size();
            expected.resize(at + geometry.vertices.size() * format.stride);
            expectedIndices.resize(indexAt + geometry.indices.size());
            TransformSprite(expected.data() + at, expectedIndices.data() + indexAt, geometry, matrix,
                            SpriteVertexColor(layout[i].color, false), format.mask, firstVertex);
            firstVertex += static_cast<uint32_t>(geometry.vertices.size());
        }
        // The sizes are asserted before the bytes, or memcmp could run past the end of the shorter
        // buffer.
        ASSERT_EQ(expected.size(), size_t(batch.vertices) * format.stride);
        ASSERT_EQ(expectedIndices.size(), size_t(batch.indices));
        ASSERT_NE(nullptr, batch.chunk.vbPtr);
        ASSERT_NE(nullptr, batch.chunk.ibPtr);
        // One comparison over the whole chunk shows that the three jobs wrote side by side,
        // without gaps and in list order, whichever finished first.
        EXPECT_EQ(0, std::memcmp(expected.data(), batch.chunk.vbPtr, expected.size()));
        EXPECT_EQ(0, std::memcmp(expectedIndices.data(), batch.chunk.ibPtr, expectedIndices.size() * 2));
    }
    // Read after all six runs, so a reference kept by a single run is enough to make the counts
    // differ.
    EXPECT_EQ(refsA, a.GetRenderData().GetSharedData()->GetRefCount());
    EXPECT_EQ(refsB, b.GetRenderData().GetSharedData()->GetRefCount());
}

TEST_F(SpriteRendererTest, StoredFormRoundTrips)
{
    Texture2D& texture = MakeTexture(64, 64);
    Sprite& sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
    SpriteRenderer& renderer = MakeRenderer(&sprite);
    renderer.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    renderer.SetFlipY(true);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToVector(renderer, &bytes);
    // Starts without a sprite and with the default white tint, so what it holds afterwards came
    // from the bytes.
    SpriteRenderer& read = MakeRenderer(nullptr, "Read");
    ReadObjectFromVector(&read, bytes);
    EXPECT_EQ(read.GetSprite(), renderer.GetSprite());
    EXPECT_EQ(read.GetColor(), renderer.GetColor());
    EXPECT_TRUE(read.GetFlipY());
    EXPECT_FALSE(read.GetFlipX());
}

// The answer the sprite renderer class gives modules below it (a polygon collider's outline):
// only an object whose sprite renderer draws a sprite has one.
TEST_F(SpriteRendererTest, OnlyARendererWithASpriteGivesItsObjectAnOutline)
{
    Polygon2D polygon;
    Derud::GameObject& bare = CreateGameObject("Bare", "Transform", nullptr);
    EXPECT_FALSE(GenerateGameObjectSpriteOutline(&bare, 0.25f, 200, true, polygon));
    EXPECT_FALSE(GenerateGameObjectSpriteOutline(MakeRenderer(nullptr, "Empty").GetGameObjectPtr(), 0.25f, 200, true, polygon));
    Texture2D& texture = MakeTexture(32, 32);
    SpriteRenderer& drawn = MakeRenderer(&MakeSprite(texture, Rectf(0, 0, 32, 32)), "Drawn");
    EXPECT_TRUE(GenerateGameObjectSpriteOutline(drawn.GetGameObjectPtr(), 0.25f, 0, true, polygon));
}

// A rect transform added to a game object with a sprite renderer takes the sprite's size in units
// and puts its pivot at the sprite's own origin; without a sprite it is one unit square; beside
// any other renderer it keeps the rect transform's defaults.
TEST_F(SpriteRendererTest, ARectTransformAddedBesideASpriteRendererIsSizedFromTheSprite)
{
    Texture2D& texture = MakeTexture(256, 128);
    // 200 x 100 pixels at 100 pixels a unit, pivot a quarter across and at the bottom.
    SpriteRenderer& drawn = MakeRenderer(&MakeSprite(texture, Rectf(0, 0, 200, 100), Vector2f(0.25f, 0.0f)), "Drawn");
    ASSERT_NE(nullptr, AddComponent(drawn.GetGameObject(), "RectTransform", nullptr));
    UI::RectTransform* sized = drawn.GetGameObject().QueryComponent<UI::RectTransform>();
    ASSERT_NE(nullptr, sized);
    // 200 / 100 = 2 and 100 / 100 = 1. The pivot comes out as the fractions given to the sprite,
    // because the sprite's origin lies a quarter across and at the bottom.
    EXPECT_FLOAT_EQ(2.0f, sized->GetSizeDelta().x);
    EXPECT_FLOAT_EQ(1.0f, sized->GetSizeDelta().y);
    EXPECT_NEAR(0.25f, sized->GetPivot().x, 1e-5f);
    EXPECT_NEAR(0.0f, sized->GetPivot().y, 1e-5f);

    SpriteRenderer& empty = MakeRenderer(nullptr, "Empty");
    ASSERT_NE(nullptr, AddComponent(empty.GetGameObject(), "RectTransform", nullptr));
    UI::RectTransform* unit = empty.GetGameObject().QueryComponent<UI::RectTransform>();
    ASSERT_NE(nullptr, unit);
    // Without a sprite there is no size to derive, so the unit square applies and not the 100 x
    // 100 that the object without a sprite renderer gets below.
    EXPECT_EQ(Vector2f(1.0f, 1.0f), unit->GetSizeDelta());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), unit->GetPivot());

    Derud::GameObject& bare = CreateGameObject("Bare", "Transform", nullptr);
    ASSERT_NE(nullptr, AddComponent(bare, "RectTransform", nullptr));
    UI::RectTransform* plain = bare.QueryComponent<UI::RectTransform>();
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(Vector2f(100.0f, 100.0f), plain->GetSizeDelta());
}
