/*
 * Checks that a material survives being stored: written to a file in memory, read from bytes laid
 * out by hand, cut short, damaged at random or remapped. WriteAndRead carries objects through a
 * writer and back, and the tests look at the copies. HandMadeMaterial gives bytes that do not come
 * from the writer, and FuzzSeeds adds a written material to them for the damage rounds and the
 * corpus. Reading fills the stored fields alone, so a test that wants values through the property
 * getters calls AwakeFromLoad first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Runtime/Shaders/Material/Fuzz/MaterialFuzzEntries.h"
#include "Runtime/Shaders/Material/Tests/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderTags.h"

using namespace materialtest;
using Derud::Material;

namespace
{
class MaterialSerializationTest : public MaterialTest
{
protected:
    // Gives a registered material that has no shader yet and has not been awakened. The caller
    // decides when AwakeFromLoad runs, so a test can look at the stored fields before anything is
    // built from them.
    Material* Bare() { return static_cast<Material*>(Object::Produce(CLASS_Material, 0, kMemBaseObject, kObjectCreateAndRegister)); }

    // An object's place in the list decides its identifier in the file, counted from 1. The
    // instance id table, the writer, the reference table and the final read must agree on that
    // number: for {shader, material} the shader is 1 and the material is 2. The result holds one
    // new material for each material given, in the same order.
    std::vector<Material*> WriteAndRead(const std::vector<Object*>& objects, bool typeTrees)
    {
        InstanceIDFileTable table;
        for (size_t i = 0; i < objects.size(); ++i)
            table.Add(objects[i]->GetInstanceID(), "materials.assets", (int64_t)i + 1);
        SerializedFileWriter writer("materials.assets");
        writer.SetInstanceIDTable(&table);
        writer.SetTypeTreesEnabled(typeTrees);
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_TRUE(writer.AddObject(*objects[i], (int64_t)i + 1));
        dynamic_array<uint8_t> written(kMemTempAlloc);
        EXPECT_TRUE(writer.WriteToMemory(written)) << writer.GetError();
        int result = -1;
        m_File = sftest::OpenBytes(sftest::ToVector(written), result);
        EXPECT_EQ(0, result);
        // Only materials are read back; the other objects keep their ids through the table.
        std::vector<Material*> read;
        // The copies are made and entered in the reference table in this first pass and read in a
        // second one. By the time a stored reference is read, its target has an entry.
        for (size_t i = 0; i < objects.size(); ++i)
        {
            if (objects[i]->GetClassID() != CLASS_Material)
            {
                // The original object stands in for the stored one, so a read material points at
                // the very shader that was written, and the tests can compare instance ids.
                m_References.Add(0, (int64_t)i + 1, objects[i]->GetInstanceID());
                continue;
            }
            Material* copy = Bare();
            m_References.Add(0, (int64_t)i + 1, copy->GetInstanceID());
            read.push_back(copy);
        }
        size_t next = 0;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->GetClassID() == CLASS_Material)
            {
                EXPECT_TRUE(m_File->ReadObject((int64_t)i + 1, kObjectCreateAndRegister, true, nullptr, nullptr, *read[next++]));
            }
        return read;
    }

    // Members rather than locals, so the id mappings and the opened file last beyond WriteAndRead.
    // Being declared in this derived fixture, they are destroyed before the object model in the
    // base.
    sftest::ScopedReferenceTable m_References;
    sftest::FilePtr m_File;
};

class MaterialRoundTripTest : public MaterialSerializationTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MaterialRoundTripTest, TheStoredFormKeepsEveryField)
{
    Shader* shader = MakeShader(LitShaderText());
    Material* material = MakeMaterial(*shader);
    material->SetName("Painted");
    material->EnableKeyword("KW_STORED");
    material->SetCustomRenderQueue(2450);
    material->SetGlobalIlluminationFlags(3);
    material->SetOverrideTag("RenderType", "TransparentCutout");
    material->SetFloat(Name("_Glossiness"), 0.125f);
    material->SetColor(Name("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    material->SetTextureScaleAndOffset(Name("_MainTex"), Vector2f(2, 2), Vector2f(0.5f, 0));

    std::vector<Material*> read = WriteAndRead({shader, material}, GetParam());
    ASSERT_EQ(1u, read.size());
    Material& copy = *read[0];
    EXPECT_EQ("Painted", std::string(copy.GetName()));
    EXPECT_EQ(shader->GetInstanceID(), copy.GetShaderPPtr().GetInstanceID());
    EXPECT_EQ("KW_STORED", std::string(copy.GetShaderKeywordsString().c_str()));
    EXPECT_EQ(2450, copy.GetCustomRenderQueue());
    EXPECT_EQ(3u, copy.GetGlobalIlluminationFlags());
    EXPECT_EQ(material->GetOverrideTags(), copy.GetOverrideTags());
    // The getters below answer from the runtime values, which this call builds from the shader and
    // the saved properties.
    copy.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(copy.IsKeywordEnabled("KW_STORED"));
    EXPECT_EQ(0.125f, copy.GetFloat(Name("_Glossiness")));
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), copy.GetColor(Name("_Color")));
    EXPECT_EQ(Vector4f(2, 2, 0.5f, 0), copy.GetTextureScaleAndOffset(Name("_MainTex")));
    EXPECT_EQ(material->ComputeCRC(), copy.ComputeCRC());
}

INSTANTIATE_TEST_SUITE_P(TypeTrees, MaterialRoundTripTest, ::testing::Values(false, true));

TEST_F(MaterialSerializationTest, AMaterialNeverBuiltWritesItsShadersDefaults)
{
    Shader* shader = MakeShader(LitShaderText());
    // The shader is named only in the stored field; nothing was built against it.
    std::vector<Material*> read;
    {
        // Read from 44 bytes laid out by hand rather than made by CreateMaterial, which would
        // already have put the shader's defaults into the saved properties.
        Material* unbuilt = Bare();
        sertest::ByteBuilder data;
        data.LE(0, 4);                                           // m_Name ""
        data.LE((uint32_t)shader->GetInstanceID(), 4).LE(0, 8);  // m_Shader
        data.LE(0, 4).LE(5, 4).LE(-1, 4).LE(0, 4);               // keywords, flags, queue, tags
        data.LE(0, 4).LE(0, 4).LE(0, 4);                         // three empty maps
        sertest::ReadFromBytes(data.Get(), *unbuilt);
        ASSERT_EQ(shader->GetInstanceID(), unbuilt->GetShaderPPtr().GetInstanceID());
        // An empty map here proves that this read adds no defaults, so the colour found at the end
        // was not in the hand-made data.
        ASSERT_TRUE(unbuilt->GetSavedProperties().m_Colors.empty());
        read = WriteAndRead({shader, unbuilt}, true);
    }
    ASSERT_EQ(1u, read.size());
    ASSERT_EQ(1u, read[0]->GetSavedProperties().m_Colors.count(Name("_Color")));
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 0.25f, 1), read[0]->GetSavedProperties().m_Colors[Name("_Color")]);
}

// The stored form laid out by hand, in both byte orders.
sertest::Bytes HandMadeMaterial(bool bigEndian)
{
    sertest::ByteBuilder data;
    auto u32 = [&](uint64_t v) { bigEndian ? data.BE(v, 4) : data.LE(v, 4); };
    auto f32 = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    };
    // A string is its length, its bytes and zeros up to the next multiple of four. "RenderType"
    // has 10 bytes and gets 2 zeros. "Hand" has 4, where 4 - 0 would give four zeros and the outer
    // remainder makes it none.
    auto text = [&](const std::string& s) {
        u32(s.size());
        data.Text(s);
        data.Zeros((4 - s.size() % 4) % 4);
    };
    auto nullReference = [&]() {
        u32(0);
        data.Zeros(8);
    };
    text("Hand");
    nullReference();
    text("KW_HAND");
    u32(7);                 // m_LightmapFlags
    u32(2100);              // m_CustomRenderQueue
    u32(1);                 // stringTagMap: one pair
    text("RenderType");
    text("HandMadeValue");
    u32(1);                 // m_TexEnvs
    text("_MainTex");
    nullReference();
    f32(3); f32(4); f32(0.5f); f32(0.25f);
    u32(2);                 // m_Floats: a repeated name keeps the first
    text("_Glossiness");
    f32(0.5f);
    text("_Glossiness");
    f32(0.25f);
    u32(1);                 // m_Colors
    text("_Color");
    f32(0.1f); f32(0.2f); f32(0.3f); f32(0.4f);
    return data.Get();
}

TEST_F(MaterialSerializationTest, AHandMadeStoredFormReadsInEitherByteOrder)
{
    for (bool bigEndian : {false, true})
    {
        const sertest::Bytes bytes = HandMadeMaterial(bigEndian);
        Material* material = Bare();
        const size_t end = bigEndian ? sertest::ReadFromBytes<true>(bytes, *material) : sertest::ReadFromBytes<false>(bytes, *material);
        // Reading must stop exactly at the end. An earlier stop would mean that a field was
        // skipped or its size misjudged, which the value checks alone could miss.
        EXPECT_EQ(bytes.size(), end) << bigEndian;
        EXPECT_EQ("Hand", std::string(material->GetName()));
        EXPECT_EQ("KW_HAND", std::string(material->GetShaderKeywordsString().c_str()));
        EXPECT_EQ(7u, material->GetGlobalIlluminationFlags());
        EXPECT_EQ(2100, material->GetCustomRenderQueue());
        // A value name no shader uses registers as a new tag.
        EXPECT_EQ(shadertag::GetShaderTagID("HandMadeValue"), material->GetOverrideTag(shadertag::GetShaderTagID("RenderType")));
        const DerudPropertySheet& saved = material->GetSavedProperties();
        ASSERT_EQ(1u, saved.m_TexEnvs.count(Name("_MainTex")));
        EXPECT_EQ(Vector2f(3, 4), saved.m_TexEnvs.at(Name("_MainTex")).m_Scale);
        EXPECT_EQ(Vector2f(0.5f, 0.25f), saved.m_TexEnvs.at(Name("_MainTex")).m_Offset);
        ASSERT_EQ(1u, saved.m_Floats.size());
        EXPECT_EQ(0.5f, saved.m_Floats.at(Name("_Glossiness")));
        EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), saved.m_Colors.at(Name("_Color")));
    }
}

TEST_F(MaterialSerializationTest, WrittenNamesFollowTheirTextNotTheirRegistrationOrder)
{
    Material* material = Bare();
    material->GetSavedProperties().Clear();
    // This name is registered before the other one. An order by registration would put it first in
    // the bytes, while an order by text puts _C before _S.
    material->GetSavedProperties().m_Colors[Name("_SpecColorWritten")] = ColorRGBAf(1, 1, 1, 1);
    material->GetSavedProperties().m_Colors[Name("_ColorWritten")] = ColorRGBAf(0, 0, 0, 1);
    const sertest::Bytes bytes = sertest::WriteToBytes(*material);
    const std::string text(bytes.begin(), bytes.end());
    // The leading underscore keeps this search from matching inside _SpecColorWritten, where a c
    // stands before Color.
    const size_t color = text.find("_ColorWritten");
    const size_t spec = text.find("_SpecColorWritten");
    ASSERT_NE(std::string::npos, color);
    ASSERT_NE(std::string::npos, spec);
    EXPECT_LT(color, spec);
}

TEST_F(MaterialSerializationTest, TruncatedStoredFormsLeaveAValidMaterial)
{
    const sertest::Bytes bytes = HandMadeMaterial(false);
    // Steps of 3 over data laid out in units of 4 cut at each position within a unit. The sizes
    // run 0, 3, 6 and so on to 198 of the 200 bytes, so the empty input is covered and the
    // complete one is not.
    for (size_t size = 0; size < bytes.size(); size += 3)
    {
        // A fresh capture for each size, so the limit of one corruption report applies to a single
        // material.
        sertest::LogCapture log;
        Material* material = Bare();
        sertest::ReadFromBytes(sertest::Bytes(bytes.begin(), bytes.begin() + (long)size), *material);
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(0.0f, material->GetFloat(Name("_NoSuchProperty"))) << size;
        EXPECT_LE(log.CorruptionReports(), 1) << size;
        DestroySingleObject(material);
    }
}

// Visits every reference the pass offers and says which it was, replacing none.
class RecordingIDFunctor : public GenerateIDFunctor
{
public:
    // Returning the old id plus 1000 makes a rewritten reference easy to tell from an untouched
    // one: 20 becomes 1020, and a null reference, 0, becomes 1000.
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags) override
    {
        seen.push_back(oldInstanceID);
        return oldInstanceID + 1000;
    }
    std::vector<int> seen;
};

TEST_F(MaterialSerializationTest, RemappingTouchesOnlyTheShaderAndTheTextures)
{
    Material* material = Bare();
    material->GetSavedProperties().Clear();
    material->GetSavedProperties().m_TexEnvs[Name("_A")].m_Texture.SetInstanceID(20);
    material->GetSavedProperties().m_TexEnvs[Name("_B")].m_Texture.SetInstanceID(22);
    material->GetSavedProperties().m_Floats[Name("_F")] = 1.0f;
    RecordingIDFunctor functor;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    material->VirtualRedirectTransfer(remap);
    ASSERT_EQ(3u, functor.seen.size());
    // The shader comes first and is offered although it is null. The order of the two textures is
    // left open.
    EXPECT_EQ(0, functor.seen[0]);
    EXPECT_EQ(1000, material->GetShaderPPtr().GetInstanceID());
    EXPECT_EQ(1020, material->GetSavedProperties().m_TexEnvs[Name("_A")].m_Texture.GetInstanceID());
    EXPECT_EQ(1022, material->GetSavedProperties().m_TexEnvs[Name("_B")].m_Texture.GetInstanceID());
    EXPECT_EQ(1.0f, material->GetSavedProperties().m_Floats[Name("_F")]);
}

// The fuzz harness's seeds: the hand-made stored form in both byte orders, and the writer's
// form of a material built against the lit shader with every kind of value set.
std::vector<std::pair<const char*, sertest::Bytes>> FuzzSeeds(Shader& shader)
{
    Material* material = Material::CreateMaterial(shader, 0, false);
    material->SetName("Seed");
    material->EnableKeyword("KW_SEED");
    material->SetCustomRenderQueue(2450);
    material->SetOverrideTag("RenderType", "TransparentCutout");
    material->SetFloat(Name("_Glossiness"), 0.125f);
    material->SetColor(Name("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    material->SetTextureScaleAndOffset(Name("_MainTex"), Vector2f(2, 2), Vector2f(0.5f, 0));
    return {{"seed-hand-made", HandMadeMaterial(false)},
            {"seed-hand-made-big-endian", HandMadeMaterial(true)},
            {"seed-written-lit", sertest::WriteToBytes(*material)}};
}

TEST_F(MaterialSerializationTest, FuzzCorpusKeepsItsProperties)
{
    Shader* shader = MakeShader(LitShaderText());
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/MaterialFuzzer");
    // Without this an empty corpus would let the loop run zero times and the test pass.
    ASSERT_FALSE(inputs.empty());
    sertest::LogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        // The result is null when the properties hold and otherwise a text about the failure. The
        // message on the next line is put together just when the check fails, so the text it
        // streams is not null.
        const char* failure = materialfuzz::FuzzMaterial(input.bytes.data(), input.bytes.size(), *shader);
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

TEST_F(MaterialSerializationTest, DamagedStoredFormsKeepTheFuzzProperties)
{
    Shader* shader = MakeShader(LitShaderText());
    sertest::LogCapture quiet;
    // A fixed seed gives the same numbers on each run. The generator carries on from seed to seed
    // and round to round, so repeating a failing round means running those before it too.
    std::mt19937 random(6006);
    for (const auto& [name, bytes] : FuzzSeeds(*shader))
    {
        const std::vector<uint8_t> good(bytes.begin(), bytes.end());
        for (int round = 0; round < 100; ++round)
        {
            const std::vector<uint8_t> damaged = fuzzcorpus::Damaged(good, random, round);
            const char* failure = materialfuzz::FuzzMaterial(damaged.data(), damaged.size(), *shader);
            ASSERT_EQ(failure, nullptr) << name << " round " << round << ": " << failure;
        }
    }
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// MATERIAL_SEED_DIR=<module>/Fuzz/corpus/MaterialFuzzer).
TEST_F(MaterialSerializationTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("MATERIAL_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    Shader* shader = MakeShader(LitShaderText());
    for (const auto& [name, bytes] : FuzzSeeds(*shader))
    {
        // Binary mode keeps the bytes unchanged on Windows too, and a seed already there under
        // that name is replaced. The folder itself must exist, or the open fails.
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
} // namespace
