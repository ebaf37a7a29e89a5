// The engine's hand-written scanner against the earlier flex-generated one: over the built-in
// shader texts, the text of the parse benchmark, and mutated, truncated and random texts, both
// must give the same tokens with the same values and lines, and the same errors.
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"
#include "Runtime/Shaders/ShaderParser/Tests/FlexShaderLexer.h"

using namespace DuvoraDod;

namespace
{
std::string Describe(const ScannedToken& t)
{
    // The float is written as its bit pattern. std::to_string prints six decimals, so two values
    // differing by less would look equal; the bits also tell 0.0 from -0.0 and let equal NaNs
    // match.
    uint32_t bits;
    std::memcpy(&bits, &t.floatValue, sizeof(bits));
    return std::to_string(t.token) + "(" + std::to_string(t.intValue) + "," + std::to_string(bits) + ",'" + t.text + "')@" + std::to_string(t.line);
}

// Keeps the order in which the errors were reported, so two lists give the same string only when
// messages, lines, severities and order all agree.
std::string DescribeErrors(const ShaderErrors& errors)
{
    std::string out;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        out += std::string(e.message.c_str()) + "@" + std::to_string(e.line) + (e.warning ? "w" : "e") + "; ";
    return out;
}

// Makes any text fit for a failure message: the first 400 bytes, with everything outside printable
// ASCII written as \xNN. The backslash is escaped too, so a \x0A in the output always stands for a
// newline byte and not for four characters of the text.
std::string Printable(const std::string& text)
{
    std::string out;
    // Read as unsigned char because plain char may be signed: byte 0xC3 would then be negative and
    // reach %02X as FFFFFFC3.
    for (unsigned char c : text.substr(0, 400))
    {
        if (c >= 32 && c < 127 && c != '\\')
            out += (char)c;
        else
        {
            // An escape is four characters and the terminator, so eight bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

// Compares the two scanners over one text; true when they agree.
bool ScannersAgree(const std::string& text, const char* what)
{
    // Each scanner gets its own error list, so that neither adds to the reports of the other.
    ShaderErrors engineErrors, flexErrors;
    const std::vector<ScannedToken> engine = ScanShaderText(text.data(), text.size(), engineErrors);
    const std::vector<ScannedToken> flex = ScanShaderTextWithFlex(text.data(), text.size(), flexErrors);
    // The common part is compared before the counts, so that a failure names the first token that
    // differs; a difference in length alone says little about where the scanners parted.
    const size_t n = std::min(engine.size(), flex.size());
    for (size_t i = 0; i < n; ++i)
    {
        if (Describe(engine[i]) != Describe(flex[i]))
        {
            ADD_FAILURE() << what << ": token " << i << " is " << Describe(engine[i]) << ", flex gives " << Describe(flex[i]) << "\ntext: " << Printable(text);
            return false;
        }
    }
    // Reached only when the common part is equal, so here one token stream is the beginning of the
    // other.
    if (engine.size() != flex.size())
    {
        ADD_FAILURE() << what << ": " << engine.size() << " tokens, flex gives " << flex.size() << "\ntext: " << Printable(text);
        return false;
    }
    if (DescribeErrors(engineErrors) != DescribeErrors(flexErrors))
    {
        ADD_FAILURE() << what << ": errors " << DescribeErrors(engineErrors) << ", flex gives " << DescribeErrors(flexErrors) << "\ntext: " << Printable(text);
        return false;
    }
    return true;
}

std::string ContentShadersFolder()
{
    return std::string(DERUD_CONTENT_DIR) + "/Shaders";
}

// Gives pairs of file name and content. A folder that cannot be opened gives an empty list: the
// first test asserts against that, while the mutation test goes on with the rule seeds alone. The
// order is whatever readdir returns, which is not sorted.
std::vector<std::pair<std::string, std::string>> BuiltinShaderTexts()
{
    std::vector<std::pair<std::string, std::string>> texts;
    const std::string folder = ContentShadersFolder();
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return texts;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        // The length is tested first because name.size() - 7 is unsigned and would wrap around for
        // a shorter name.
        if (name.size() < 7 || name.compare(name.size() - 7, 7, ".shader") != 0)
            continue;
        // Binary mode asks for the bytes as stored, since carriage returns and line feeds are part
        // of what the scanners must count alike.
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        texts.emplace_back(name, content.str());
    }
    closedir(dir);
    return texts;
}

// The text of the parse benchmark (ShaderImpl's ShaderBenchmarks.cpp): 200 KB of subshaders.
std::string LargeBenchmarkText()
{
    std::string text = "Shader \"Bench/Large\" {\nProperties {\n _Color (\"Color\", Color) = (1, 1, 1, 1)\n _MainTex (\"Base\", 2D) = \"white\" {}\n}\n";
    int n = 0;
    // The loop ends after the first subshader that brings the text to 204800 bytes or more, so the
    // text is always made of whole subshaders.
    while (text.size() < 200 * 1024)
    {
        // The counter goes into LOD and the pass name, so no two subshaders are alike: the first
        // has LOD 100 and pass P0, the second LOD 101 and P1.
        text += "SubShader {\n Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n LOD " + std::to_string(100 + n) +
                "\n Pass {\n  Name \"P" + std::to_string(n) + "\"\n  ZTest LEqual ZWrite Off Cull Back Blend SrcAlpha OneMinusSrcAlpha\n"
                "  Stencil { Ref 1 Comp Always Pass Replace }\n"
                "  Program \"vp\" { SubProgram \"gles3 \" { Keywords { \"FOG_EXP\" } Bind \"vertex\" Vertex Vector 0 [_Color] Matrix 1 [_Mat] \"void main() { gl_Position = vec4(0.0); }\" } }\n"
                "  Program \"fp\" { SubProgram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"void main() { }\" } }\n }\n}\n";
        ++n;
    }
    return text + "Fallback \"Diffuse\"\n}\n";
}

// Texts for every rule and start condition, the seeds of the mutations.
const char* const kSeeds[] = {
    "Shader \"A\" { Properties { [HDR] _C (\"C\", Color) = (1,1,1,1) _T (\"T\", 2D) = \"white\" {} _R (\"R\", Range(0, 1)) = 0.5 } }",
    "ZTest LEqual ZTest Off Less AlphaTest Greater [_Cut] ZTest never notequal gequal always equal",
    "ColorMask RGB ColorMask A ColorMask 0 ColorMask 00.5 ColorMask 0rgba ColorMask rgbx ColorMask Add ColorMask 01",
    "Stencil { Ref 1 ReadMask 2 WriteMask 3 Comp Always Pass Replace Fail Zero ZFail Keep CompFront Less PassFront IncrSat "
    "FailFront DecrSat ZFailFront Invert CompBack Equal PassBack IncrWrap FailBack DecrWrap ZFailBack Keep } Pass Zero",
    "SetTexture [_MainTex] { combine texture * primary double, texture alpha + previous alpha quad constantColor (1,2,3,4) "
    "Matrix [_M] Combine one - constant alpha lerp (texture) primary dot3 dot3rgba } One",
    "SetTexture previous  alpha SetTexture previous\talpha SetTexture previous alphabet SetTexture textures alpha",
    "SetTexture TexGen CubeReflect TexGen SphereMap EyeLinear CubeNormal ObjectLinear LightmapMode Bind \"a\" TexGen x",
    "Fog { Mode Off Color (1,2,3,1) Density 0.5 Range 1, 2 Mode Linear Mode Exp Mode Exp2 Mode Global } Off",
    "ColorMaterial x\n AmbientAndDiffuse Emission ColorMaterial emissions ColorMaterial \r\n\tEMISSION",
    "BindChannels { Bind \"vertex\", vertex Bind \"c\", Color Bind \"n\", normal Bind \"t\", texcoord Bind \"t0\", texcoord7 "
    "Bind \"a\", attr15 Bind \"b\", attr1 Bind \"x\", attr16 Bind \"c0\", color0 } Color",
    "Program \"vp\" { SubProgram \"gles3 \" { Keywords { \"A\" \"B\" } Bind \"vertex\" Vertex Vector 0 [_C] 4 Matrix 1 [_M] "
    "MatrixHalf 2 [_H] ConstBuffer \"CB\" 64 BindCB \"CB\" 0 SetBuffer 1 [_B] VectorInt 0 [_I] ScalarInt 1 [_S] VectorBool 2 [_V] "
    "ScalarBool 3 [_W] VectorHalf 4 [_X] ScalarHalf 5 [_Y] VectorShort 6 [_Z] ScalarShort 7 [_Q] GpuProgramIndex 3 "
    "SetTexture 0 [_T] 2D 0 SetTexture 1 [_U] 3D 1 Cube Rect Any \"code\" } }",
    "Blend SrcAlpha OneMinusSrcAlpha, One Zero BlendOp Add, RevSub Sub Min Max LogicalClear LogicalSet LogicalCopy "
    "LogicalCopyInverted LogicalNoop LogicalInvert LogicalAnd LogicalNand LogicalOr LogicalNor LogicalXor LogicalEquiv "
    "LogicalAndReverse LogicalAndInverted LogicalOrReverse LogicalOrInverted Multiply Screen Overlay Darken Lighten ColorDodge "
    "ColorBurn HardLight SoftLight Difference Exclusion HSLHue HSLSaturation HSLColor HSLLuminosity DstColor SrcColor "
    "OneMinusDstColor OneMinusSrcColor DstAlpha OneMinusDstAlpha SrcAlphaSaturate ConstantColor OneMinusConstantColor "
    "ConstantAlpha OneMinusConstantAlpha",
    "SubShader { Tags { \"Queue\" = \"Overlay+5\" } LOD 200 Cull Front Cull Back Cull Off ZWrite On Lighting True "
    "SeparateSpecular false AlphaToMask on Offset -1, -1 Material { Ambient (1,1,1,1) Diffuse [_C] Specular (0,0,0,0) "
    "Emission (1,1,1,1) Shininess 0.5 } Name \"BASE\" GpuProgramID 7 } Category { } Fallback Off Fallback \"Diffuse\" "
    "CustomEditor \"E\" Dependency \"A\" = \"B\" UsePass \"X/Y\" GrabPass { \"_G\" } Float Int Vector",
    "-.5 1. 12 -3.25 1e3 2D 3d 12D 2dx -2d 2.d -. - . .5.5 1.2.3 [_MainTex] [Toggle(_A)] [#a b.c] [ 1 ] [_a [b] [_c",
    "Pass // Shader\nPass /* a /* b */ c */ Pass /* x */ \"a\nb\nc\" \"unterminated",
    "Pass\r\nPass\n\rPass\rPass\nPass\r\r\n\n\r\n #line 40\nPass #line \t 4 2\nPass #line\nPass #LINE 7x Pass #line5 #lines",
    "Pass\n#warning look here\nPass #error   broken\nPass #Warning\tx\r\n #errors #warnings",
    "Pass \xC3 Pass \xFF \"Farbe \xC3\xBC\" // \xC2\xA9\n {}=,()*+-@!$%^&|~`<>?;:'",
    "shader SHADER sHaDeR Shaders _x #x x_1 __ _ #",
};

// Pieces that open, close or interrupt the scanner's constructs, spliced in by the mutation test.
// The entry written as a zero byte has no length when read as a C string, so the code that inserts
// it has to treat it apart.
const char* const kFragments[] = {"{", "}", "\"", "/*", "*/", "//", "#line 3\n", "#line", "#error x\n", "#warning", "[", "]", "(", ")",
                                  ",", "=", "Pass", "SubShader", "Stencil {", "Fog {", "SetTexture ", "TexGen ", "Bind ", "ZTest ",
                                  "ColorMask ", "ColorMaterial ", " alpha", "previous", "-", ".5", "0", "2D", "\r", "\n", "\t", " ",
                                  "\x00", "\xff", "*", "/"};

TEST(ScannerComparison, BuiltinShaderTextsAndTheBenchmarkText)
{
    const std::vector<std::pair<std::string, std::string>> texts = BuiltinShaderTexts();
    // Without this a wrong folder would leave the loop below nothing to compare, and the test
    // would pass.
    ASSERT_GE(texts.size(), 10u) << "no built-in shader texts in " << ContentShadersFolder();
    for (const auto& text : texts)
    {
        ShaderErrors errors;
        // Two scanners that both stopped at once would agree, so the engine's must also give more
        // than ten tokens for each text.
        EXPECT_GT(ScanShaderText(text.second.data(), text.second.size(), errors).size(), 10u) << text.first;
        ScannersAgree(text.second, text.first.c_str());
    }
    const std::string large = LargeBenchmarkText();
    ScannersAgree(large, "benchmark text");
    for (const char* seed : kSeeds)
        ScannersAgree(seed, "seed");
}

TEST(ScannerComparison, MutatedTruncatedAndRandomTexts)
{
    // The seed is fixed and numbers are reduced with %, not with the standard distributions, whose
    // results may differ between libraries. The same list of seeds therefore gives the same texts
    // on every run.
    std::mt19937 random(20261218u);
    std::vector<std::string> seeds(std::begin(kSeeds), std::end(kSeeds));
    for (const auto& text : BuiltinShaderTexts())
        seeds.push_back(text.second);
    // Shared by all three loops: after five disagreements the rest is skipped, so that one broken
    // rule does not flood the log.
    int failures = 0;
    // Every truncation of the rule seeds.
    for (const char* seed : kSeeds)
    {
        const std::string text(seed);
        // The bounds are inclusive, so both the empty text and the whole seed are tried.
        for (size_t length = 0; length <= text.size() && failures < 5; ++length)
            failures += ScannersAgree(text.substr(0, length), "truncated") ? 0 : 1;
    }
    // Mutations: replaced, deleted and inserted bytes and fragments.
    for (int round = 0; round < 6000 && failures < 5; ++round)
    {
        std::string text = seeds[random() % seeds.size()];
        const int edits = 1 + (int)(random() % 6);
        // An erase or a resize to 0 can empty the text. The edits must stop then, since the
        // position below is taken modulo the size.
        for (int e = 0; e < edits && !text.empty(); ++e)
        {
            const size_t at = random() % text.size();
            switch (random() % 5)
            {
            case 0: text[at] = (char)(random() & 0xFF); break;
            // Removes one to eight bytes; near the end of the text erase takes only what is left.
            case 1: text.erase(at, 1 + random() % 8); break;
            case 2: text.insert(at, 1, (char)(random() & 0xFF)); break;
            case 3: text.resize(at); break;
            default:
            {
                const char* fragment = kFragments[random() % (sizeof(kFragments) / sizeof(kFragments[0]))];
                // A std::string built from the zero-byte fragment would be empty and insert
                // nothing, so that one is built with an explicit length of 1.
                text.insert(at, fragment[0] != 0 ? std::string(fragment) : std::string(1, '\0'));
                break;
            }
            }
        }
        failures += ScannersAgree(text, "mutated") ? 0 : 1;
    }
    // Random bytes, and random runs of the characters the rules care about.
    const char kInteresting[] = "abgrAGBR0123dD-._#[]() ,\"/*\r\n\t}{lineLINEwarnigerro";
    // Even rounds use arbitrary bytes, odd rounds only characters from kInteresting. The - 1
    // leaves out the array's terminator, so zero bytes come from the even rounds alone. Lengths
    // run from 0 to 199.
    for (int round = 0; round < 2000 && failures < 5; ++round)
    {
        std::string text(random() % 200, '\0');
        for (char& c : text)
            c = round % 2 == 0 ? (char)(random() & 0xFF) : kInteresting[random() % (sizeof(kInteresting) - 1)];
        failures += ScannersAgree(text, "random") ? 0 : 1;
    }
    // ScannersAgree has already reported each disagreement with its text; this adds how many there
    // were, five at most.
    EXPECT_EQ(0, failures);
}
} // namespace
