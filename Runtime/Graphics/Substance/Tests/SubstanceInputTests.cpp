// Input values: normalising, marking, enumerations, textures, the animation step, and the
// special size and seed inputs.

#include <algorithm>

#include "Runtime/Graphics/Substance/Tests/SubstanceTestSupport.h"
#include "Runtime/Serialize/ObjectCopy.h"

namespace
{
// The range flag is set unconditionally, so a case without a range has to clear the flags
// afterwards, as the first test does. Minimum and maximum count only while that flag is set.
SubstanceInput Ranged(int internalType, float minimum, float maximum)
{
    SubstanceInput input;
    input.name = "Value";
    input.internalType = internalType;
    input.minimum = minimum;
    input.maximum = maximum;
    input.flags = kSubstanceInputHasRange;
    return input;
}
}

TEST_F(SubstanceTest, SetValuesAreNormalisedToTheInputsTypeAndRange)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    ProceduralMaterial* material = MakeMaterial(recipe);
    struct Case
    {
        int internalType;
        bool ranged;
        float minimum, maximum, set, stored;
    };
    // Type 4 is stored as a whole number: 0.5 is added and the fraction cut off toward zero. So
    // 3.5 gives int(4.0) = 4, while -1.7 gives int(-1.2) = -1 and not -2. Type 0 keeps its
    // fraction and is only clamped, so 0.25 passes through and 1.5 becomes 1.
    const Case cases[] = {
        {4, true, 0, 10, 12.7f, 10}, {4, true, 0, 10, 3.5f, 4},    {4, true, 0, 10, -0.7f, 0},  // int(-0.2) is 0
        {4, false, 0, 0, 2.5f, 3},   {4, false, 0, 0, -1.7f, -1},  {0, false, 0, 0, 123.25f, 123.25f},
        {0, true, -1, 1, 1.5f, 1},   {0, true, -1, 1, -3.0f, -1},  {0, true, -1, 1, 0.25f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SubstanceInput input = Ranged(c.internalType, c.minimum, c.maximum);
        // The unranged cases have 0 for both limits. With the flag left on, 2.5 would be clamped
        // to 0 instead of being rounded to 3.
        if (!c.ranged)
            input.flags = 0;
        SubstanceValue value;
        value.scalar[0] = c.set;
        // The input is a local that the material does not hold. The callback normalises into the
        // input it is handed, which lets the test try any type and range without a new material.
        material->Callback_SetSubstanceInput(&input, value);
        EXPECT_EQ(input.value.scalar[0], c.stored) << c.internalType << " " << c.set;
    }
    // Only the components of the type are taken: an int2 keeps its third and fourth.
    SubstanceInput pair = Ranged(8, 0, 100);
    pair.value.scalar[2] = 7;
    SubstanceValue value;
    // The first component becomes int(1.9) = 1 and the second is cut from 250 to the maximum of
    // 100. The 9 must not arrive, because type 8 has two components.
    value.scalar[0] = 1.4f, value.scalar[1] = 250, value.scalar[2] = 9;
    material->Callback_SetSubstanceInput(&pair, value);
    EXPECT_EQ(pair.value.scalar[0], 1);
    EXPECT_EQ(pair.value.scalar[1], 100);
    EXPECT_EQ(pair.value.scalar[2], 7);
}

// The enum calls speak in item positions, while the input stores the item's value. The items are
// deliberately out of numeric order, so a mix-up of the two shows: the initial value 2 is at
// position 1.
TEST_F(SubstanceTest, EnumerationsStoreKnownItemValuesOnly)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    SubstanceInput mode = Input("Mode", 4, 30, 2);
    mode.type = kProceduralPropertyEnum;
    mode.enumValues = {{5, "five"}, {2, "two"}, {9, "nine"}};
    mode.flags = 0;
    recipe.inputs.push_back(mode);
    ProceduralMaterial* material = MakeMaterial(recipe);
    EXPECT_EQ(material->GetSubstanceEnum("Mode"), 1);
    // Written past the setter, so the value is not normalised. The lookup still has to find an
    // item, which it does by dropping the fraction: 2.9 counts as 2, at position 1.
    material->FindSubstanceInput("Mode")->value.scalar[0] = 2.9f;
    EXPECT_EQ(material->GetSubstanceEnum("Mode"), 1);
    // Position 2 is the item "nine", so the float read back is 9.
    material->SetSubstanceEnum("Mode", 2);
    EXPECT_EQ(material->GetSubstanceFloat("Mode"), 9);
    // Positions below 0 or past the last item (2) are ignored, and the 9 stored before stays.
    material->SetSubstanceEnum("Mode", -1);
    material->SetSubstanceEnum("Mode", 3);
    EXPECT_EQ(material->GetSubstanceFloat("Mode"), 9);
    material->SetSubstanceFloat("Mode", 4);  // no item has 4: the first item's value
    EXPECT_EQ(material->GetSubstanceFloat("Mode"), 5);
    EXPECT_EQ(material->GetSubstanceEnum("Missing"), -1);
}

TEST_F(SubstanceTest, TheSameValueMarksOnceAndCachingMaterialsStopUsingTheirCache)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothingAndCache;
    ProceduralMaterial* material = MakeMaterial(recipe);
    SubstanceInput* cells = material->FindSubstanceInput("Cells");
    // Inputs from the recipe start with the force flag. Clearing the flags first means that what
    // is found after the set was put there by the set.
    cells->flags = 0;
    // The recipe has 4 here, so 6 is a real change and marks both the input and the material.
    material->SetSubstanceFloat("Cells", 6);
    EXPECT_NE(cells->flags & kSubstanceInputModified, 0u);
    EXPECT_NE(material->GetFlags() & kProceduralInputsChanged, 0u);
    EXPECT_NE(material->FindSubstanceInput("Tint")->flags & kSubstanceInputForce, 0u);
    // Both marks have to go before the second set, or the checks below would see those left by the
    // first one.
    cells->flags = 0;
    material->SetFlags(material->GetFlags() & ~kProceduralInputsChanged);
    material->SetSubstanceFloat("Cells", 6);
    EXPECT_EQ(cells->flags & kSubstanceInputModified, 0u);
    EXPECT_EQ(material->GetFlags() & kProceduralInputsChanged, 0u);
    // Reads of missing names give the defaults; writes change nothing.
    EXPECT_FALSE(material->HasSubstanceProperty("Missing"));
    EXPECT_EQ(material->GetSubstanceVector("Missing").x, 0);
    material->SetSubstanceFloat("Missing", 3);
    EXPECT_FALSE(material->IsSubstancePropertyCached("Cells"));
    // The cached state is a hint on the single input. ClearCache takes it away again, so a caller
    // that wants it afterwards has to ask for it anew.
    material->CacheSubstanceProperty("Cells", true);
    EXPECT_TRUE(material->IsSubstancePropertyCached("Cells"));
    material->ClearCache();
    EXPECT_FALSE(material->IsSubstancePropertyCached("Cells"));
}

TEST_F(SubstanceTest, TexturesGoOnlyToTextureInputs)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    SubstanceInput mask = Input("Mask", kSubstanceInternalImage, 22);
    mask.type = kProceduralPropertyTexture;
    recipe.inputs.push_back(mask);
    ProceduralMaterial* material = MakeMaterial(recipe);
    // Awaking the material made one texture entry for the image input. The checks below index
    // entry 0, so the test stops here if there is none.
    ASSERT_EQ(material->GetMaterialData().textureInputs.size(), 1u);
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    material->SetSubstanceTexture("Tint", texture);  // not a texture input
    EXPECT_EQ(material->FindSubstanceInput("Tint")->value.texture.GetInstanceID(), 0);
    material->FindSubstanceInput("Mask")->flags = 0;
    material->SetSubstanceTexture("Mask", texture);
    EXPECT_EQ(material->GetSubstanceTexture("Mask"), texture);
    // The texture is recorded twice, in the input's value and by instance ID in the material's
    // texture entry. Both must follow each set, and null is stored as ID 0.
    EXPECT_EQ(material->GetMaterialData().textureInputs[0].textureID, texture->GetInstanceID());
    // The first set left its mark, so it is cleared to prove that the second set makes one too.
    // Scalar inputs differ here: an equal value does not mark them.
    material->FindSubstanceInput("Mask")->flags = 0;
    material->SetSubstanceTexture("Mask", texture);  // the same texture marks again
    EXPECT_NE(material->FindSubstanceInput("Mask")->flags & kSubstanceInputModified, 0u);
    material->SetSubstanceTexture("Mask", nullptr);
    EXPECT_EQ(material->GetMaterialData().textureInputs[0].textureID, 0);
    EXPECT_EQ(material->GetSubstanceTexture("Mask"), nullptr);
}

TEST_F(SubstanceTest, AnimationStepsAtMostOncePerUpdateRate)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    SubstanceInput time = Input("$time", 0, 40);
    recipe.inputs.push_back(time);
    ProceduralMaterial* material = MakeMaterial(recipe);
    // The default rate is in milliseconds, while the times passed in are seconds. From 1.0, a time
    // of 1.03 is 30 ms on and too early, and 1.05 is 50 ms on and steps. A time of 0.5 lies before
    // the last step and steps at once, so a clock that was set back does not stall the animation.
    EXPECT_EQ(material->GetAnimationUpdateRate(), 42);
    material->SetLastAnimationTime(1.0f);
    struct Step
    {
        float time;
        bool steps;
    };
    for (const Step& step : {Step{1.03f, false}, Step{1.05f, true}, Step{0.5f, true}})
    {
        // Each case is measured from 1.0 again, because a step moves the last time to its own.
        material->SetLastAnimationTime(1.0f);
        material->UpdateAnimation(step.time);
        EXPECT_EQ(material->GetLastAnimationTime(), step.steps ? step.time : 1.0f) << step.time;
        EXPECT_EQ(material->GetSubstanceFloat("$time"), step.steps ? step.time : material->GetSubstanceFloat("$time"));
    }
    // A rate of 0 turns stepping off: even four seconds after the last step nothing happens.
    material->SetAnimationUpdateRate(0);
    material->SetLastAnimationTime(1.0f);
    material->UpdateAnimation(5.0f);
    EXPECT_EQ(material->GetLastAnimationTime(), 1.0f);
}

// An animated material steps with the player's frame while the world plays; its clone steps on
// its own, and a frozen material no longer steps (nor complains at every frame).
TEST_F(SubstanceTest, AnimatedMaterialsAndTheirClonesStepWithTheFrameUntilFrozen)
{
    MaterialRecipe recipe;
    recipe.flags |= kProceduralAnimated;
    ProceduralMaterial* source = MakeMaterial(recipe);
    // The source's first generation is finished before cloning, so what the clone shows later
    // comes from its own work.
    Finish();
    ProceduralMaterial* clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    // A reference to the system's own list, not a copy. That is why the size check after the
    // freeze sees the source gone without fetching the list again.
    const std::vector<PPtr<ProceduralMaterial>>& animated = GetSubstanceSystem().GetAnimatedList();
    EXPECT_EQ(animated.size(), 2u);
    EXPECT_NE(std::find(animated.begin(), animated.end(), PPtr<ProceduralMaterial>(clone)), animated.end());

    // The fixture starts with the world stopped, and animated materials step only while it plays.
    SetIsWorldPlaying(true);
    for (ProceduralMaterial* material : {source, clone})
        material->SetLastAnimationTime(5.0f);  // ahead of the frame's time: the next frame steps
    GetSubstanceSystem().Update(false);
    Finish();
    for (ProceduralMaterial* material : {source, clone})
    {
        // A step writes the frame's time over the 5, so any other value proves that the material
        // stepped.
        EXPECT_NE(material->GetLastAnimationTime(), 5.0f) << material->GetInstanceID();
        EXPECT_EQ(material->GetPendingGenerationCount(), 0) << material->GetInstanceID();
    }
    EXPECT_NE(clone->GetTextures()[0], source->GetTextures()[0]);  // the step rebuilt the clone
    EXPECT_TRUE(TextureOf(clone, 0)->HasBeenGenerated());

    source->FreezeAndReleaseSourceData();
    EXPECT_EQ(animated.size(), 1u);
    // The same setup that made the source step before. If the freeze had left it in the animation,
    // the 5 would be overwritten by the next frame.
    source->SetLastAnimationTime(5.0f);
    // Only what this one frame logs may count for the check below.
    log.Clear();
    GetSubstanceSystem().Update(false);
    Finish();
    EXPECT_FALSE(Logged("has been frozen"));
    EXPECT_EQ(source->GetLastAnimationTime(), 5.0f);
    EXPECT_EQ(source->GetPendingGenerationCount(), 0);
    SetIsWorldPlaying(false);
}

TEST_F(SubstanceTest, ConstantSizeAndSeedAreLinkedInAndSettingOneLinksAgain)
{
    MaterialRecipe recipe;
    recipe.flags |= kProceduralConstSizeAndSeed;
    // The size is given as powers of two: 2 means 4 pixels, and the 3 set further down means 8.
    // The value has to be in the recipe, since constants are linked in during the first load.
    recipe.inputs[0].value.scalar[0] = 2;  // "$outputsize" 4 x 4
    recipe.inputs[0].value.scalar[1] = 2;
    ProceduralMaterial* material = MakeMaterial(recipe);
    GetSubstanceSystem().WaitFinished(material);
    ASSERT_EQ(material->GetFlags() & kProceduralBroken, 0u);
    EXPECT_EQ(TextureOf(material, 0)->GetDataWidth(), 4);
    // Constants are no inputs of the linked graph.
    EXPECT_EQ(material->FindSubstanceInput("$outputsize")->internalIndex, static_cast<unsigned>(-1));
    Finish();
    // The seed is 0 already, but a constant cannot be changed in a linked graph. The set therefore
    // drops the constant flag and the handle and queues one load that links the graph again.
    material->SetSubstanceFloat("$randomseed", 0);  // unchanged, still unlinks
    EXPECT_EQ(material->GetFlags() & kProceduralConstSizeAndSeed, 0u);
    EXPECT_EQ(material->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(GetSubstanceSystem().GetOutgoingCount(), 1u);
    EXPECT_EQ(material->GetPendingGenerationCount(), 1);  // the relink's pass is owed
    // Made while the relink is still queued, so the new size must be picked up by that load. The
    // pending count stays at 1 because no second pass is added.
    material->SetSubstanceVector("$outputsize", Vector4f(3, 3, 0, 0));
    material->RebuildTextures();  // the load queued above takes this request along
    EXPECT_EQ(material->GetPendingGenerationCount(), 1);
    Finish();
    EXPECT_NE(material->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(TextureOf(material, 0)->GetDataWidth(), 8);
    EXPECT_EQ(material->GetPendingGenerationCount(), 0);
    EXPECT_FALSE(GetSubstanceSystem().IsProcessing());
    // A wait on the material ends, and a later pass is seen through.
    material->SetSubstanceVector("$outputsize", Vector4f(2, 2, 0, 0));
    material->RebuildTexturesImmediately();
    EXPECT_EQ(TextureOf(material, 0)->GetDataWidth(), 4);
    EXPECT_EQ(material->GetPendingGenerationCount(), 0);
}

TEST_F(SubstanceTest, StoredMaterialsReadBackWithEveryInputForcedAndNoCachedHint)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralCache;
    recipe.prototype = "";
    recipe.hash = Hash128(0x0102030405060708ull, 0x1112131415161718ull);
    // Input 2 is "Tint". The cached flag is dropped on reading and the force flag added, while the
    // no-hint flag survives; the check on the read flags relies on all three.
    recipe.inputs[2].flags = kSubstanceInputCached | kSubstanceInputNoHint;
    ProceduralMaterial* material = MakeMaterial(recipe);
    // Set by hand so that there is something for the write to clear.
    material->SetFlags(material->GetFlags() | kProceduralInputsChanged);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToVector(*material, &bytes);
    EXPECT_EQ(material->GetFlags() & kProceduralInputsChanged, 0u);  // written, so no longer ahead of the file

    // The same steps as in MakeMaterial: produce, give an instance ID, then Reset. Reset comes
    // before the read because it would otherwise wipe the fields just read.
    ProceduralMaterial* read = static_cast<ProceduralMaterial*>(ProceduralMaterial::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(read);
    read->Reset();
    ReadObjectFromVector(read, bytes);
    EXPECT_EQ(read->GetLoadingBehavior(), kProceduralCache);
    EXPECT_EQ(read->GetMaterialData().m_Hash, recipe.hash);
    EXPECT_EQ(read->GetMaterialData().m_PrototypeName, "Tiles");  // empty: the object's name
    EXPECT_NE(read->GetFlags() & kProceduralFullRebuild, 0u);
    EXPECT_EQ(read->GetFlags() & kProceduralReadable, kProceduralReadable);
    // The flags of input 2 are looked at next, so a wrong count ends the test here.
    ASSERT_EQ(read->GetInputs().size(), 4u);
    EXPECT_EQ(read->GetInputs()[2].flags, kSubstanceInputNoHint | kSubstanceInputForce);
    EXPECT_EQ(read->GetInputs()[2].alteredTexturesUID, (std::set<unsigned>{100}));
    EXPECT_EQ(read->GetTextures().size(), 2u);
    DestroySingleObject(read);
}
