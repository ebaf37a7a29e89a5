// The parser's own memory in every build: the model lives in its shader's arena, and under
// AddressSanitizer what the arena and the string stack hold back is poisoned, so the sanitizer
// builds check the memory the player's parse uses (the sanitizer itself reports a wrong access).
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"
#include "Runtime/Shaders/ShaderParser/ParserPoisoning.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"

using namespace DuvoraDod;

namespace
{
#if defined(DERUD_PARSER_POISONING)
constexpr bool kPoisoning = true;
#else
constexpr bool kPoisoning = false;
#endif

TEST(ParserMemory, TheModelLivesInItsShadersArenaInEveryBuild)
{
    const std::string text = "Shader \"A\" { SubShader { Pass { ZWrite Off } } SubShader { Pass { } } }";
    ShaderErrors errors;
    ParserShader* shader = PreParseShader(text.data(), text.size(), kRendererNull, errors);
    ASSERT_NE(nullptr, shader);
    EXPECT_NE(nullptr, shader->m_Memory.arena);
    ASSERT_EQ(2u, shader->m_SubShaders.size());
    for (const ParserSubShader* sub : shader->m_SubShaders)
        EXPECT_EQ(shader->m_Memory.arena, sub->m_Arena.arena);
    DestroyParsedShader(shader);
}

TEST(ParserMemory, ArenaPiecesAreFollowedByPoisonedBytesUnderTheSanitizer)
{
    ParserArena arena;
    // Small pieces share a block; the last one has a block of its own.
    for (size_t size : {1u, 7u, 24u, 100u, 40000u})
    {
        unsigned char* piece = static_cast<unsigned char*>(arena.Allocate(size, 1));
        ASSERT_NE(nullptr, piece) << size;
        for (size_t i = 0; i < size; ++i)
            piece[i] = (unsigned char)i;
        EXPECT_FALSE(IsParserMemoryPoisoned(piece)) << size;
        EXPECT_FALSE(IsParserMemoryPoisoned(piece + size - 1)) << size;
        EXPECT_EQ(kPoisoning, IsParserMemoryPoisoned(piece + size)) << size;
    }
}

TEST(ParserMemory, AStringGivenBackToTheStackIsPoisonedUnderTheSanitizer)
{
    ParserStringStack stack(4096);
    char* first = stack.Allocate(5);
    char* second = stack.Allocate(11);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(IsParserMemoryPoisoned(second + 10));
    EXPECT_EQ(kPoisoning, IsParserMemoryPoisoned(second + 11));
    // Given back out of order, the first waits for the second; then both go.
    EXPECT_TRUE(stack.Free(first));
    EXPECT_FALSE(IsParserMemoryPoisoned(second));
    EXPECT_TRUE(stack.Free(second));
    EXPECT_EQ(kPoisoning, IsParserMemoryPoisoned(first));
    EXPECT_EQ(kPoisoning, IsParserMemoryPoisoned(second));
    EXPECT_EQ(0u, stack.GetUsedBytes());
    char* again = stack.Allocate(3);
    ASSERT_EQ(first, again);
    EXPECT_FALSE(IsParserMemoryPoisoned(again + 2));
}
}
