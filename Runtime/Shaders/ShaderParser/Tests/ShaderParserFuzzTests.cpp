#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParserState.h"
#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"

using namespace DuvoraDod;

namespace
{
// A text that exercises most of the language, the seed of the mutations.
const char kSeedShader[] =
    "Shader \"Hidden/Seed\" {\n"
    "Properties {\n"
    "  [HDR] _Color (\"Color\", Color) = (1, 1, 1, 1)\n"
    "  _MainTex (\"Base\", 2D) = \"white\" {}\n"
    "  _Cutoff (\"Cutoff\", Range(0, 1)) = 0.5\n"
    "}\n"
    "Category {\n"
    " Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n"
    " Blend SrcAlpha OneMinusSrcAlpha\n"
    " SubShader {\n"
    "  LOD 100\n"
    "  Pass {\n"
    "   Name \"BASE\"\n"
    "   ZTest LEqual ZWrite Off Cull Back ColorMask RGB Offset -1, -1\n"
    "   Stencil { Ref 1 Comp Always Pass Replace }\n"
    "   /* nested /* comment */ here */\n"
    "   Program \"vp\" { SubProgram \"gles3 \" { Keywords { \"FOG_EXP\" } Bind \"vertex\" Vertex Vector 0 [_Color] Matrix 1 [_M] \"void main() {}\" } }\n"
    "   Program \"fp\" { SubProgram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"void main() {}\" } }\n"
    "   SetTexture [_MainTex] { combine texture * primary double, texture }\n"
    "  }\n"
    "  GrabPass { \"_Grab\" }\n"
    "  UsePass \"Legacy/BASE\"\n"
    " }\n"
    "}\n"
    "Fallback \"Diffuse\"\n"
    "}\n";

const char* const kFragments[] = {"{", "}", "\"", "/*", "*/", "//", "#line 3\n", "#error x\n", "#warning", "[", "]", "(", ")", ",", "=",
                                  "Pass", "SubShader", "Stencil {", "Fog {", "Program \"vp\" {", "SubProgram \"gles3 \" {", "Vector 0 [_A] 9",
                                  "ColorMask", "ZTest", "\r", "\n", "\t", "Category {", "-", ".5", "2D", "\x00", "\xff", "\xEF\xBB\xBF"};

// What must hold after any parse: the result agrees with the errors, lines are in range, and
// the parser's shared state is clear.
void CheckParse(const std::string& text, const char* what, int lineCount)
{
    ShaderErrors errors;
    ParserShader* shader = PreParseShader(text.data(), text.size(), kRendererGLES3x, errors);
    if (shader == nullptr)
    {
        EXPECT_TRUE(errors.HasErrors()) << what;
    }
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        EXPECT_LE(e.line, lineCount + 1 + 10000) << what; // #line can move it, but only so far in these texts
    EXPECT_EQ(0u, ParserStateStackSize()) << what;
    DestroyParsedShader(shader);
}

int CountLines(const std::string& text)
{
    int lines = 1;
    for (char c : text)
        lines += (c == '\n' || c == '\r') ? 1 : 0;
    return lines;
}

TEST(ShaderParserFuzz, MutatedTruncatedAndRandomTextsFailCleanly)
{
    // Nothing of the parse may reach the log: a double free or a bad pointer shows up there.
    ScopedLogCapture log;
    GetParserDeviceCaps().shaderNames = {"gles3 "};
    std::mt19937 random(20261217u);
    const std::string seed(kSeedShader);
    {
        ShaderErrors errors;
        ParserShader* shader = PreParseShader(seed.data(), seed.size(), kRendererGLES3x, errors);
        ASSERT_NE(nullptr, shader);
        DestroyParsedShader(shader);
    }
    // Every truncation.
    for (size_t length = 0; length < seed.size(); ++length)
        CheckParse(seed.substr(0, length), "truncated", CountLines(seed));
    // Mutations: replaced, deleted and inserted bytes and fragments.
    for (int round = 0; round < 3000; ++round)
    {
        std::string text = seed;
        int edits = 1 + (int)(random() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e)
        {
            size_t at = random() % text.size();
            switch (random() % 4)
            {
            case 0: text[at] = (char)(random() & 0xFF); break;
            case 1: text.erase(at, 1 + random() % 8); break;
            case 2: text.insert(at, 1, (char)(random() & 0xFF)); break;
            default:
            {
                const char* fragment = kFragments[random() % (sizeof(kFragments) / sizeof(kFragments[0]))];
                text.insert(at, fragment[0] != 0 ? std::string(fragment) : std::string(1, '\0'));
                break;
            }
            }
        }
        CheckParse(text, "mutated", CountLines(text));
    }
    // Random bytes.
    for (int round = 0; round < 500; ++round)
    {
        std::string text(random() % 300, '\0');
        for (char& c : text)
            c = (char)(random() & 0xFF);
        CheckParse(text, "random", CountLines(text));
    }
    // Unterminated strings and comments at every place of a valid text.
    for (size_t at = 0; at < seed.size(); at += 7)
    {
        CheckParse(seed.substr(0, at) + "\"" + seed.substr(at), "open string", CountLines(seed));
        CheckParse(seed.substr(0, at) + "/*" + seed.substr(at), "open comment", CountLines(seed));
    }
    GetParserDeviceCaps().shaderNames.clear();

    // The parser still works after all of that.
    ShaderErrors errors;
    ParserShader* shader = PreParseShader(seed.data(), seed.size(), kRendererGLES3x, errors);
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ("Hidden/Seed", shader->m_Name);
    EXPECT_EQ(1u, shader->m_SubShaders.size());
    DestroyParsedShader(shader);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST(ShaderParserFuzz, NestingPastTenThousandOfEveryBlock)
{
    ScopedLogCapture log;
    const char* const openers[] = {"Category { ", "SubShader { Pass { Stencil { ", "(", "Program \"vp\" { "};
    for (const char* opener : openers)
    {
        std::string text = "Shader \"Deep\" { ";
        for (int i = 0; i < 12000; ++i)
            text += opener;
        ShaderErrors errors;
        ParserShader* shader = PreParseShader(text.data(), text.size(), kRendererNull, errors);
        EXPECT_EQ(nullptr, shader) << opener;
        EXPECT_TRUE(errors.HasErrors()) << opener;
        EXPECT_EQ(0u, ParserStateStackSize());
        DestroyParsedShader(shader);
    }
    EXPECT_TRUE(log.Lines().empty());
}
// Live blocks of every allocator (the fallback one serves all before the memory manager starts):
// what a parse leaves behind shows up here.
int LiveAllocations()
{
    MemoryManager& memory = GetMemoryManager();
    int count = memory.GetFallbackAllocator()->GetNumberOfAllocations();
    for (int i = 0; i < memory.GetAllocatorCount(); ++i)
        if (BaseAllocator* allocator = memory.GetAllocatorAt(i))
            count += allocator->GetNumberOfAllocations();
    return count;
}

TEST(ShaderParserFuzz, TokenTextOutOfMemoryAbandonsTheParseAndFreesTheStack)
{
    ScopedLogCapture log;
    GetParserDeviceCaps().shaderNames = {"gles3 "};
    const std::string seed(kSeedShader);
    {
        // Names, tags and keywords of the text are registered once, for good.
        ShaderErrors errors;
        DestroyParsedShader(PreParseShader(seed.data(), seed.size(), kRendererGLES3x, errors));
    }
    int copies = 0;
    for (const ScannedToken& token : [&] { ShaderErrors e; return ScanShaderText(seed.data(), seed.size(), e); }())
        copies += token.token >= 345 && token.token <= 347 ? 1 : 0; // IDENTIFIER, STRING, PROPREF
    ASSERT_GT(copies, 20);
    // The copy fails at every token text in turn: each time the values already on the grammar's
    // stack (subshaders, passes, programs, lists) must be destroyed.
    for (int failing = 1; failing <= copies; ++failing)
    {
        const int before = LiveAllocations();
        {
            ShaderErrors errors;
            g_ParserStringFailureCountdown = failing;
            ParserShader* shader = PreParseShader(seed.data(), seed.size(), kRendererGLES3x, errors);
            g_ParserStringFailureCountdown = 0;
            EXPECT_EQ(nullptr, shader) << "copy " << failing;
            DestroyParsedShader(shader);
            ASSERT_EQ(1u, errors.size()) << "copy " << failing;
            EXPECT_EQ("Parse error: out of dynamic memory for a token text", std::string(errors.GetErrors().begin()->message.c_str()));
            EXPECT_EQ(0u, ParserStateStackSize());
        }
        EXPECT_EQ(before, LiveAllocations()) << "copy " << failing;
    }
    GetParserDeviceCaps().shaderNames.clear();
    EXPECT_TRUE(log.Lines().empty());
}
// The model lives in memory its shader owns: destroying parsed shaders leaves nothing behind,
// and a list copied out of a model after the parse is a heap list of its own.
TEST(ShaderParserFuzz, ParsedModelsLeaveNothingBehind)
{
    GetParserDeviceCaps().shaderNames = {"gles3 "};
    const std::string seed(kSeedShader);
    ShaderErrors warmErrors;
    DestroyParsedShader(PreParseShader(seed.data(), seed.size(), kRendererGLES3x, warmErrors));
    const int before = LiveAllocations();
    for (int round = 0; round < 20; ++round)
    {
        ShaderErrors errors;
        DestroyParsedShader(PreParseShader(seed.data(), seed.size(), kRendererGLES3x, errors));
    }
    EXPECT_EQ(before, LiveAllocations());

    ShaderErrors errors;
    ParserShader* shader = PreParseShader(seed.data(), seed.size(), kRendererGLES3x, errors);
    ASSERT_NE(nullptr, shader);
    ASSERT_FALSE(shader->m_Properties.empty());
    ParserPropertyList copy = shader->m_Properties;
    EXPECT_EQ(nullptr, copy.get_allocator().arena);
    DestroyParsedShader(shader);
    EXPECT_EQ("_Color", copy[0].m_Name);
    EXPECT_EQ(16u, copy[0].m_Flags); // [HDR]
    GetParserDeviceCaps().shaderNames.clear();
}
// The string stack gives the top string's bytes back, and with it those below that were freed out
// of order; what does not fit is refused, and foreign pointers are not its own.
TEST(ShaderParserFuzz, StringStackReclaimsInOrderAndOutOfOrder)
{
    ParserStringStack stack(256);
    if (stack.Allocate(1) == nullptr)
        GTEST_SKIP() << "strings come from the heap in this build";
    EXPECT_FALSE(stack.Free(nullptr));
    ParserStringStack strings(256);
    char* a = strings.Allocate(10);
    char* b = strings.Allocate(20);
    char* c = strings.Allocate(5);
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_EQ(0u, (uintptr_t)b % 8);
    const size_t afterThree = strings.GetUsedBytes();
    EXPECT_TRUE(strings.Free(b)); // out of order: kept until c goes
    EXPECT_EQ(afterThree, strings.GetUsedBytes());
    EXPECT_TRUE(strings.Free(c)); // c and b are given back
    char* d = strings.Allocate(20);
    EXPECT_EQ(b, d);
    EXPECT_TRUE(strings.Free(d));
    EXPECT_TRUE(strings.Free(a));
    EXPECT_EQ(0u, strings.GetUsedBytes());
    EXPECT_EQ(nullptr, strings.Allocate(300)); // does not fit
    char outside[8];
    EXPECT_FALSE(strings.Free(outside));
    // Filling it up: the rest is refused, and freeing everything empties it.
    std::vector<char*> all;
    while (char* s = strings.Allocate(17))
        all.push_back(s);
    // Each string takes its 8-byte header, its bytes up to a multiple of 8 and (under the
    // sanitizer) its red zone.
    EXPECT_EQ(256u / (8 + 24 + kParserRedZone), all.size());
    for (size_t i = 0; i < all.size(); i += 2)
        strings.Free(all[i]);
    for (size_t i = 1; i < all.size(); i += 2)
        strings.Free(all[i]);
    EXPECT_EQ(0u, strings.GetUsedBytes());
}
} // namespace
