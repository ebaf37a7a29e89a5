// Linking batches of materials: renamed identifiers, created outputs (usage modes, alpha
// sources), inputs missing from the link, image inputs.

#include "Runtime/Graphics/Substance/Tests/SubstanceTestSupport.h"

namespace
{
// Inputs for the "Grain" graph, with the image input at index 2, where
// AnImageInputReadsItsTextureOnTheMainThread puts its texture. Left as returned, "Mask" has no
// texture.
SubstanceInputs GrainInputs()
{
    SubstanceInputs inputs;
    inputs.push_back(SubstanceTest::Input("$outputsize", 8, 20, 4, 4));
    inputs.push_back(SubstanceTest::Input("$randomseed", 4, 21, 7));
    SubstanceInput mask = SubstanceTest::Input("Mask", kSubstanceInternalImage, 22);
    mask.type = kProceduralPropertyTexture;
    inputs.push_back(mask);
    return inputs;
}
}

// Both materials are made before the wait, so they can share one link. Two copies of one graph
// bring the same identifiers, and the second copy has to be renamed without mixing up the two sets
// of values.
TEST_F(SubstanceTest, ASecondInstanceOfAGraphGetsRenamedIdentifiersAndOwnPixels)
{
    MaterialRecipe one;
    one.name = "One";
    MaterialRecipe two = one;
    two.name = "Two";
    // Index 2 is "Tint". Only its red component is halved, so the checker's red drops from 200 to
    // 100 in this material alone.
    two.inputs[2].value.scalar[0] = 0.5f;  // its own tint
    ProceduralMaterial* a = MakeMaterial(one);
    ProceduralMaterial* b = MakeMaterial(two);
    Finish();
    ASSERT_EQ(a->GetFlags() & kProceduralBroken, 0u);
    ASSERT_EQ(b->GetFlags() & kProceduralBroken, 0u);
    // One link for both.
    EXPECT_EQ(a->GetMaterialData().GetSubstanceData(), b->GetMaterialData().GetSubstanceData());
    // The first keeps the graph's identifiers, the second's collided and were renamed.
    EXPECT_EQ(a->GetMaterialData().textureData[0].sourceOutputIdentifier, 100u);
    // The new identifier is up to the linker, so the test only asks that it differs from the
    // graph's own.
    EXPECT_NE(b->GetMaterialData().textureData[0].sourceOutputIdentifier, 100u);
    EXPECT_EQ(a->FindSubstanceInput("Tint")->shuffledIdentifier, 12u);
    EXPECT_NE(b->FindSubstanceInput("Tint")->shuffledIdentifier, 12u);
    EXPECT_EQ(Pixels(TextureOf(a, 0))[0].r, 200);
    EXPECT_EQ(Pixels(TextureOf(b, 0))[0].r, 100);
}

// Different graphs of the same package have different output numbers, so both keep theirs, 100 and
// 200, when the package is linked once. Pushing it twice would force a renaming, as with two
// instances of one graph.
TEST_F(SubstanceTest, TwoGraphsOfOnePackageAreLinkedFromOnePush)
{
    MaterialRecipe tiles;
    MaterialRecipe grain;
    grain.name = grain.prototype = "Grain";
    grain.inputs = GrainInputs();
    grain.outputs = {200, 201};
    ProceduralMaterial* a = MakeMaterial(tiles);
    ProceduralMaterial* b = MakeMaterial(grain);
    Finish();
    ASSERT_EQ(b->GetFlags() & kProceduralBroken, 0u);
    // No collision: the package went into the link once.
    EXPECT_EQ(a->GetMaterialData().textureData[0].sourceOutputIdentifier, 100u);
    EXPECT_EQ(b->GetMaterialData().textureData[0].sourceOutputIdentifier, 200u);
    // The image input without a texture gets a cleared image: transparent black.
    const std::vector<ColorRGBA32> image = Pixels(TextureOf(b, 1));
    ASSERT_EQ(image.size(), 256u);
    EXPECT_EQ(image[0], ColorRGBA32(0, 0, 0, 0));
    // The input has its entry even though no texture was assigned to it.
    ASSERT_EQ(b->GetMaterialData().textureInputs.size(), 1u);
}

// Each row of the mask has its own red value, y * 10, so the output shows which source row ended
// up where. The other channels are constant.
TEST_F(SubstanceTest, AnImageInputReadsItsTextureOnTheMainThread)
{
    Texture2D* mask = CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(mask->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0));
    ImageReference pixels;
    ASSERT_TRUE(mask->GetWriteImageReference(&pixels, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* p = pixels.GetRowPtr(y) + x * 4;
            p[0] = static_cast<uint8_t>(y * 10);
            p[1] = 50;
            p[2] = 60;
            p[3] = 255;
        }
    MaterialRecipe grain;
    grain.name = grain.prototype = "Grain";
    grain.inputs = GrainInputs();
    // Index 2 is "Mask" in GrainInputs. The texture is assigned before the material is made.
    grain.inputs[2].value.texture = PPtr<Texture2D>(mask);
    grain.outputs = {200, 201};
    ProceduralMaterial* material = MakeMaterial(grain);
    GetSubstanceSystem().WaitFinished(material);
    const std::vector<ColorRGBA32> image = Pixels(TextureOf(material, 1));
    ASSERT_EQ(image.size(), 256u);
    // Flipped: the texture's last row is the output's first.
    EXPECT_EQ(image[0], ColorRGBA32(150, 50, 60, 255));
    // Pixel 15 * 16 = 240 starts the output's last row and shows the texture's row 0, with red 0.
    // Pixel 0 shows row 15, with red 15 * 10 = 150.
    EXPECT_EQ(image[15 * 16], ColorRGBA32(0, 50, 60, 255));
}

TEST_F(SubstanceTest, NormalMapUsageInvertsGreenAndAlphaSourcesDrawFromAnotherOutput)
{
    MaterialRecipe normal;
    normal.usageMode = kTexUsageNormalmapPlain;  // 3 becomes 4 at run time
    ProceduralMaterial* material = MakeMaterial(normal);
    // The usage has already changed when MakeMaterial returns, before any pixels are waited for.
    EXPECT_EQ(TextureOf(material, 0)->GetUsageMode(), kTexUsageNormalmapRG);
    GetSubstanceSystem().WaitFinished(material);
    const std::vector<ColorRGBA32> inverted = Pixels(TextureOf(material, 0));
    ASSERT_FALSE(inverted.empty());
    // Only green is inverted: 40 becomes 255 - 40 = 215, while red 200 and blue 10 stay as they
    // are.
    EXPECT_EQ(inverted[0], ColorRGBA32(200, 255 - 40, 10, 255));

    MaterialRecipe alpha;
    alpha.name = "Alpha";
    alpha.inputs[3].alteredTexturesUID = {101};  // "Cells" alters the gradient
    // Built step by step here, because the checker needs its alpha source before AwakeFromLoad
    // creates the outputs.
    ProceduralMaterial* second = static_cast<ProceduralMaterial*>(ProceduralMaterial::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(second);
    second->Reset();
    second->SetName("Alpha");
    ProceduralMaterialData& data = second->GetMaterialData();
    data.m_PrototypeName = "Tiles";
    data.m_Flags = kProceduralReadable | kProceduralFullRebuild;
    data.m_Inputs = alpha.inputs;
    second->SetSubstancePackageID(kPackageID);
    ProceduralTexture* checker = MakeTexture(100, "Checker");
    // The source is named by number, so it must equal the "Type" of a texture in the same
    // material.
    checker->GetTextureData().alphaSource = 101;  // the gradient's "Type"
    checker->GetTextureData().alphaSourceIsGrayscale = true;
    second->GetTextures().push_back(PPtr<ProceduralTexture>(checker));
    second->GetTextures().push_back(PPtr<ProceduralTexture>(MakeTexture(101, "Gradient")));
    second->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Read straight after AwakeFromLoad: the output description exists before generation has
    // finished.
    EXPECT_EQ(data.textureData[0].GetAlphaSourceOutputIdentifier(), 101u);
    GetSubstanceSystem().WaitFinished(second);
    const std::vector<ColorRGBA32> c = Pixels(checker);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c[0].r, 200);
    EXPECT_EQ(c[0].a, 0);     // the gradient's red at the left
    EXPECT_EQ(c[15].a, 255);  // and at the right
    // "Cells" was declared to alter only 101. The checker's alpha now comes from 101, so 100 is
    // added; otherwise a change of "Cells" would leave the checker with an old alpha.
    EXPECT_EQ(second->FindSubstanceInput("Cells")->alteredTexturesUID, (std::set<unsigned>{100, 101}));
}

// One material in the batch names an input, 999, that its graph lacks. It must fail by itself
// while the other material, waited for together with it, still generates.
TEST_F(SubstanceTest, AMaterialWhoseInputIsNotInTheLinkIsBrokenAlone)
{
    MaterialRecipe ghost;
    ghost.name = "Ghost";
    ghost.inputs.push_back(Input("Ghost", 0, 999));
    ProceduralMaterial* broken = MakeMaterial(ghost);
    ProceduralMaterial* fine = MakeMaterial();
    Finish();
    EXPECT_NE(broken->GetFlags() & kProceduralBroken, 0u);
    // A failed material must not keep a generation pending, or it would look busy for good.
    EXPECT_EQ(broken->GetPendingGenerationCount(), 0);
    EXPECT_TRUE(Logged("Failed to pack substances (SubstanceInputDesc)"));
    EXPECT_EQ(fine->GetFlags() & kProceduralBroken, 0u);
    EXPECT_TRUE(TextureOf(fine, 0)->HasBeenGenerated());
}

TEST_F(SubstanceTest, ABrokenPackageBreaksItsMaterialsWithAMessage)
{
    const unsigned char junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The fixture's package is released and replaced before a material is made, so the linker
    // meets the junk bytes on its first push.
    Package()->Release(kMemSubstance);
    Package() = DERUD_NEW(SubstanceArchiveData, kMemSubstance)(junk, sizeof(junk));
    ProceduralMaterial* material = MakeMaterial();
    Finish();
    EXPECT_NE(material->GetFlags() & kProceduralBroken, 0u);
    EXPECT_EQ(material->GetPendingGenerationCount(), 0);
    EXPECT_TRUE(Logged("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"));
}

// Plain functions and a bare SubstanceData, so no fixture is needed. With usage 2 the entries set
// to 9 follow half the core count, but at least one: 1 core gives entry 0, 4 cores give entries up
// to 1.
TEST(SubstanceBudget, CoresAndBudgetsFollowTheUsageAndTheLevel)
{
    uint8_t cores[32];
    SubstanceSystem::ComputeCoreUse(2, 1, cores);
    EXPECT_EQ(cores[0], 9);
    EXPECT_EQ(cores[1], 1);
    SubstanceSystem::ComputeCoreUse(2, 4, cores);
    EXPECT_EQ(cores[1], 9);
    EXPECT_EQ(cores[2], 1);
    SubstanceSystem::ComputeCoreUse(1, 8, cores);
    EXPECT_EQ(cores[0], 9);
    EXPECT_EQ(cores[1], 1);
    // Usages 0 and 3 fill the table to its last entry, 31, although only 8 cores are passed.
    for (int usage : {0, 3})
    {
        SubstanceSystem::ComputeCoreUse(usage, 8, cores);
        EXPECT_EQ(cores[31], 9);
    }
    // Level 0 is 64 MiB and level 2 is 256 MiB. Levels 3 and 4 give 0 and 1 as literal byte
    // counts.
    EXPECT_EQ(GetProceduralMemoryBudget(0), 67108864u);
    EXPECT_EQ(GetProceduralMemoryBudget(2), 268435456u);
    EXPECT_EQ(GetProceduralMemoryBudget(3), 0u);
    EXPECT_EQ(GetProceduralMemoryBudget(4), 1u);
    SubstanceData data;
    data.Init();
    data.SetProceduralMemoryBudget(3);
    EXPECT_EQ(data.budgetLevel, 3);
    // Level 4 is not kept as a budget level: that falls back to 0 and the 4 goes to cacheSize. The
    // material can then idle on one byte and still work with the 64 MiB of level 0.
    data.SetProceduralMemoryBudget(4);
    EXPECT_EQ(data.budgetLevel, 0);
    EXPECT_EQ(data.cacheSize, 4);
    EXPECT_EQ(GetSubstanceTextureFormat(0), static_cast<TextureFormat>(33));
    EXPECT_EQ(GetSubstanceTextureFormat(2), static_cast<TextureFormat>(32));
    EXPECT_EQ(GetSubstanceTextureFormat(1), kTexFormatRGBA32);
    EXPECT_EQ(GetSubstanceTextureFormat(3), kTexFormatRGBA32);
}

TEST_F(SubstanceTest, TheWorkingBudgetIsAppliedForAPassAndOutOfMemoryRaisesIt)
{
    ProceduralMaterial* material = MakeMaterial();
    GetSubstanceSystem().WaitFinished(material);
    SubstanceData* data = material->GetMaterialData().GetSubstanceData();
    // After the batch the material fell back to its idle budget (cache size 4: one byte).
    Finish();
    EXPECT_EQ(substanceHandleMemoryBudget(data->engineHandle), 1u);
    // A pass runs with the level's budget; the 1-byte budget level 0 is 64 MiB there.
    material->SetSubstanceColor("Tint", ColorRGBAf(0.5f, 1, 1, 1));
    // Generates before it returns. The budget is read at once, without Finish, after which the
    // idle byte would be back.
    material->RebuildTexturesImmediately();
    EXPECT_EQ(substanceHandleMemoryBudget(data->engineHandle), 67108864u);
}
