/*
 * Tests for shader assets, from the compressed block of program records up to choosing passes for
 * drawing. The block tests feed hand-made and damaged bytes straight to ShaderProgramBlock. The
 * asset tests build shaders from text, attach a compressed block, write them to a serialized file
 * in memory, read them back and then awaken them, which starts the parse that uses the records.
 * The remaining tests cover failed shaders, the default shader, shadow caster passes and the
 * global LOD. Much of this state is global, such as the device, its caps, the error lists and the
 * LOD limit, so the fixture or the test itself puts it back.
 */
#include <gtest/gtest.h>

#include <lz4.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderParserState.h"

namespace
{
// A function, so that the fixture can build its object model in a member initializer with the
// GameObject message identifiers hooked in ahead of class initialization.
ScopedObjectModel::Options ObjectModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// Lays 32-bit words out as bytes in the machine's own order. A block is a count, then an offset
// and a size per entry, then the data: Words({1, 12, 4, 0xAABBCCDD}) is 16 bytes with one 4-byte
// entry starting at byte 12.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out(words.size() * 4);
    size_t i = 0;
    for (uint32_t w : words)
        std::memcpy(out.data() + 4 * i++, &w, 4);
    return out;
}

// Makes a raw LZ4 block, which doesn't carry its decoded size. That is why the size of the
// uncompressed block is handed over separately wherever the result is used.
std::vector<uint8_t> Lz4(const std::vector<uint8_t>& block)
{
    // The bound is LZ4's worst case, so data that doesn't compress still fits.
    std::vector<uint8_t> out((size_t)LZ4_compressBound((int)block.size()));
    const int n = LZ4_compress_default((const char*)block.data(), (char*)out.data(), (int)block.size(), (int)out.size());
    // A failed compression gives an empty vector, which callers can test for.
    out.resize(n > 0 ? (size_t)n : 0);
    return out;
}

// A text whose vertex and fragment programs name records 0 and 1 of the block, each with the
// text's own code as the fallback a missing record takes.
std::string TextWithRecords(const std::string& name, const std::string& extra = "")
{
    return "Shader \"" + name + "\" { SubShader { Pass { Name \"BASE\" "
           "Program \"vp\" { SubProgram \"gles3 \" { Keywords { } GpuProgramIndex 0 \"text vp\" } } "
           "Program \"fp\" { SubProgram \"gles3 \" { Keywords { } GpuProgramIndex 1 \"text fp\" } } } } " + extra + " }";
}

// Minimal vertex and fragment programs with their code in the text and no record index, for tests
// in which the block plays no part.
const char kPrograms[] = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";

// The two records that TextWithRecords refers to: index 0 for the vertex program, index 1 for the
// fragment program. The second has no code of its own but is still a record that must be found.
const std::vector<std::vector<uint8_t>>& Records()
{
    static const std::vector<std::vector<uint8_t>> records = {
        WriteGpuProgramRecord(4, {}, "#version 300 es\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"),
        WriteGpuProgramRecord(4, {}, ""),
    };
    // The vector is static, so references to its elements, as AHandMadeBlockLoads takes them, stay
    // valid.
    return records;
}

// Checks the bounds of GetEntry with one case on each side of a limit. An entry is found only if
// the whole table and the entry's own bytes lie inside the block.
TEST(ShaderProgramBlock, EntriesOutsideTheBlockAreNeverHandedOut)
{
    struct Case
    {
        // Printed when an expectation fails, since the loop would otherwise not tell which case it
        // was.
        const char* what;
        std::vector<uint8_t> block;
        unsigned index;
        bool found;
        unsigned offset, size;
    };
    // With one entry the table ends at 4 + 8 = 12. Data at 12 with size 4 ends at 16, the block's
    // size, while size 5 ends at 17. In 32 bits 0xFFFFFFFC + 8 wraps to 4, and 0x20000000 entries
    // of 8 bytes wrap to 0, so both would slip through a narrow sum. Two entries need 20 bytes of
    // table where the block has 16. An empty entry may start right at the end, and three bytes
    // can't even hold the count.
    const Case cases[] = {
        {"one entry, exactly to the end", Words({1, 12, 4, 0xAABBCCDD}), 0, true, 12, 4},
        {"an index past the count", Words({1, 12, 4, 0xAABBCCDD}), 1, false, 0, 0},
        {"an entry one byte past the end", Words({1, 12, 5, 0xAABBCCDD}), 0, false, 0, 0},
        {"an offset that wraps in 32 bits", Words({1, 0xFFFFFFFC, 8, 0}), 0, false, 0, 0},
        {"a count whose table exceeds the block", Words({0x20000000, 12, 4, 0}), 0, false, 0, 0},
        {"a table one entry short", Words({2, 20, 0, 20}), 1, false, 0, 0},
        {"an empty entry at the end", Words({1, 12, 0}), 0, true, 12, 0},
        {"three bytes", {1, 0, 0}, 0, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Values GetEntry would not produce here. They show that a failed call still writes both
        // outputs, as null and 0. The pointer is only compared, never read through.
        const unsigned char* data = reinterpret_cast<const unsigned char*>(1);
        unsigned size = 77;
        EXPECT_EQ(c.found, ShaderProgramBlock::GetEntry(c.block.data(), c.block.size(), c.index, data, size)) << c.what;
        EXPECT_EQ(c.found ? c.block.data() + c.offset : nullptr, data) << c.what;
        EXPECT_EQ(c.size, size) << c.what;
    }
}

// The stated size must match the decoded size exactly, in both directions, and a failed decode
// must leave the output empty rather than partly filled.
TEST(ShaderProgramBlock, DecodesOnlyToExactlyTheStatedSize)
{
    const std::vector<uint8_t> block = ShaderProgramBlock::Build(Records());
    const std::vector<uint8_t> stored = Lz4(block);
    // An empty vector would mean that Lz4 failed, and the cuts and byte changes below need real
    // data.
    ASSERT_FALSE(stored.empty());
    std::vector<uint8_t> truncated(stored.begin(), stored.begin() + stored.size() / 2);
    std::vector<uint8_t> corrupt = stored;
    // The first byte of an LZ4 block is a token holding the lengths of the first sequence, so
    // changing it upsets everything that follows.
    corrupt[0] ^= 0xFF;
    corrupt[corrupt.size() / 2] ^= 0x5A;
    struct Case
    {
        const char* what;
        const std::vector<uint8_t>* stored;
        // Held in 64 bits so that the sums in the table need no casts; it is narrowed at the call.
        uint64_t size;
        bool decodes;
    };
    // Each bad case changes just one thing from the good first one, either the stated size or the
    // bytes, so a failure points at a single check.
    const Case cases[] = {
        {"the stated size", &stored, block.size(), true},
        {"one byte more than the block decodes to", &stored, block.size() + 1, false},
        {"one byte less", &stored, block.size() - 1, false},
        {"above what LZ4 can expand the stored bytes to", &stored, ShaderProgramBlock::MaxDecodedSize(stored.size()) + 1, false},
        {"the largest size a file can state", &stored, 0xFFFFFFFFu, false},
        {"a truncated block", &truncated, block.size(), false},
        {"a corrupt block", &corrupt, block.size(), false},
        {"size 0", &stored, 0, false},
    };
    for (const Case& c : cases)
    {
        // A fresh buffer for each case, so bytes left by an earlier success can't pass for this
        // result.
        dynamic_array<uint8_t> out(kMemTempAlloc);
        const bool decoded = ShaderProgramBlock::Decompress(c.stored->data(), c.stored->size(), (uint32_t)c.size, out);
        EXPECT_EQ(c.decodes, decoded) << c.what;
        if (c.decodes)
            EXPECT_TRUE(out.size() == block.size() && std::memcmp(out.data(), block.data(), block.size()) == 0) << c.what;
        else
            EXPECT_TRUE(out.empty()) << c.what;
    }
}

// The lengths 3, 0 and 5 are chosen so that two of them are not multiples of 4. Build has to pad
// between records, yet it must keep the true lengths in the table.
TEST(ShaderProgramBlock, BuiltBlocksPlaceRecordsAtAlignedOffsets)
{
    const std::vector<std::vector<uint8_t>> records = {{1, 2, 3}, {}, {4, 5, 6, 7, 8}};
    const std::vector<uint8_t> block = ShaderProgramBlock::Build(records);
    EXPECT_EQ(3u, ShaderProgramBlock::GetEntryCount(block.data(), block.size()));
    for (unsigned i = 0; i < records.size(); ++i)
    {
        const unsigned char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(ShaderProgramBlock::GetEntry(block.data(), block.size(), i, data, size)) << i;
        EXPECT_EQ(0u, (size_t)(data - block.data()) % 4) << i;
        // Compares length as well as content, so padding counted into a record would show up here.
        EXPECT_EQ(records[i], std::vector<uint8_t>(data, data + size)) << i;
    }
}

// Shaders on the null device, inside an object model of their own.
class ShaderAssetTest : public ::testing::Test
{
protected:
    // Runs before each test. The parser caps go back to their defaults so that the outcome doesn't
    // depend on what an earlier test left there.
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
    }
    // Runs before the fixture's members are destroyed, so the global device no longer points at
    // m_Device when that goes away.
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        // The lists are static and could still name shaders of this test, whose object model is
        // about to end.
        Shader::ClearErrorLists();
        SetGfxDevice(m_Previous);
    }

    // The text is already parsed when this returns. The result of SetScript is dropped, so a test
    // that depends on a successful parse checks the shader itself.
    Shader* MakeShader(const std::string& text)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(text.c_str()), false);
        return shader;
    }

    // Writes the shaders into one serialized file (path ids 1, 2 ...) and reads them back as new
    // objects without awakening them, so what the transfer read can be seen before the parse.
    std::vector<Shader*> WriteAndRead(const std::vector<Shader*>& shaders, bool typeTrees)
    {
        // Gives each shader a place in the file, so that a reference from one to another can be
        // written as a path id.
        InstanceIDFileTable table;
        for (size_t i = 0; i < shaders.size(); ++i)
            table.Add(shaders[i]->GetInstanceID(), "shaders.assets", (int64_t)i + 1);
        SerializedFileWriter writer("shaders.assets");
        writer.SetInstanceIDTable(&table);
        writer.SetTypeTreesEnabled(typeTrees);
        for (size_t i = 0; i < shaders.size(); ++i)
            EXPECT_TRUE(writer.AddObject(*shaders[i], (int64_t)i + 1));
        dynamic_array<uint8_t> written(kMemTempAlloc);
        EXPECT_TRUE(writer.WriteToMemory(written)) << writer.GetError();
        int result = -1;
        // Kept in a member, so the file stays open after the function returns; the next call
        // replaces it.
        m_File = sftest::OpenBytes(sftest::ToVector(written), result);
        EXPECT_EQ(0, result);
        std::vector<Shader*> read;
        // All copies are made and registered before the first one is read. A shader can then refer
        // to any other in the file, whatever their order.
        for (size_t i = 0; i < shaders.size(); ++i)
        {
            Shader* copy = dynamic_pptr_cast<Shader>(Object::Produce(CLASS_Shader, 0, kMemShader, kObjectCreateAndRegister));
            // Ties path id i + 1 to the new copy, so that references in the file lead to the
            // copies and not to the shaders that were written.
            m_References.Add(0, (int64_t)i + 1, copy->GetInstanceID());
            read.push_back(copy);
        }
        for (size_t i = 0; i < shaders.size(); ++i)
        {
            EXPECT_TRUE(m_File->ReadObject((int64_t)i + 1, kObjectCreateAndRegister, true, nullptr, nullptr, *read[i]));
            // The threaded part of awakening only. The parse waits for AwakeFromLoad, which each
            // test calls itself once it has looked at what was read.
            read[i]->AwakeFromLoadThreaded();
        }
        return read;
    }

    // Declared first and therefore destroyed last, after the file and the reference table that
    // work with its objects.
    ScopedObjectModel m_Model{ObjectModelOptions()};
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    sftest::ScopedReferenceTable m_References;
    sftest::FilePtr m_File;
};

// The parameter says whether the file is written with type trees; both forms must read back the
// same.
class ShaderRoundTripTest : public ShaderAssetTest, public ::testing::WithParamInterface<bool>
{
};

// Follows a shader and its fallback through the whole path: build block, file, read and parse. The
// checks before AwakeFromLoad look at the stored data, those after it at what the parse made of
// it.
TEST_P(ShaderRoundTripTest, ABuiltShaderReadsBackWithItsTextDependenciesAndRecords)
{
    const std::vector<uint8_t> block = ShaderProgramBlock::Build(Records());
    Shader* base = MakeShader(TextWithRecords("Test/Base"));
    Shader* user = MakeShader(TextWithRecords("Test/User", "Fallback \"Test/Base\""));
    for (Shader* shader : {base, user})
    {
        // Takes the compressed bytes together with the size they decode to, because the bytes
        // alone don't tell.
        shader->SetBuildProgramBlock(Lz4(block), (uint32_t)block.size());
        shader->SetBaked(true);
    }
    // In baked mode the fallback is looked up in this list alone, so without the entry "Test/Base"
    // would not be found.
    user->GetDependencies() = {PPtr<Shader>(base)};

    std::vector<Shader*> read = WriteAndRead({base, user}, GetParam());
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ(user->GetScript(), read[1]->GetScript());
    ASSERT_EQ(1u, read[1]->GetDependencies().size());
    // The dependency must lead to the copy of the base shader that was read, not to the original
    // that is still alive.
    EXPECT_EQ(read[0]->GetInstanceID(), read[1]->GetDependencies()[0].GetInstanceID());
    EXPECT_TRUE(read[1]->IsBaked());
    for (unsigned i = 0; i < Records().size(); ++i)
    {
        const unsigned char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(read[1]->GetBlobData(i, data, size)) << i;
        EXPECT_EQ(Records()[i], std::vector<uint8_t>(data, data + size)) << i;
    }

    // The parse takes the records and frees the block; the fallback is found in the baked list.
    ScopedLogCapture log;
    // Starts the parse, which also looks up the fallback and parses it on the way.
    read[1]->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(read[1]->IsSupported());
    EXPECT_EQ("Test/User", std::string(read[1]->GetName()));
    const unsigned char* data = nullptr;
    unsigned size = 0;
    EXPECT_FALSE(read[1]->GetBlobData(0, data, size));
    EXPECT_EQ(nullptr, data);
    EXPECT_FALSE(read[0]->NeedsParse()) << "the fallback lookup parsed the base shader";
    // One subshader is the shader's own and the other comes from the fallback.
    EXPECT_EQ(2, read[1]->GetShaderLabShader()->GetSubShaderCount());
    EXPECT_FALSE(log.Contains("binary shader data")) << log.Text();
    EXPECT_FALSE(log.Contains("WARNING: Shader")) << log.Text();
}

// Baked is switched off before writing and yet reads back as true, since the written form always
// states it. Neither a program block nor any dependencies may appear on their own.
TEST_P(ShaderRoundTripTest, AShaderWrittenWithoutABuildBlockStoresNoBlockAndBaked)
{
    Shader* shader = MakeShader(TextWithRecords("Test/Plain"));
    shader->SetBaked(false);
    std::vector<Shader*> read = WriteAndRead({shader}, GetParam());
    ASSERT_EQ(1u, read.size());
    EXPECT_TRUE(read[0]->GetProgramBlock().empty());
    EXPECT_TRUE(read[0]->IsBaked());
    EXPECT_TRUE(read[0]->GetDependencies().empty());
    EXPECT_EQ(shader->GetScript(), read[0]->GetScript());

    // Without records both programs fall back to the text's code, with the warning.
    ScopedLogCapture log;
    read[0]->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(read[0]->IsSupported());
    // One warning for each of the two programs, vertex and fragment.
    EXPECT_EQ(2, log.Count("Failed to find expected binary shader data in 'Test/Plain'."));
}

INSTANTIATE_TEST_SUITE_P(TypeTrees, ShaderRoundTripTest, ::testing::Values(false, true));

TEST_F(ShaderAssetTest, AHandMadeBlockLoads)
{
    // Laid out by hand, records in reverse order and a gap between them, compressed by liblz4
    // directly: nothing of the build tool's making.
    const std::vector<uint8_t>& vp = Records()[0];
    const std::vector<uint8_t>& fp = Records()[1];
    // Count 2, then offset and size for each entry. The offsets sit at bytes 4 and 12 and stay 0
    // until the positions of the records are known.
    std::vector<uint8_t> block = Words({2, 0, (uint32_t)vp.size(), 0, (uint32_t)fp.size()});
    // The table ends at 4 + 2 * 8 = 20 and the gap reaches to 28, so the fragment record starts at
    // byte 28. The filler isn't zero, so that reading from the gap would not look like empty data.
    block.resize(block.size() + 8, 0xEE);
    const uint32_t fpOffset = (uint32_t)block.size();
    block.insert(block.end(), fp.begin(), fp.end());
    const uint32_t vpOffset = (uint32_t)block.size();
    block.insert(block.end(), vp.begin(), vp.end());
    // Fills in the two offsets. Entry 0 now points behind entry 1, so a reader that expected
    // records in index order would fail.
    std::memcpy(block.data() + 4, &vpOffset, 4);
    std::memcpy(block.data() + 12, &fpOffset, 4);

    Shader* shader = MakeShader(TextWithRecords("Test/HandMade"));
    shader->SetBuildProgramBlock(Lz4(block), (uint32_t)block.size());
    std::vector<Shader*> read = WriteAndRead({shader}, true);
    // The size after decoding, gap included: the block must arrive exactly as it was laid out.
    ASSERT_EQ(block.size(), read[0]->GetProgramBlock().size());
    ScopedLogCapture log;
    read[0]->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(read[0]->IsSupported());
    EXPECT_FALSE(log.Contains("binary shader data")) << log.Text();
}

// Damage to the block must cost only the records it hits. The shader still loads, because each
// program in the text carries its own code as a fallback.
TEST_F(ShaderAssetTest, DamagedBlocksLoadAsAShaderMissingThoseRecords)
{
    const std::vector<uint8_t> good = ShaderProgramBlock::Build(Records());
    std::vector<uint8_t> oversizedCount = good;
    const uint32_t huge = 0x7FFFFFFF;
    // Overwrites the count. A table of that many entries can't fit in the block, so not even entry
    // 0 may be handed out.
    std::memcpy(oversizedCount.data(), &huge, 4);
    std::vector<uint8_t> secondPastEnd = good;
    const uint32_t past = (uint32_t)good.size();
    // Byte 12 holds the offset of entry 1. Moved to the block's end, any bytes of that record lie
    // outside, while entry 0 is untouched.
    std::memcpy(secondPastEnd.data() + 12, &past, 4);
    const std::vector<uint8_t> goodStored = Lz4(good);
    std::vector<uint8_t> corruptStored = goodStored;
    // Changes every third stored byte, so the damage reaches all parts of the compressed data.
    for (size_t i = 0; i < corruptStored.size(); i += 3)
        corruptStored[i] ^= 0xA5;
    std::vector<uint8_t> truncatedStored(goodStored.begin(), goodStored.end() - 3);
    std::vector<uint8_t> shortRecord = good;
    shortRecord.resize(good.size() - 4); // the last record's last word is cut off by its entry

    // What is stored and which size is stated for it vary separately, since either one can be
    // wrong alone.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> stored;
        uint32_t statedSize;
        int missing;  // records reported missing
        int unreadable;
    };
    // Both records go missing when the block doesn't decode or its table can't be used. Only one
    // goes missing when the block is sound except for entry 1.
    const Case cases[] = {
        {"a stated size above LZ4's limit", goodStored, (uint32_t)ShaderProgramBlock::MaxDecodedSize(goodStored.size()) + 1, 2, 0},
        {"a stated size one byte larger", goodStored, (uint32_t)good.size() + 1, 2, 0},
        {"a corrupt block", corruptStored, (uint32_t)good.size(), 2, 0},
        {"a truncated block", truncatedStored, (uint32_t)good.size(), 2, 0},
        {"an oversized entry count", Lz4(oversizedCount), (uint32_t)oversizedCount.size(), 2, 0},
        {"an entry past the end", Lz4(secondPastEnd), (uint32_t)secondPastEnd.size(), 1, 0},
        {"a short block", Lz4(shortRecord), (uint32_t)shortRecord.size(), 1, 0},
    };
    for (const Case& c : cases)
    {
        Shader* shader = MakeShader(TextWithRecords("Test/Damaged"));
        shader->SetBuildProgramBlock(c.stored, c.statedSize);
        std::vector<Shader*> read = WriteAndRead({shader}, false);
        // Created after the read, so the counts below cover the awakening alone.
        ScopedLogCapture log;
        read[0]->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(read[0]->IsSupported()) << c.what;
        EXPECT_EQ(c.missing, log.Count("Failed to find expected binary shader data in 'Test/Damaged'.")) << c.what << "\n" << log.Text();
        EXPECT_EQ(c.unreadable, log.Count("Failed to load GpuProgram")) << c.what;
        EXPECT_FALSE(log.Contains("WARNING: Shader")) << c.what;
        // Both shaders of a case are removed before the next one, which uses the same name again.
        DestroySingleObject(read[0]);
        DestroySingleObject(shader);
    }
}

// Covers the state with no default shader to fall back on: a failed parse leaves a null runtime
// form, and everything that asks for it has to cope.
TEST_F(ShaderAssetTest, WithoutAnErrorShaderFailedShadersStayWithoutARuntimeForm)
{
    // A precondition for the rest: with a default shader set, the failed shader would not be left
    // empty.
    EXPECT_EQ(nullptr, Shader::GetDefault());
    ScopedLogCapture log;
    Shader* shader = CreateObjectFromCode<Shader>();
    // "Sideways" is no depth comparison, so the parse fails inside the pass, after the name has
    // been read. That is why the name is still expected below.
    const bool parsed = shader->SetScript(TextAsset::ScriptString("Shader \"Test/Broken\" { SubShader { Pass { ZTest Sideways } } }"), false);
    EXPECT_FALSE(parsed);
    EXPECT_EQ(nullptr, shader->GetShaderLabShader());
    EXPECT_EQ("Test/Broken", std::string(shader->GetName()));
    EXPECT_TRUE(log.Contains("WARNING: Shader ")) << log.Text();
    EXPECT_TRUE(log.Contains("Unsupported: 'Test/Broken' - Setting to default shader.")) << log.Text();
    // Queries of a shader without a runtime form answer empty, and drawing errors are harmless.
    int pass = 9;
    EXPECT_EQ(nullptr, shader->GetShadowCasterPassToUse(0, pass));
    // The failed query overwrites the 9 with 0, so callers never see a stale index.
    EXPECT_EQ(0, pass);
    EXPECT_EQ(-1, shader->GetSubShaderWithTagValue(0, 0));
    EXPECT_EQ(nullptr, shader->GetDependency("Anything"));
    // A shader without a runtime form and a null one can both be marked, and handling the lists
    // afterwards must not bring the form back.
    Shader::MarkShaderHasErrors(shader);
    Shader::MarkShaderHasErrors(nullptr);
    Shader::HandleShadersWithErrors();
    EXPECT_EQ(nullptr, shader->GetShaderLabShader());
}

// A global, because the hook is a plain function pointer and can't carry state of its own. The
// test that uses it sets it to 0 first.
int s_MaterialResets = 0;
void CountMaterialReset() { ++s_MaterialResets; }

// Follows the reset counter through the test: 1 after the text is set, still 1 when there is
// nothing to handle, 2 after the errors are handled, and 2 again on a repeated call.
TEST_F(ShaderAssetTest, DrawingErrorsMoveAShaderToTheDefaultFormOnce)
{
    // Materials choose their passes again after a new text and after errors were handled, once
    // per call; with nothing to handle they keep them.
    const Shader::ResetMaterialsCachedPassesFunc savedReset = Shader::GetResetMaterialsCachedPasses();
    // Replaces the global hook, so the previous one is put back at the end along with the caps.
    Shader::SetResetMaterialsCachedPasses(&CountMaterialReset);
    s_MaterialResets = 0;
    // A grab pass runs only where render textures do: supported while parsing, then the device
    // "loses" them, as a draw that fails would find.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedRT = caps.hasRenderToTexture;
    const auto savedNpot = caps.npotRT;
    caps.hasRenderToTexture = true;
    caps.npotRT = 1;
    Shader* shader = MakeShader("Shader \"Test/Errors\" { SubShader { GrabPass { } } }");
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_NE(nullptr, shader->GetShaderLabShader());
    EXPECT_EQ(1, s_MaterialResets);
    Shader::HandleShadersWithErrors();
    EXPECT_EQ(1, s_MaterialResets);
    // From here on the grab pass can't run, though the shader was parsed as supported.
    caps.hasRenderToTexture = false;
    // The unsupported-state list empties the shader and moves it, within the same call, to the
    // error list; a shader named twice is handled once.
    Shader::MarkShaderStateNotSupported(shader);
    // Marked a second time on purpose; the counter must still rise by only one.
    Shader::MarkShaderStateNotSupported(shader);
    Shader::HandleShadersWithErrors();
    EXPECT_EQ(Shader::GetDefaultDuvoraDodShader(), shader->GetShaderLabShader());
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(2, s_MaterialResets);
    Shader::HandleShadersWithErrors(); // nothing left to do
    EXPECT_EQ(2, s_MaterialResets);
    Shader::SetResetMaterialsCachedPasses(savedReset);
    caps.hasRenderToTexture = savedRT;
    caps.npotRT = savedNpot;
}

// When a pass can't draw, the default shader's programs stand in for it and the owning shader is
// marked. Handling the marks then moves the owner to the shared failed form, and the last part
// checks who owns that form.
TEST_F(ShaderAssetTest, APassThatCannotDrawDrawsTheDefaultShadersFirstPassAndMarksItsShader)
{
    using namespace DuvoraDod;
    Shader* fallback = MakeShader("Shader \"Test/Fallback\" { SubShader { Pass { Program \"vp\" { SubProgram { \"fallback-v\" } } "
                                  "Program \"fp\" { SubProgram { \"fallback-f\" } } } } }");
    ASSERT_NE(nullptr, fallback->GetShaderLabShader());
    // From now on the runtime form of this shader is also what failed shaders share.
    Shader::SetDefaultForTests(fallback);
    Shader* owner = MakeShader("Shader \"Test/Owner\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } "
                               "Program \"fp\" { SubProgram { \"f\" } } } } }");
    // The owner must begin with a form of its own, or the change expected later would prove
    // nothing.
    ASSERT_NE(Shader::GetDefaultDuvoraDodShader(), owner->GetShaderLabShader());
    // A fragment variant of a combined OpenGL ES program without its vertex variant: it cannot draw.
    ShaderState state;
    Program* fragment = DERUD_NEW(Program, kMemShader)(1, kShaderFragment);
    fragment->AddSubProgram(DERUD_NEW(DuvoraDod::SubProgram, kMemShader)(kShaderGpuProgramGLES3, dynamic_array<uint8_t>(), nullptr));
    state.SetProgram(kShaderFragment, fragment);
    // Drops the test's own reference; the state keeps the program alive for the lookup below.
    fragment->Release(kMemShader);
    ShaderPassContext context;
    DuvoraDod::SubProgram* out[kShaderTypeCount];
    EXPECT_EQ(0, state.FindSubProgramsToUse(owner, out, context));
    ShaderState& fallbackState = fallback->GetShaderLabShader()->GetSubShader(0).GetPass(0).GetState();
    // Compares addresses, so the programs must be the fallback's very own and not copies.
    EXPECT_EQ(&fallbackState.GetProgram(kShaderVertex)->GetSubProgram(0), out[kShaderVertex]);
    EXPECT_EQ(&fallbackState.GetProgram(kShaderFragment)->GetSubProgram(0), out[kShaderFragment]);
    // The owner was marked as having met errors: handling them gives it the shared failed form.
    Shader::HandleShadersWithErrors();
    EXPECT_EQ(Shader::GetDefaultDuvoraDodShader(), owner->GetShaderLabShader());
    // Once the fallback is no longer the default, its form is its own again: the owner lets go
    // of it instead of destroying it a second time when both are unloaded.
    IntShader* fallbackForm = fallback->GetShaderLabShader();
    Shader::SetDefaultForTests(nullptr);
    // The fallback keeps the same form as before, while the owner, which only borrowed it, is left
    // with null.
    EXPECT_EQ(fallbackForm, fallback->GetShaderLabShader());
    EXPECT_EQ(nullptr, owner->GetShaderLabShader());
}

// A subshader with a caster pass uses its own; one without takes a caster found elsewhere in the
// shader. If there is none at all, the answer is null with index 0.
TEST_F(ShaderAssetTest, ShadowCasterPassesComeFromTheSubshaderOrTheShader)
{
    const std::string caster = "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } " + std::string(kPrograms) + " }";
    const std::string plain = "Pass { " + std::string(kPrograms) + " }";
    // Two plain passes stand ahead of the caster, so the expected index is 2 and can't be mistaken
    // for a default of 0.
    Shader* shader = MakeShader("Shader \"Test/Casters\" { SubShader { " + plain + plain + caster + " } SubShader { " + plain + " } }");
    ASSERT_EQ(2, shader->GetShaderLabShader()->GetSubShaderCount());
    int index = -1;
    DuvoraDod::Pass* own = shader->GetShadowCasterPassToUse(0, index);
    EXPECT_EQ(2, index);
    EXPECT_EQ(&shader->GetShaderLabShader()->GetSubShader(0).GetPass(2), own);
    index = -1;
    // The second subshader has only a plain pass, so the caster of the first is returned, with its
    // index there. The index was reset to -1 above, so the 2 must come from this call.
    EXPECT_EQ(own, shader->GetShadowCasterPassToUse(1, index));
    EXPECT_EQ(2, index);

    Shader* none = MakeShader("Shader \"Test/NoCaster\" { SubShader { " + plain + " } }");
    index = -1;
    EXPECT_EQ(nullptr, none->GetShadowCasterPassToUse(0, index));
    EXPECT_EQ(0, index);
}

// A subshader is usable when its LOD doesn't exceed the global limit, and the first usable one is
// chosen. Changing the limit chooses again for existing shaders; setting the same value does
// nothing.
TEST_F(ShaderAssetTest, TheGlobalLodChoosesSubshadersAgainOnlyWhenItChanges)
{
    const std::string pass = "Pass { " + std::string(kPrograms) + " }";
    Shader* shader = MakeShader("Shader \"Test/Lod\" { SubShader { LOD 300 " + pass + " } SubShader { LOD 100 " + pass + " } }");
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
    const int previous = Shader::GetGlobalMaximumShaderLOD();
    // 300 is above 200 and 100 is not, so the choice moves from the first subshader to the second.
    Shader::SetGlobalMaximumShaderLOD(200);
    EXPECT_EQ(1, shader->GetActiveSubShaderIndex());
    shader->GetShaderLabShader()->m_ActiveSubShader = 0; // an equal value must not choose again
    Shader::SetGlobalMaximumShaderLOD(200);
    // Had the equal value caused a new choice, the index would be 1 again.
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
    // The limit is global, so it has to be put back for later tests. The old limit allows LOD 300,
    // which makes the first subshader the choice once more.
    Shader::SetGlobalMaximumShaderLOD(previous);
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
}
} // namespace
