// Materials linked, generated on the worker and uploaded on the main thread, through the
// processing system's queues.

#include <filesystem>
#include <fstream>
#include <string>

#include "External/ProceduralMaterials/SubstanceEngine.h"
#include "Runtime/Graphics/Substance/Tests/SubstanceTestSupport.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
const ColorRGBA32 kCheckerA(200, 40, 10, 255);
const ColorRGBA32 kCheckerB(20, 220, 240, 128);
}

TEST_F(SubstanceTest, TwoOutputMaterialIsGeneratedOnTheWorkerAndUploaded)
{
    ProceduralMaterial* material = MakeMaterial();
    EXPECT_EQ(material->GetPendingGenerationCount(), 1);
    ProceduralTexture* checker = TextureOf(material, 0);
    ProceduralTexture* gradient = TextureOf(material, 1);
    EXPECT_EQ(checker->GetTextureData().uploadState, kProceduralPlaceholderUploaded);
    EXPECT_FALSE(checker->HasBeenGenerated());

    GetSubstanceSystem().WaitFinished(material);
    ASSERT_EQ(material->GetFlags() & kProceduralBroken, 0u) << log.GetLines().size();
    EXPECT_NE(material->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(material->GetPendingGenerationCount(), 0);
    for (ProceduralTexture* texture : {checker, gradient})
    {
        EXPECT_TRUE(texture->HasBeenGenerated());
        EXPECT_EQ(texture->GetDataWidth(), 16);
        EXPECT_EQ(texture->GetDataHeight(), 16);
        EXPECT_EQ(texture->GetUploadedFormat(), kTexFormatRGBA32);
    }
    const std::vector<ColorRGBA32> c = Pixels(checker);
    ASSERT_EQ(c.size(), 256u);
    EXPECT_EQ(c[0], kCheckerA);
    EXPECT_EQ(c[4], kCheckerB);
    EXPECT_EQ(c[4 * 16 + 4], kCheckerA);
    const std::vector<ColorRGBA32> g = Pixels(gradient);
    ASSERT_EQ(g.size(), 256u);
    EXPECT_EQ(g[0].r, 0);
    EXPECT_EQ(g[15].r, 255);
    EXPECT_EQ(g[15].g, 128);
    // The first results were counted in the shared data's loading count and taken out again.
    EXPECT_EQ(material->GetFlags() & kProceduralLoadingCounted, 0u);
    EXPECT_EQ(material->GetMaterialData().GetSubstanceData()->loadingCount.load(), 0);
}

TEST_F(SubstanceTest, AnInputChangeRegeneratesOnlyWhatItAlters)
{
    ProceduralMaterial* material = MakeMaterial();
    GetSubstanceSystem().WaitFinished(material);
    ProceduralTexture* checker = TextureOf(material, 0);
    material->SetSubstanceColor("Tint", ColorRGBAf(0.5f, 1, 1, 1));
    EXPECT_TRUE(material->FindSubstanceInput("Tint")->flags & kSubstanceInputModified);
    material->RebuildTexturesImmediately();
    EXPECT_EQ(Pixels(checker)[0].r, 100);
    EXPECT_EQ(material->FindSubstanceInput("Tint")->flags & kSubstanceInputModified, 0u);
    // Nothing changed: the pass computes nothing and reports so, and the count still returns.
    material->RebuildTexturesImmediately();
    EXPECT_EQ(material->GetPendingGenerationCount(), 0);
}

TEST_F(SubstanceTest, PixelsAreTheSameWithOneCoreOrAll)
{
    std::vector<std::vector<ColorRGBA32>> results;
    for (int usage : {1, 0})
    {
        ProceduralMaterial::SetProceduralProcessorUsage(usage);
        EXPECT_EQ(ProceduralMaterial::GetProceduralProcessorUsage(), usage);
        MaterialRecipe recipe;
        recipe.inputs[0].value.scalar[0] = 7;  // 128 x 64
        recipe.inputs[0].value.scalar[1] = 6;
        ProceduralMaterial* material = MakeMaterial(recipe);
        GetSubstanceSystem().WaitFinished(material);
        results.push_back(Pixels(TextureOf(material, 0)));
        results.push_back(Pixels(TextureOf(material, 1)));
        if (usage == 0)
            EXPECT_GT(substanceHandleThreadCount(material->GetSubstanceHandle()), 1);
        else
            EXPECT_EQ(substanceHandleThreadCount(material->GetSubstanceHandle()), 1);
    }
    ASSERT_EQ(results[0].size(), 128u * 64u);
    EXPECT_EQ(results[0], results[2]);
    EXPECT_EQ(results[1], results[3]);
}

TEST_F(SubstanceTest, FortyOneMaterialsUploadFortyThenOneThenTheFence)
{
    SubstanceSystem& system = GetSubstanceSystem();
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 41; ++i)
    {
        MaterialRecipe recipe;
        recipe.name = "M" + std::to_string(i);
        recipe.prototype = "Tiles";
        materials.push_back(MakeMaterial(recipe));
    }
    // Frame 1 hands the loads over; frame 2 takes the linked materials back and hands their
    // passes over; then every result waits in the main-thread queue.
    system.Update(false);
    WaitIdle();
    system.Update(false);
    WaitIdle();
    for (ProceduralMaterial* material : materials)
        ASSERT_NE(material->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(system.GetPendingUploadMaterials(), 0u);
    system.Update(false);
    EXPECT_EQ(system.GetPendingUploadMaterials(), 1u);
    EXPECT_EQ(system.GetPendingTextureCount(), 2);
    EXPECT_EQ(device.inserted, 0);
    int uploaded = 0;
    for (ProceduralMaterial* material : materials)
        uploaded += material->GetPendingGenerationCount() == 0 ? 1 : 0;
    EXPECT_EQ(uploaded, 40);
    system.Update(false);
    EXPECT_EQ(system.GetPendingUploadMaterials(), 0u);
    EXPECT_EQ(system.GetPendingTextureCount(), 0);
    EXPECT_EQ(device.inserted, 1);
    EXPECT_EQ(system.GetPendingFenceCount(), 1);
    Finish();
    EXPECT_EQ(device.waited.load(), 1);
    EXPECT_EQ(system.GetPendingFenceCount(), 0);
    for (ProceduralMaterial* material : materials)
        EXPECT_TRUE(TextureOf(material, 0)->HasBeenGenerated());
}

TEST_F(SubstanceTest, ClearProcessingQueueDropsEarlierPassesAndRunsLaterOnes)
{
    SubstanceSystem& system = GetSubstanceSystem();
    ProceduralMaterial* material = MakeMaterial();
    Finish();
    ProceduralTexture* checker = TextureOf(material, 0);
    material->SetSubstanceColor("Tint", ColorRGBAf(0.5f, 1, 1, 1));
    material->RebuildTextures();
    // A second request while the first is still queued adds no pass.
    material->RebuildTextures();
    EXPECT_EQ(system.GetOutgoingCount(), 1u);
    EXPECT_EQ(material->GetPendingGenerationCount(), 1);
    ProceduralMaterial::StopProcessing(false);
    EXPECT_FALSE(system.IsAccepting());
    system.WaitFinished(material);
    EXPECT_EQ(Pixels(checker)[0].r, 200);  // the dropped pass changed nothing
    Finish();
    EXPECT_TRUE(system.IsAccepting());
    material->RebuildTexturesImmediately();
    EXPECT_EQ(Pixels(checker)[0].r, 100);
}

TEST_F(SubstanceTest, EmptyTexturesOrMissingPackageBreakTheMaterial)
{
    MaterialRecipe none;
    none.outputs.clear();
    ProceduralMaterial* empty = MakeMaterial(none);
    EXPECT_NE(empty->GetFlags() & kProceduralBroken, 0u);
    EXPECT_EQ(empty->GetPendingGenerationCount(), 0);

    MaterialRecipe lost;
    lost.package = 12345;
    ProceduralMaterial* missing = MakeMaterial(lost);
    EXPECT_NE(missing->GetFlags() & kProceduralBroken, 0u);
    EXPECT_EQ(missing->GetSubstancePackageID(), 0);

    // Baked-and-discard materials need no package and are never linked.
    lost.behavior = kProceduralBakeAndDiscard;
    ProceduralMaterial* baked = MakeMaterial(lost);
    EXPECT_EQ(baked->GetFlags() & kProceduralBroken, 0u);
    EXPECT_EQ(baked->GetPendingGenerationCount(), 0);
    Finish();
    for (int frame = 0; frame < 3; ++frame)
        GetSubstanceSystem().Update(false);
    EXPECT_EQ(baked->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(GetSubstanceSystem().GetOutgoingCount(), 0u);
    EXPECT_FALSE(GetSubstanceSystem().IsProcessing());
}

TEST_F(SubstanceTest, ClonesShareTexturesUntilTheirFirstRebuild)
{
    ProceduralMaterial* source = MakeMaterial();
    GetSubstanceSystem().WaitFinished(source);
    ProceduralMaterial* clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetFlags() & kProceduralClone, 0u);
    EXPECT_EQ(clone->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(clone->GetTextures()[0], source->GetTextures()[0]);
    clone->SetSubstanceColor("Tint", ColorRGBAf(0.5f, 1, 1, 1));
    clone->RebuildTexturesImmediately();
    EXPECT_NE(clone->GetTextures()[0], source->GetTextures()[0]);
    ProceduralTexture* own = TextureOf(clone, 0);
    EXPECT_TRUE(own->HasBeenGenerated());
    EXPECT_EQ(Pixels(own)[0].r, 100);
    EXPECT_EQ(Pixels(TextureOf(source, 0))[0].r, 200);
    // The lone clone's link is kept in the package under its prototype name.
    EXPECT_TRUE(Package()->IsCloneDataAvailable("Tiles"));
    EXPECT_TRUE(clone->GetMaterialData().GetSubstanceData()->borrowed);
}

// What a renderer's "own material" is for a procedural source: a clone that keeps the graph and
// generates its own pixels, not a plain material that would drop them.
TEST_F(SubstanceTest, AnOwnersInstanceOfAProceduralMaterialIsItsClone)
{
    ProceduralMaterial* source = MakeMaterial();
    GetSubstanceSystem().WaitFinished(source);
    ProceduralTexture* owner = MakeTexture(100, "Owner");
    Derud::Material* made = Derud::Material::GetInstantiatedMaterial(source, *owner, true);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetClassID(), CLASS_ProceduralMaterial);
    ProceduralMaterial* instance = static_cast<ProceduralMaterial*>(made);
    EXPECT_STREQ(instance->GetName(), "Tiles (Instance)");
    EXPECT_EQ(instance->GetOwnerInstanceID(), owner->GetInstanceID());
    EXPECT_NE(instance->GetFlags() & kProceduralClone, 0u);
    EXPECT_EQ(Derud::Material::GetInstantiatedMaterial(instance, *owner, true), instance);

    instance->SetSubstanceColor("Tint", ColorRGBAf(0.5f, 1, 1, 1));
    instance->RebuildTexturesImmediately();
    EXPECT_EQ(Pixels(TextureOf(instance, 0))[0].r, 100);
    EXPECT_EQ(Pixels(TextureOf(source, 0))[0].r, 200);

    // A frozen source refuses its clone: no instance, and the refusal is reported.
    source->FreezeAndReleaseSourceData();
    log.Clear();
    ProceduralTexture* other = MakeTexture(101, "Other");
    EXPECT_EQ(Derud::Material::GetInstantiatedMaterial(source, *other, true), nullptr);
    EXPECT_TRUE(Logged("ProceduralMaterial Tiles has been frozen with FreezeAndReleaseSourceData() and Clone() cannot be used anymore."));
}

// A rebuild of a material that can never generate ends at once: a wait on it returns.
TEST_F(SubstanceTest, RebuildingABrokenOrFrozenMaterialLeavesNothingToWaitFor)
{
    MaterialRecipe broken;
    broken.outputs = {};
    ProceduralMaterial* material = MakeMaterial(broken);
    ASSERT_NE(material->GetFlags() & kProceduralBroken, 0u);
    material->RebuildTextures();
    EXPECT_EQ(material->GetPendingGenerationCount(), 0);

    ProceduralMaterial* frozen = MakeMaterial();
    frozen->FreezeAndReleaseSourceData();
    log.Clear();
    frozen->RebuildTextures();
    EXPECT_TRUE(Logged("QueueSubstance() cannot be used anymore."));
    EXPECT_EQ(frozen->GetPendingGenerationCount(), 0);
    frozen->ClearCache();  // refused too, and takes nothing
    EXPECT_EQ(frozen->GetPendingGenerationCount(), 0);
    // A request that took nothing (a frozen material as it is loaded) leaves none to wait for.
    GetSubstanceSystem().QueueSubstance(frozen, false);
    EXPECT_EQ(frozen->GetPendingGenerationCount(), 0);
    GetSubstanceSystem().WaitFinished(frozen);
}

TEST_F(SubstanceTest, FrozenMaterialsRefuseWithTheirMessage)
{
    ProceduralMaterial* material = MakeMaterial();
    material->FreezeAndReleaseSourceData();
    EXPECT_NE(material->GetFlags() & kProceduralFrozen, 0u);
    EXPECT_TRUE(TextureOf(material, 0)->HasBeenGenerated());  // the generated textures stay
    EXPECT_EQ(material->GetSubstanceHandle(), nullptr);
    material->FreezeAndReleaseSourceData();  // a second freeze does nothing
    log.Clear();
    EXPECT_EQ(material->Clone(), nullptr);
    material->ClearCache();
    EXPECT_TRUE(Logged("ProceduralMaterial Tiles has been frozen with FreezeAndReleaseSourceData() and Clone() cannot be used anymore."));
    EXPECT_TRUE(Logged("ProceduralMaterial Tiles has been frozen with FreezeAndReleaseSourceData() and ClearCache() cannot be used anymore."));
}

TEST_F(SubstanceTest, AMaterialDestroyedBeforeItsUploadsDropsThemAndFreesTheirBuffers)
{
    // 41 materials: a frame uploads 40, so one keeps its results pending until the next.
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 41; ++i)
    {
        MaterialRecipe recipe;
        recipe.name = "M" + std::to_string(i);
        materials.push_back(MakeMaterial(recipe));
    }
    SubstanceSystem& system = GetSubstanceSystem();
    system.Update(false);
    WaitIdle();
    system.Update(false);
    WaitIdle();
    system.Update(false);
    ASSERT_EQ(1u, system.GetPendingUploadMaterials());
    ProceduralMaterial* waiting = nullptr;
    for (ProceduralMaterial* material : materials)
        if (material->GetPendingGenerationCount() != 0)
            waiting = material;
    ASSERT_NE(nullptr, waiting);
    std::vector<ProceduralTexture*> textures = {TextureOf(waiting, 0), TextureOf(waiting, 1)};
    DestroySingleObject(waiting);
    Finish();
    EXPECT_EQ(0, GetSubstanceSystem().GetPendingTextureCount());
    EXPECT_EQ(0u, GetSubstanceSystem().GetPendingUploadMaterials());
    EXPECT_FALSE(textures[0]->HasBeenGenerated());
    for (ProceduralTexture* texture : textures)
        DestroySingleObject(texture);
}

TEST_F(SubstanceTest, UpdateWithNothingQueuedLeavesTheWorkerAsleep)
{
    Finish();
    EXPECT_EQ(0u, GetSubstanceSystem().GetOutgoingCount());
    for (int i = 0; i < 10; ++i)
        GetSubstanceSystem().Update(false);
    EXPECT_FALSE(GetSubstanceSystem().IsWorkerBusy());
    EXPECT_FALSE(GetSubstanceSystem().IsProcessing());
}

TEST_F(SubstanceTest, WaitingWithAProgressRecordRunsEveryPassAndReportsItsEnd)
{
    ProceduralMaterial* material = MakeMaterial();
    float value = -1.0f;
    LoadProgress progress(&value, 0.5f, 0.0f);
    ASSERT_TRUE(GetSubstanceSystem().IsProcessing());
    GetSubstanceSystem().WaitFinished(&progress);
    EXPECT_FALSE(GetSubstanceSystem().IsProcessing());
    EXPECT_TRUE(TextureOf(material, 0)->HasBeenGenerated());
    // Nothing was waiting for integration when the wait began: the total stays 0 and the
    // output reads as done.
    EXPECT_EQ(0.0f, progress.totalItems);
    EXPECT_EQ(1.0f, value);
}

TEST_F(SubstanceTest, ShutdownRightAfterAHandOverDropsTheBatchAndStartsCleanAgain)
{
    // Each round hands the worker a pass whose data holds the last reference to its substance,
    // then shuts down at once: the worker may quit before it reads the batch, and dropping the
    // batch then releases the engine handle. The system made next works as the first did.
    Finish();
    const int liveBefore = substanceLiveHandleCount();
    for (int round = 0; round < 20; ++round)
    {
        ProceduralMaterial* material = MakeMaterial();
        Finish();
        ASSERT_NE(material->GetSubstanceHandle(), nullptr);
        std::vector<ProceduralTexture*> textures = {TextureOf(material, 0), TextureOf(material, 1)};
        material->SetSubstanceFloat("Cells", static_cast<float>(2 + round % 3));
        material->RebuildTextures();
        DestroySingleObject(material);
        GetSubstanceSystem().Update(true);
        SubstanceSystem::Shutdown();
        ASSERT_EQ(GetSubstanceSystemPtr(), nullptr);
        SubstanceSystem::Initialize();
        EXPECT_FALSE(GetSubstanceSystem().IsWorkerBusy());
        EXPECT_FALSE(GetSubstanceSystem().IsProcessing());
        EXPECT_EQ(substanceLiveHandleCount(), liveBefore) << "round " << round;
        for (ProceduralTexture* texture : textures)
            DestroySingleObject(texture);
    }
    ProceduralMaterial* material = MakeMaterial();
    Finish();
    EXPECT_TRUE(TextureOf(material, 0)->HasBeenGenerated());
    EXPECT_EQ(material->GetPendingGenerationCount(), 0);
}

TEST_F(SubstanceTest, TheWorkerCarriesItsNameAndTheSystemKeepsWhatFits)
{
    EXPECT_STREQ(GetSubstanceSystem().GetWorkerName(), "DerudSubstanceThread");
    // A pass has run on the worker, so it has named itself: the system shows the first 15
    // characters for one thread of this process.
    MakeMaterial();
    Finish();
    bool shown = false;
    std::error_code error;
    for (const std::filesystem::directory_entry& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        shown = shown || name == "DerudSubstanceT";
    }
    EXPECT_TRUE(shown);
}

// Settings the main thread changes while a pass is away are not undone when the pass comes
// back with the record it took.
TEST_F(SubstanceTest, SettingsChangedDuringAPassOutliveItsResult)
{
    struct Case
    {
        const char* name;
        bool readable;   // at the start of the pass; each case turns one setting over
        bool cached;
        bool turnReadable;
    };
    const Case cases[] = {
        {"readable set", false, false, true},
        {"readable cleared", true, false, true},
        {"cached set", true, false, false},
        {"cached cleared", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MaterialRecipe recipe;
        recipe.name = c.name;
        recipe.flags = c.readable ? kProceduralReadable : 0;
        for (SubstanceInput& input : recipe.inputs)
            if (input.name == "Cells" && c.cached)
                input.flags |= kSubstanceInputCached;
        ProceduralMaterial* material = MakeMaterial(recipe);
        Finish();
        ASSERT_EQ(c.cached, material->IsSubstancePropertyCached("Cells"));
        material->SetSubstanceColor("Tint", ColorRGBAf(0.5f, 1, 1, 1));
        material->RebuildTextures();
        if (c.turnReadable)
            material->SetFlags(c.readable ? material->GetFlags() & ~kProceduralReadable : material->GetFlags() | kProceduralReadable);
        else
            material->CacheSubstanceProperty("Cells", !c.cached);
        Finish();
        EXPECT_EQ(0, material->GetPendingGenerationCount());
        EXPECT_EQ(c.turnReadable != c.readable, (material->GetFlags() & kProceduralReadable) != 0);
        EXPECT_EQ(!c.turnReadable != c.cached, material->IsSubstancePropertyCached("Cells"));
    }
}
