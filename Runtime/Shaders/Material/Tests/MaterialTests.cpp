/*
 * Checks how a material keeps three things in step: the saved properties that go to a file, the
 * runtime record that drawing reads, and the shader it names. Tests set values through the
 * material and then look at what lies underneath. Creation and AwakeFromLoad build the record from
 * the shader's defaults and the saved values. The record is shared by reference count with whoever
 * acquires it, so a test that acquires one must release it. Its hashes are marked stale by a
 * change that matters to them and brought up to date by UpdateHashes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Shaders/Material/Tests/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"

using namespace materialtest;
using Derud::Material;
using Derud::SharedMaterialData;

namespace
{
// A value for an undeclared name goes into the runtime record alone. The saved properties do not
// hold it, so the build in AwakeFromLoad has nothing to restore it from, and the 3 becomes the 0
// of an absent float.
TEST_F(MaterialTest, AFloatTheShaderDoesNotDeclareLivesOnlyUntilTheNextBuild)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    const DuvoraDod::FastPropertyName undeclared = Name("_NotInShader");
    material->SetFloat(undeclared, 3.0f);
    EXPECT_EQ(3.0f, material->GetFloat(undeclared));
    EXPECT_EQ(0u, material->GetSavedProperties().m_Floats.count(undeclared));
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0.0f, material->GetFloat(undeclared));
    EXPECT_FALSE(material->HasProperty(undeclared));
}

TEST_F(MaterialTest, BuildingOverlaysSavedValuesOfDeclaredPropertiesOnTheDefaults)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 0.25f, 1), material->GetColor(Name("_Color")));
    EXPECT_EQ(0.5f, material->GetFloat(Name("_Glossiness")));
    // The defaults reached the saved properties, as a file will store them.
    ASSERT_EQ(1u, material->GetSavedProperties().m_Colors.count(Name("_Color")));
    ASSERT_EQ(1u, material->GetSavedProperties().m_TexEnvs.count(Name("_MainTex")));

    // Writing to the saved map directly does not reach the runtime record. The value shows once
    // the AwakeFromLoad below has built the record again.
    material->GetSavedProperties().m_Floats[Name("_Glossiness")] = 0.75f;
    // A colour saved for a float property is not applied: the kinds must match.
    material->GetSavedProperties().m_Colors[Name("_ZWrite")] = ColorRGBAf(9, 9, 9, 9);
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0.75f, material->GetFloat(Name("_Glossiness")));
    EXPECT_EQ(1.0f, material->GetFloat(Name("_ZWrite")));
}

TEST_F(MaterialTest, ASetterWhileAQueueHoldsTheRecordWritesACopy)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    // Stands in for a draw queue: the acquired reference makes the count 2, one for the material
    // and one for the holder.
    SharedMaterialData* queued = material->AcquireSharedMaterialData();
    ASSERT_EQ(2, queued->GetRefCount());
    // With another holder present, the setter must not change the record in place. It gives the
    // material a copy, drops the material's reference to the old record, which takes that count
    // from 2 to 1, and writes green to the copy.
    material->SetColor(Name("_Color"), ColorRGBAf(0, 1, 0, 1));

    EXPECT_NE(queued, &material->GetSharedMaterialData());
    EXPECT_EQ(1, queued->GetRefCount());
    const int offset = queued->properties.FindPropertyOffset(Name("_Color"), ShaderPropertySheet::kVector);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(Vector4f(1, 0.5f, 0.25f, 1), queued->properties.GetVector(offset));
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), material->GetColor(Name("_Color")));
    queued->Release(kMemMaterial);
}

TEST_F(MaterialTest, DestroyingAMaterialLeavesAQueuedRecordToItsLastHolder)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    SharedMaterialData* queued = material->AcquireSharedMaterialData();
    // The material gives up its own reference here, so the count falls from 2 to 1 and the record
    // stays alive for the holder.
    DestroySingleObject(material);
    // The queue still reads its record after the material is gone (an address sanitiser run
    // reports a read of freed memory otherwise).
    EXPECT_EQ(1, queued->GetRefCount());
    EXPECT_TRUE(queued->built);
    EXPECT_GE(queued->properties.FindPropertyOffset(Name("_Color"), ShaderPropertySheet::kVector), 0);
    queued->Release(kMemMaterial);
}

TEST_F(MaterialTest, KeywordsChangeTheStringAndTheHashesOnlyWhenTheSetChanges)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    material->EnableKeyword("KW_ONE");
    material->EnableKeyword("KW_TWO");
    EXPECT_EQ("KW_ONE KW_TWO", std::string(material->GetShaderKeywordsString().c_str()));
    EXPECT_TRUE(material->IsKeywordEnabled("KW_TWO"));
    material->UpdateHashes();

    material->EnableKeyword("KW_ONE");
    EXPECT_FALSE(material->GetSharedMaterialData().hashDirty);
    EXPECT_EQ("KW_ONE KW_TWO", std::string(material->GetShaderKeywordsString().c_str()));

    const int before = keywords::GetKeywordCount();
    // Looking up an unknown name registers it, which raises the global count by one even for a
    // disable. The material's own set is unchanged, so its hashes are not marked.
    material->DisableKeyword("KW_NEVER_SEEN_BEFORE");
    EXPECT_EQ(before + 1, keywords::GetKeywordCount());
    EXPECT_FALSE(material->GetSharedMaterialData().hashDirty);

    material->DisableKeyword("KW_ONE");
    EXPECT_TRUE(material->GetSharedMaterialData().hashDirty);
    std::vector<std::string> names;
    material->GetShaderKeywordNames(names);
    EXPECT_EQ(std::vector<std::string>{"KW_TWO"}, names);

    // Replaces the whole set, so KW_TWO is gone, and the names come back as KW_A, KW_B although
    // they were given the other way round. The output vector is overwritten, not added to.
    material->SetShaderKeywordNames({"KW_B", "KW_A"});
    material->GetShaderKeywordNames(names);
    EXPECT_EQ((std::vector<std::string>{"KW_A", "KW_B"}), names);
}

TEST_F(MaterialTest, OnlyStateBlockPropertiesMarkTheHashesDirty)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    material->UpdateHashes();
    struct Case
    {
        const char* name;
        bool dirty;
    };
    // The lit shader's first pass has ZWrite [_ZWrite], which makes that property part of the
    // state block. _Glossiness and _Color feed no render state, and _Unknown is not declared at
    // all.
    const Case cases[] = {{"_Glossiness", false}, {"_Color", false}, {"_ZWrite", true}, {"_Unknown", false}};
    for (const Case& c : cases)
    {
        material->UpdateHashes();
        material->SetFloat(Name(c.name), 0.0f);
        EXPECT_EQ(c.dirty, material->GetSharedMaterialData().hashDirty) << c.name;
    }
    // Drawing brings the record up to date in one go.
    SharedMaterialData* data = material->AcquireSharedMaterialData();
    EXPECT_FALSE(data->hashDirty);
    EXPECT_FALSE(data->displayListDirty);
    EXPECT_TRUE(data->built);
    data->Release(kMemMaterial);
}

// Property writes check the hashes against the shader the material names now: a second shader
// set in its place, or none once its shader is destroyed (nothing is marked, nothing read from
// the destroyed shader).
TEST_F(MaterialTest, PropertyWritesFollowTheShaderTheMaterialNamesNow)
{
    Shader* first = MakeShader(LitShaderText());
    Material* material = MakeMaterial(*first);
    material->SetFloat(Name("_Glossiness"), 0.5f);
    material->UpdateHashes();
    Shader* second = MakeShader(LitShaderText());
    material->SetShader(second);
    material->UpdateHashes();
    material->SetFloat(Name("_ZWrite"), 0.0f);
    EXPECT_TRUE(material->GetSharedMaterialData().hashDirty);
    material->UpdateHashes();
    DestroySingleObject(first);
    // The first shader no longer exists, and the write is judged by the second one, which also
    // ties _ZWrite to its state.
    material->SetFloat(Name("_ZWrite"), 1.0f);
    EXPECT_TRUE(material->GetSharedMaterialData().hashDirty);
    material->UpdateHashes();
    DestroySingleObject(second);
    EXPECT_EQ(nullptr, material->GetShader());
    material->SetFloat(Name("_ZWrite"), 0.0f);
    EXPECT_FALSE(material->GetSharedMaterialData().hashDirty);
    EXPECT_EQ(0.0f, material->GetFloat(Name("_ZWrite")));
}

// Objects made in memory the test keeps, so that one can follow another at the same address.
template<class T>
struct KeptMemoryObject final : T
{
    using T::T;
    ~KeptMemoryObject() override = default;

    // Constructs in the given memory, which must be large and aligned enough for the object. An id
    // of 0 asks for a new one. Another value is taken as it is and must be free, since a refused
    // registration gives null.
    static KeptMemoryObject* MakeAt(void* memory, int instanceID)
    {
        KeptMemoryObject* object = new (memory) KeptMemoryObject(kMemBaseObject, kObjectCreateAndRegister);
        if (instanceID == 0)
            Object::AllocateAndAssignInstanceID(object);
        else
        {
            object->SetInstanceID(instanceID);
            if (!Object::RegisterInstanceID(object))
                return nullptr;
        }
        // Construction alone neither resets nor awakens the object, so both follow here, in this
        // order and after the id is in place.
        object->Reset();
        object->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return object;
    }
    // The destruction steps without the release of the memory.
    void DestroyKeepingMemory()
    {
        {
            // The lock covers the first destruction step and is released at the end of this inner
            // scope, before the destructor runs.
            Mutex::AutoLock lock(gCreateObjectMutex);
            delete_object_internal_step1(this);
        }
        // Called by hand because the object was built in memory it does not own. The bytes stay
        // with the caller, who can build another object in them.
        this->~KeptMemoryObject();
    }
};

// The write shortcut trusts a loaded object at the shader's id only by its class: here the
// shader is destroyed and a text asset takes its id and its very address (a reload can do that),
// so the recorded pointer equals the object at the id, which is no shader. The shader's bytes
// beyond the text asset's are overwritten with bytes that are no valid pointer.
TEST_F(MaterialTest, AnotherClassAtTheShadersIdAndAddressIsNotTakenForTheShader)
{
    typedef KeptMemoryObject<Shader> KeptShader;
    typedef KeptMemoryObject<TextAsset> KeptTextAsset;
    static_assert(sizeof(KeptTextAsset) <= sizeof(KeptShader), "the text asset fits the shader's memory");
    // Both objects are built in this one buffer, one after the other, which is what gives them the
    // same address.
    alignas(64) static unsigned char memory[sizeof(KeptShader)];
    KeptShader* shader = KeptShader::MakeAt(memory, 0);
    shader->SetScript(TextAsset::ScriptString(LitShaderText().c_str()), false);
    Material* material = MakeMaterial(*shader);
    // This first write makes the material look at its shader, and the mark proves that it found
    // _ZWrite in the state block.
    material->SetFloat(Name("_ZWrite"), 0.0f);
    EXPECT_TRUE(material->GetSharedMaterialData().hashDirty);
    material->UpdateHashes();

    const int id = shader->GetInstanceID();
    shader->DestroyKeepingMemory();
    // Must come between the two objects: after the shader's destructor, which still needs its
    // members, and before the text asset is built.
    std::memset(memory, 0xFF, sizeof(memory));
    KeptTextAsset* impostor = KeptTextAsset::MakeAt(memory, id);
    ASSERT_NE(nullptr, impostor);
    // These two checks establish the trap: same id, same address, different class. Without them
    // the test could pass for another reason.
    ASSERT_EQ(static_cast<Object*>(impostor), Object::IDToPointer(id));
    ASSERT_EQ((void*)memory, (void*)static_cast<Object*>(impostor));

    ScopedLogCapture log;
    material->SetFloat(Name("_ZWrite"), 1.0f);
    EXPECT_FALSE(material->GetSharedMaterialData().hashDirty) << "no shader: nothing to mark";
    EXPECT_EQ(1.0f, material->GetFloat(Name("_ZWrite")));
    impostor->DestroyKeepingMemory();
    DestroySingleObject(material);
}

TEST_F(MaterialTest, OverrideTagsAnswerBeforeTheShaderAndAnEmptyValueRemovesThem)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    EXPECT_EQ("Opaque", material->GetTag("RenderType", false, "none"));
    material->SetOverrideTag("RenderType", "Transparent");
    EXPECT_EQ("Transparent", material->GetTag("RenderType", false, "none"));
    EXPECT_EQ(shadertag::GetShaderTagID("Transparent"), material->GetOverrideTag(shadertag::GetShaderTagID("RenderType")));
    material->SetOverrideTag("RenderType", "");
    // The shader's own tag shows through again, and -1 answers for a tag without an override.
    EXPECT_EQ("Opaque", material->GetTag("RenderType", false, "none"));
    EXPECT_EQ(-1, material->GetOverrideTag(shadertag::GetShaderTagID("RenderType")));
    EXPECT_EQ("none", material->GetTag("NoSuchTag", false, "none"));
}

TEST_F(MaterialTest, RenderQueueFollowsTheCustomValueAndSetShader)
{
    Shader* lit = MakeShader(LitShaderText());
    Shader* transparent = MakeShader(PlainShaderText("Test/Transparent"));
    Material* material = MakeMaterial(*lit);
    EXPECT_EQ(-1, material->GetCustomRenderQueue());
    // A custom value of -1 means that the material follows its shader, here with Geometry+1, which
    // is 2001.
    EXPECT_EQ(2001, material->GetActualRenderQueue());
    // Zero is a queue of its own and does not mean unset.
    material->SetCustomRenderQueue(0);
    EXPECT_EQ(0, material->GetActualRenderQueue());
    // The new shader's queue, 3000 for Transparent, replaces the custom value, so the 0 set above
    // is lost.
    material->SetShader(transparent);
    EXPECT_EQ(3000, material->GetCustomRenderQueue());
    EXPECT_EQ(3000, material->GetActualRenderQueue());
}

TEST_F(MaterialTest, SetShaderWithNullBuildsAgainstTheDefaultShader)
{
    Shader* fallback = MakeShader(PlainShaderText("Test/Default", "_Fallback (\"F\", Float) = 7"));
    Shader::SetDefaultForTests(fallback);
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    material->SetShader(nullptr);
    // The stored reference stays null while GetShader answers with the default, so a null
    // assignment does not turn into a reference to the default shader.
    EXPECT_EQ(0, material->GetShaderPPtr().GetInstanceID());
    EXPECT_EQ(fallback, material->GetShader());
    EXPECT_EQ(-1, material->GetCustomRenderQueue());
    EXPECT_EQ(7.0f, material->GetFloat(Name("_Fallback")));
    EXPECT_TRUE(material->ShaderHasErrors());
    // Without its own shader the hashes are not computed.
    material->UpdateHashes();
    EXPECT_EQ(0u, material->GetSharedMaterialData().stateBlockHash);
}

TEST_F(MaterialTest, AbsentPropertiesGiveTheDocumentedDefaults)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    const DuvoraDod::FastPropertyName absent = Name("_Absent");
    EXPECT_EQ(Vector4f(1, 1, 0, 0), material->GetTextureScaleAndOffset(absent));
    EXPECT_EQ(0.0f, material->GetFloat(absent));
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), material->GetColor(absent));
    EXPECT_EQ(0, std::memcmp(&Matrix4x4f::identity, &material->GetMatrix(absent), sizeof(Matrix4x4f)));
    EXPECT_EQ(nullptr, material->GetTexture(absent));

    material->SetTextureScaleAndOffset(Name("_MainTex"), Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    EXPECT_EQ(Vector4f(2, 3, 0.5f, 0.25f), material->GetTextureScaleAndOffset(Name("_MainTex")));
    // Index 3 is the offset's y, so 0.25 becomes 0.75 and the other three stay. The saved entry
    // follows as well, as the m_Offset check shows.
    material->SetTextureScaleAndOffsetIndexed(Name("_MainTex"), 3, 0.75f);
    material->SetTextureScaleAndOffsetIndexed(Name("_MainTex"), 4, 9.0f); // outside 0..3: nothing
    EXPECT_EQ(Vector4f(2, 3, 0.5f, 0.75f), material->GetTextureScaleAndOffset(Name("_MainTex")));
    EXPECT_EQ(Vector2f(0.5f, 0.75f), material->GetSavedProperties().m_TexEnvs[Name("_MainTex")].m_Offset);
    // Index 1 is green: (1, 0.5, 0.25, 1) becomes (1, 0, 0.25, 1). The index -1 in the next line
    // names no component and changes nothing.
    material->SetColorIndexed(Name("_Color"), 1, 0.0f);
    material->SetColorIndexed(Name("_Color"), -1, 5.0f);
    EXPECT_EQ(ColorRGBAf(1, 0, 0.25f, 1), material->GetColor(Name("_Color")));
}

TEST_F(MaterialTest, EqualSavedValuesGiveEqualCRCsWhateverTheRuntimeSheet)
{
    Shader* shader = MakeShader(LitShaderText());
    Material* a = MakeMaterial(*shader);
    Material* b = MakeMaterial(*shader);
    // The shader declares neither name, so both values stay in b's runtime record, and the CRC,
    // taken over saved data, does not see them.
    b->SetFloat(Name("_OnlyAtRunTime"), 2.0f);
    b->SetMatrix(Name("_M"), Matrix4x4f::identity);
    EXPECT_EQ(a->ComputeCRC(), b->ComputeCRC());
    b->SetFloat(Name("_Glossiness"), 0.1f);
    EXPECT_NE(a->ComputeCRC(), b->ComputeCRC());
    a->SetFloat(Name("_Glossiness"), 0.1f);
    EXPECT_EQ(a->ComputeCRC(), b->ComputeCRC());
    a->EnableKeyword("KW_CRC");
    EXPECT_NE(a->ComputeCRC(), b->ComputeCRC());
}

TEST_F(MaterialTest, SetPassDrawsOnlyPassesInsideTheShader)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    ShaderPassContext context;
    EXPECT_EQ(2, material->GetPassCount());
    struct Case
    {
        int pass, subShader;
        bool applied;
    };
    // The lit shader has one subshader with two passes, so passes 0 and 1 of subshader 0 are
    // valid. The other cases step just past an end, on one side or the other.
    const Case cases[] = {{0, 0, true}, {1, 0, true}, {2, 0, false}, {-1, 0, false}, {0, 1, false}, {0, -1, false}};
    for (const Case& c : cases)
    {
        const int before = m_Device.GetFrameStats().GetDrawStats().setPassCalls;
        material->SetPassSlow(c.pass, context, c.subShader);
        EXPECT_EQ(c.applied ? before + 1 : before, m_Device.GetFrameStats().GetDrawStats().setPassCalls) << c.pass << " " << c.subShader;
    }
}

TEST_F(MaterialTest, SetPassMergesTheMaterialKeywordsOnlyForThePass)
{
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    material->EnableKeyword("KW_PASS");
    ShaderPassContext context;
    const int global = keywords::Create("KW_GLOBAL");
    context.keywords.Enable(global);
    // The global keyword makes the set non-empty, so a call that cleared the set instead of
    // restoring it would be noticed, as would one that left KW_PASS behind.
    const ShaderKeywordSet before = context.keywords;
    material->SetPassSlow(0, context, 0);
    EXPECT_EQ(before, context.keywords);
}

TEST_F(MaterialTest, InstancesAreNamedPerOwnerAndEditModeIsReported)
{
    Material* source = MakeMaterial(*MakeShader(LitShaderText()));
    source->SetName("Wood");
    source->SetColor(Name("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    Derud::GameObject& owner = *CreateObjectFromCode<Derud::GameObject>();
    Derud::GameObject& other = *CreateObjectFromCode<Derud::GameObject>();

    ScopedLogCapture log;
    // Edit mode lasts for the first call alone. The later calls run while the world plays, and the
    // message count taken after them is still 1.
    SetIsWorldPlaying(false);
    Material* instance = Material::GetInstantiatedMaterial(source, owner, false);
    SetIsWorldPlaying(true);
    EXPECT_EQ(1, log.Count("Instantiating material due to calling renderer.material during edit mode. This will leak materials into "
                           "the scene. You most likely want to use renderer.sharedMaterial instead."));
    EXPECT_NE(source, instance);
    EXPECT_EQ("Wood (Instance)", std::string(instance->GetName()));
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 1), instance->GetColor(Name("_Color")));
    EXPECT_EQ(source->ComputeCRC(), instance->ComputeCRC());

    // The instance already belongs to this owner, so it is returned as it is. Otherwise repeated
    // calls would pile up copies.
    EXPECT_EQ(instance, Material::GetInstantiatedMaterial(instance, owner, true));
    // Another owner gets a copy of the instance, and the suffix is added to a name that already
    // has it.
    Material* second = Material::GetInstantiatedMaterial(instance, other, true);
    EXPECT_NE(instance, second);
    EXPECT_EQ("Wood (Instance) (Instance)", std::string(second->GetName()));
    EXPECT_EQ(1, log.Count("Instantiating material"));

    Material* fromNull = Material::GetInstantiatedMaterial(nullptr, owner, true);
    EXPECT_EQ(std::string(Material::GetDefaultDiffuseMaterial()->GetName()) + " (Instance)", fromNull->GetName());
}

TEST_F(MaterialTest, CreatingFromAMaterialCarriesSettingsAndSavedValuesButNotRuntimeOnlyValues)
{
    Material* source = MakeMaterial(*MakeShader(LitShaderText()));
    source->SetName("Source");
    source->EnableKeyword("KW_COPY");
    source->SetCustomRenderQueue(2500);
    source->SetOverrideTag("RenderType", "Cutout");
    source->SetGlobalIlluminationFlags(2);
    source->SetFloat(Name("_Glossiness"), 0.9f);
    // The shader does not declare this name, so the value does not reach the saved properties, and
    // the copy gives the 0 of an absent float.
    source->SetFloat(Name("_RuntimeOnly"), 4.0f);

    Material* copy = Material::CreateMaterial(*source, 0);
    EXPECT_EQ("Source", std::string(copy->GetName()));
    EXPECT_TRUE(copy->IsKeywordEnabled("KW_COPY"));
    EXPECT_EQ(2500, copy->GetCustomRenderQueue());
    EXPECT_EQ("Cutout", copy->GetTag("RenderType", false, ""));
    EXPECT_EQ(2u, copy->GetGlobalIlluminationFlags());
    EXPECT_EQ(0.9f, copy->GetFloat(Name("_Glossiness")));
    EXPECT_EQ(0.0f, copy->GetFloat(Name("_RuntimeOnly")));
}

TEST_F(MaterialTest, CopyingPropertiesKeepsEachShader)
{
    Shader* lit = MakeShader(LitShaderText());
    Shader* plain = MakeShader(PlainShaderText("Test/Plain", "_Other (\"O\", Float) = 3"));
    Material* a = MakeMaterial(*lit);
    Material* b = MakeMaterial(*plain);
    a->SetFloat(Name("_Glossiness"), 0.2f);
    b->CopyPropertiesFromMaterial(*a);
    EXPECT_EQ(plain, b->GetShader());
    EXPECT_EQ(lit, a->GetShader());
    // The plain shader does not declare _Glossiness, yet the value arrives, and the default 3 of
    // _Other gives way to the 0 of an absent float. The values of a replace those of b, with no
    // new build against b's shader.
    EXPECT_EQ(0.2f, b->GetFloat(Name("_Glossiness")));
    EXPECT_EQ(0.0f, b->GetFloat(Name("_Other")));
}

TEST_F(MaterialTest, MaterialsFromTextHaveTheirOwnShader)
{
    Material* material = Material::CreateMaterialFromString(PlainShaderText("Test/FromText", "_X (\"X\", Float) = 2").c_str(), 4);
    ASSERT_NE(nullptr, material->GetShaderPPtr().Resolve());
    EXPECT_EQ("Test/FromText", std::string(material->GetName()));
    EXPECT_EQ(2.0f, material->GetFloat(Name("_X")));
}

TEST_F(MaterialTest, TheDefaultMaterialHasNoShaderAndTheEngineHideFlags)
{
    Material* material = Material::GetDefault();
    EXPECT_EQ(material, Material::GetDefault());
    EXPECT_EQ(0, material->GetShaderPPtr().GetInstanceID());
    EXPECT_EQ(Material::kDefaultMaterialHideFlags, material->GetHideFlags());
}

TEST_F(MaterialTest, ResettingCachedPassesOfNoMaterialDoesNothing)
{
    // Shaders reach the reset through the hook the class installs.
    EXPECT_EQ(&Material::ResetAllMaterialsCachedPasses, Shader::GetResetMaterialsCachedPasses());
    Material::ResetAllMaterialsCachedPasses();
    Material* material = MakeMaterial(*MakeShader(LitShaderText()));
    material->InvalidateDisplayLists();
    EXPECT_FALSE(material->GetSharedMaterialData().displayListDirty);
}
} // namespace

namespace
{
// The unused-asset sweep keeps a kept material's shader and saved textures, and frees an unused
// material with the texture only it held.
TEST_F(MaterialTest, TheSweepKeepsWhatAKeptMaterialNamesAndFreesWhatOnlyAnUnusedOneNames)
{
    Shader* shader = MakeShader(LitShaderText());
    Derud::Material* kept = MakeMaterial(*shader);
    // The hide flags make the sweep keep this material. The other one is made the same way without
    // them.
    kept->SetHideFlags(32);
    Texture2D* keptTexture = CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(keptTexture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    kept->SetTexture(Name("_MainTex"), keptTexture);
    Derud::Material* unused = MakeMaterial(*shader);
    Texture2D* unusedTexture = CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(unusedTexture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    unused->SetTexture(Name("_MainTex"), unusedTexture);
    // Noted before the sweep, because pointers to freed objects must not be used afterwards, while
    // the id of a freed object can still be looked up and gives null.
    const int ids[] = {shader->GetInstanceID(), keptTexture->GetInstanceID(), unused->GetInstanceID(), unusedTexture->GetInstanceID()};
    GarbageCollectSharedAssets(true);
    EXPECT_NE(nullptr, Object::IDToPointer(ids[0])) << "the kept material's shader";
    EXPECT_NE(nullptr, Object::IDToPointer(ids[1])) << "the kept material's texture";
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[2])) << "the unused material";
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[3])) << "the texture only the unused material held";
}
}
