/*
 * Feeds short shader texts to ScanShaderText and compares the tokens, line numbers and errors that
 * come back with hand-written tables. Each table row is one scan with its own error list, and the
 * row's name is printed when a check fails. Separate tests scan or parse several texts in a row to
 * show that state left by one run, such as an open block or a moved line number, does not reach
 * the next. The last test also runs whole shader texts through PreParseShader, whose results go to
 * DestroyParsedShader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"

using namespace DuvoraDod;

namespace
{
// Token codes of the language (characters are their own codes).
enum
{
    // The named codes start at 258, above the largest byte value 255, so a character token can
    // never collide with a keyword. The numbers must equal those the scanner returns, as the tests
    // compare them directly.
    SHADER = 258, PASS = 259, ZTEST = 264, ALPHATEST = 265, BLEND = 267, COLORMASK = 269, COMBINE = 271,
    COMBINE_ONE = 272, SETTEXTURE = 276, SUBSHADER = 277, TEXGEN = 278, COLOR = 280, FLOAT = 291,
    RANGE = 292, BIND = 299, FOG = 301, MODE = 326, TRUE_ = 327, FALSE_ = 328, STENCIL = 329,
    STENCIL_PASS = 334, IDENTIFIER = 345, STRING = 346, PROPREF = 347, NUMBER = 348, CULLMODE = 349,
    BLENDFACTOR = 350, CMPFUNC = 352, TEXGENMODE = 353, COLORMASKVALUE = 354, CHANNEL = 355,
    FOGMODE = 356, TEXSOURCE = 357, TEXDIM = 358, COLORMATERIALMODE = 359, STENCILOP = 360,
    COLORMATERIAL = 294, EMISSION = 288, LIGHTMAPMODE = 279,
};

// Rows fill this by position, so the order of the fields matters: {CHANNEL, 1} sets intValue,
// while a text has to come fourth, as in {STRING, 0, 0, "c"}. Fields left out keep their defaults
// and may still be compared.
struct Expected
{
    int token;
    int intValue = 0;         // value tokens
    float number = 0.0f;      // NUMBER
    const char* text = nullptr; // IDENTIFIER, STRING, PROPREF
};

// Renders a whole token list for failure messages, each token as code(int,float,'text'). A
// comparison token with value 4 prints as 352(4,0.000000,'').
std::string Describe(const std::vector<ScannedToken>& tokens)
{
    std::string out;
    for (const ScannedToken& t : tokens)
        out += std::to_string(t.token) + "(" + std::to_string(t.intValue) + "," + std::to_string(t.floatValue) + ",'" + t.text + "') ";
    return out;
}

struct ScanCase
{
    const char* name;
    const char* text;
    // The complete result in order; a surplus or absent token fails the row.
    std::vector<Expected> tokens;
};

// Many rows pin down that a word's meaning depends on what precedes it. After ZTest, LEqual gives
// CMPFUNC 4 and ends the argument, so the following Less is a plain IDENTIFIER; Off does not end
// it, so Less is then CMPFUNC 2. Colour masks are sums of bits: RGB is 14, A is 1 and RGBA is 15.
// The attr channels are numbered from 12, so attr1 is 13 and attr15 is 27.
const ScanCase kScanCases[] = {
    {"keyword any case", "Shader SHADER sHaDeR", {{SHADER}, {SHADER}, {SHADER}}},
    {"longer word is identifier", "Shaders", {{IDENTIFIER, 0, 0, "Shaders"}}},
    {"color after bind is a channel", "Bind \"c\", Color Color", {{BIND}, {STRING, 0, 0, "c"}, {','}, {CHANNEL, 1}, {COLOR}}},
    {"bind channel names", "Bind \"a\", texcoord7 Bind \"b\", attr15 Bind \"c\", attr1", {{BIND}, {STRING, 0, 0, "a"}, {','}, {CHANNEL, 11}, {BIND}, {STRING, 0, 0, "b"}, {','}, {CHANNEL, 27}, {BIND}, {STRING, 0, 0, "c"}, {','}, {CHANNEL, 13}}},
    {"ztest comparison returns", "ZTest LEqual Less", {{ZTEST}, {CMPFUNC, 4}, {IDENTIFIER, 0, 0, "Less"}}},
    {"ztest off stays in argument state", "ZTest Off Less", {{ZTEST}, {FALSE_}, {CMPFUNC, 2}}},
    {"colormask rgb", "ColorMask RGB", {{COLORMASK}, {COLORMASKVALUE, 14}}},
    {"colormask a", "ColorMask A", {{COLORMASK}, {COLORMASKVALUE, 1}}},
    {"colormask zero", "ColorMask 0", {{COLORMASK}, {COLORMASKVALUE, 0}}},
    {"colormask returns", "ColorMask RGBA 0", {{COLORMASK}, {COLORMASKVALUE, 15}, {NUMBER, 0, 0}}},
    {"stencil words", "Stencil { Pass Zero Comp Always } Pass Zero", {{STENCIL}, {'{'}, {STENCIL_PASS}, {STENCILOP, 1}, {333}, {CMPFUNC, 8}, {'}'}, {PASS}, {BLENDFACTOR, 0}}},
    {"texture source alpha one space", "SetTexture previous alpha", {{SETTEXTURE}, {TEXSOURCE, 4}}},
    {"texture source two spaces", "SetTexture previous  alpha", {{SETTEXTURE}, {TEXSOURCE, 0}, {IDENTIFIER, 0, 0, "alpha"}}},
    {"texture source tab", "SetTexture previous\talpha", {{SETTEXTURE}, {TEXSOURCE, 0}, {IDENTIFIER, 0, 0, "alpha"}}},
    {"one in texture stage", "SetTexture { combine one - texture } One", {{SETTEXTURE}, {'{'}, {COMBINE}, {COMBINE_ONE}, {'-'}, {TEXSOURCE, 1}, {'}'}, {BLENDFACTOR, 1}}},
    {"texgen modes", "SetTexture TexGen CubeReflect LightmapMode", {{SETTEXTURE}, {TEXGEN}, {TEXGENMODE, 0}, {LIGHTMAPMODE}}},
    {"fog block", "Fog { Mode Off Color (1,2,3) } Off", {{FOG}, {'{'}, {MODE}, {FOGMODE, 0}, {COLOR}, {'('}, {NUMBER, 0, 1}, {','}, {NUMBER, 0, 2}, {','}, {NUMBER, 0, 3}, {')'}, {'}'}, {FALSE_}}},
    {"color material skips", "ColorMaterial x\n AmbientAndDiffuse Emission", {{COLORMATERIAL}, {COLORMATERIALMODE, 2}, {EMISSION}}},
    {"propref", "[_MainTex] [Toggle(_A)] [#a b.c]", {{PROPREF, 0, 0, "_MainTex"}, {PROPREF, 0, 0, "Toggle(_A)"}, {PROPREF, 0, 0, "#a b.c"}}},
    {"bracket without name", "[ 1 ]", {{'['}, {NUMBER, 0, 1}, {']'}}},
    {"numbers", "-.5 1. 12 -3.25", {{NUMBER, 0, -0.5f}, {NUMBER, 0, 1}, {NUMBER, 0, 12}, {NUMBER, 0, -3.25f}}},
    {"no exponent", "1e3", {{NUMBER, 0, 1}, {IDENTIFIER, 0, 0, "e3"}}},
    {"texdim", "2D 3d Cube", {{TEXDIM, 2}, {TEXDIM, 3}, {TEXDIM, 4}}},
    {"number then d", "12D", {{NUMBER, 0, 12}, {IDENTIFIER, 0, 0, "D"}}},
    {"values", "Front Back SrcAlpha OneMinusSrcAlpha ConstantColor OneMinusConstantAlpha", {{CULLMODE, 1}, {CULLMODE, 2}, {BLENDFACTOR, 5}, {BLENDFACTOR, 10}, {BLENDFACTOR, 1}, {BLENDFACTOR, 0}}},
    {"toggles", "On True false OFF", {{TRUE_}, {TRUE_}, {FALSE_}, {FALSE_}}},
    {"int is float", "Int Float", {{FLOAT}, {FLOAT}}},
    {"range in fog and ordinary", "Range Fog { Range }", {{RANGE}, {FOG}, {'{'}, {RANGE}, {'}'}}},
    {"string keeps inside", "\"a b // c\"", {{STRING, 0, 0, "a b // c"}}},
    {"line comment", "Pass // Shader\nPass", {{PASS}, {PASS}}},
    {"nested comments", "/* a /* b */ c */ Pass /* x */", {{PASS}}},
    {"single characters", "{}=,()*+-", {{'{'}, {'}'}, {'='}, {','}, {'('}, {')'}, {'*'}, {'+'}, {'-'}}},
    {"unterminated string is a quote", "\"abc", {{'"'}, {IDENTIFIER, 0, 0, "abc"}}},
    {"unknown character", "@", {{'@'}}},
    // UTF-8 in descriptions and comments: bytes above 127 are ordinary characters, never an
    // index past the scanner's tables.
    {"eight-bit bytes in a string", "\"Farbe \xC3\xBC \xE2\x82\xAC\" Pass", {{STRING, 0, 0, "Farbe \xC3\xBC \xE2\x82\xAC"}, {PASS}}},
    {"eight-bit bytes in comments", "// \xC2\xA9 \xFF\nPass /* \xC3\xA9 */ Pass", {{PASS}, {PASS}}},
    {"eight-bit byte alone", "Pass \xC3 Pass \xFF", {{PASS}, {0xC3}, {PASS}, {0xFF}}},
};

TEST(ShaderLexer, TokensOfEveryEdgeCase)
{
    for (const ScanCase& c : kScanCases)
    {
        ShaderErrors errors;
        std::vector<ScannedToken> tokens = ScanShaderText(c.text, std::strlen(c.text), errors);
        // Must be an ASSERT, since the loop below indexes both lists with one counter. It leaves
        // the whole test, so the rows after a wrong count are not run.
        ASSERT_EQ(c.tokens.size(), tokens.size()) << c.name << ": " << Describe(tokens);
        for (size_t i = 0; i < tokens.size(); ++i)
        {
            const Expected& e = c.tokens[i];
            EXPECT_EQ(e.token, tokens[i].token) << c.name << " token " << i << ": " << Describe(tokens);
            // One value is compared per token, chosen by kind: the float for NUMBER, the text if
            // the row gives one, otherwise intValue. A bare keyword row such as {PASS} therefore
            // also requires intValue 0.
            if (e.token == NUMBER)
                EXPECT_FLOAT_EQ(e.number, tokens[i].floatValue) << c.name << " token " << i;
            else if (e.text != nullptr)
                EXPECT_EQ(std::string(e.text), tokens[i].text) << c.name << " token " << i;
            else
                EXPECT_EQ(e.intValue, tokens[i].intValue) << c.name << " token " << i;
        }
        // Odd input in this table, such as a lone @ or an unclosed quote, must come out as tokens
        // without reporting an error.
        EXPECT_TRUE(errors.empty()) << c.name;
    }
}

struct LineCase
{
    const char* name;
    const char* text;
    // Line of the last token in the text, counting from 1.
    int lineAfter;
};

const LineCase kLineCases[] = {
    {"string of three lines", "\"a\nb\nc\" Pass", 3},
    {"crlf lfcr cr lf", "Pass\r\nPass\n\rPass\rPass\nPass", 5},
    {"block comment lines", "/* a\n b\r\n */ Pass", 3},
    {"line directive", "#line 40\nPass", 40},
    {"line directive spaces", "#line \t 4 2\nPass", 42},
    {"line directive empty", "#line\nPass", 0},
};

TEST(ShaderLexer, CountsLines)
{
    for (const LineCase& c : kLineCases)
    {
        ShaderErrors errors;
        std::vector<ScannedToken> tokens = ScanShaderText(c.text, std::strlen(c.text), errors);
        // Calling back() on an empty vector is undefined, so the row has to stop here.
        ASSERT_FALSE(tokens.empty()) << c.name;
        EXPECT_EQ(c.lineAfter, tokens.back().line) << c.name;
    }
}

struct DirectiveCase
{
    const char* name;
    const char* text;
    // Tokens still delivered, which shows whether scanning went on after the directive or stopped
    // there.
    size_t tokenCount;
    const char* message;
    int line;
    bool warning;
};

const DirectiveCase kDirectiveCases[] = {
    {"warning text", "Pass\n#warning look here\nPass", 2, "look here", 2, true},
    {"error text", "#error   broken\nPass", 1, "broken", 1, false},
    {"error only spaces", "Pass #error   ", 1, "Parse error: #error not terminated", 1, false},
    {"warning without line break", "#warning abc", 0, "Parse error: #warning not terminated", 1, false},
    {"warning at line end", "#warning\nPass", 0, "Parse error: #warning not terminated", 1, false},
    {"open comment", "Pass /* a /* b */", 1, "Parse error: Block comment not closed (EOF in comment)", 1, false},
    {"open comment after star", "/* **", 0, "Parse error: Block comment not closed (EOF in comment)", 1, false},
};

TEST(ShaderLexer, DirectivesAndCommentErrors)
{
    for (const DirectiveCase& c : kDirectiveCases)
    {
        ShaderErrors errors;
        std::vector<ScannedToken> tokens = ScanShaderText(c.text, std::strlen(c.text), errors);
        EXPECT_EQ(c.tokenCount, tokens.size()) << c.name;
        // Exactly one entry is required before the first is dereferenced below.
        ASSERT_EQ(1u, errors.size()) << c.name;
        const ShaderErrors::ShaderError& e = *errors.GetErrors().begin();
        EXPECT_EQ(std::string(c.message), std::string(e.message.c_str())) << c.name;
        EXPECT_EQ(c.line, e.line) << c.name;
        EXPECT_EQ(c.warning, e.warning) << c.name;
    }
}

TEST(ShaderLexer, NextScanStartsClean)
{
    ShaderErrors errors;
    // Leaves a stencil block open and the line number at 7; 18 is the length of this text
    // including its line break.
    ScanShaderText("Stencil { #line 7\n", 18, errors);
    std::vector<ScannedToken> tokens = ScanShaderText("Pass", 4, errors);
    ASSERT_EQ(1u, tokens.size());
    // Inside a stencil block the same word would be STENCIL_PASS, so this code proves that the
    // block state was reset.
    EXPECT_EQ(PASS, tokens[0].token);
    EXPECT_EQ(1, tokens[0].line);
}
// A #line directive that runs to the end of the text ends the token stream after taking its
// number: the generated scanner read on from a null file there and crashed.
TEST(ShaderLexer, LineDirectiveAtTheEnd)
{
    const char* const texts[] = {"Pass #line 7", "Pass #line", "Pass #line \t"};
    for (const char* text : texts)
    {
        ShaderErrors errors;
        std::vector<ScannedToken> tokens = ScanShaderText(text, std::strlen(text), errors);
        ASSERT_EQ(1u, tokens.size()) << text;
        EXPECT_EQ(PASS, tokens[0].token);
        EXPECT_TRUE(errors.empty()) << text;
    }
    ShaderErrors errors;
    // The directive follows the closing brace, so the shader is already complete and must parse
    // without errors.
    const char complete[] = "Shader \"A\" { } #line 3";
    ParserShader* shader = PreParseShader(complete, std::strlen(complete), kRendererNull, errors);
    EXPECT_NE(nullptr, shader);
    EXPECT_TRUE(errors.empty());
    DestroyParsedShader(shader);
    const char open[] = "Shader \"A\" { #line 3";
    EXPECT_EQ(nullptr, PreParseShader(open, std::strlen(open), kRendererNull, errors));
    // The list is shared with the successful parse above, so the count of one relies on that parse
    // having added nothing.
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(3, errors.GetErrors().begin()->line);
    std::vector<ScannedToken> tokens = ScanShaderText("Pass", 4, errors);
    ASSERT_EQ(1u, tokens.size());
    EXPECT_EQ(1, tokens[0].line);
}
} // namespace
