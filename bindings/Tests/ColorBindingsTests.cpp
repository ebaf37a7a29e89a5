// The script colour types, the HTML colour parser and gradients through the started runtime:
// script-side formulas against the documented results, and the internal calls against the
// engine's colour and gradient code.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

using bindings_test::ExpectFloats;
using bindings_test::FloatArray;
using bindings_test::ProbeCase;

namespace
{
// Checks script colours, the HTML colour parser and gradients by sending an op name and a flat
// list of floats to the script class ColorProbe and comparing what comes back. Probe returns
// floats and Text returns a string, and most tests are tables of such calls run through
// parameterised fixtures. Gradient inputs are flattened by Keys and Concat into counts followed by
// key values. Gradients store keys in fixed point, so expected values are often worked out with
// the engine's own quantising functions and then compared without tolerance. Tests that count log
// messages clear the shared log record first.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Looks the method up anew on each call. If the class is missing, an empty method is returned
// instead of searching a null class, and both expectations record the failure.
ScriptingMethod ColorProbeMethod(const char* name, int argumentCount)
{
    ScriptingClass* klass = scripting_class_from_fullname("ColorBindingsTests", "DerudTests", "ColorProbe");
    EXPECT_NE(nullptr, klass);
    ScriptingMethod method = klass != nullptr ? scripting_class_get_method_from_name(klass, name, argumentCount)
                                              : ScriptingMethod();
    EXPECT_TRUE(method) << name;
    return method;
}


std::vector<float> Probe(const char* op, const std::vector<float>& inputs)
{
    return bindings_test::RunProbe(ColorProbeMethod("Run", 2), op, inputs);
}

// ColorProbe.Text(op, inputs, text); text nullptr passes null.
std::string Text(const char* op, const std::vector<float>& inputs = {}, const char* text = nullptr)
{
    return bindings_test::TextProbe(ColorProbeMethod("Text", 3), op, inputs, text);
}


// Carries no state of its own. The Colors, Hsv and Color32s tables all run through this fixture's
// single test body.
class ScriptColor : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ScriptColor, GivesTheDocumentedResult)
{
    const ProbeCase& c = GetParam();
    // A tolerance of 0 asks for equal floats, with NaN matching NaN. Only a few HSV rows allow
    // 1e-6, where the hue arithmetic rounds.
    ExpectFloats(c.expected, Probe(c.op, c.inputs), c.tolerance, c.op);
}

// The channel value a half-way colour gets: 0.5 * 255 is 127.5, cut down to 127, so the float read
// back is 127 / 255 and not 0.5.
const float k127 = 127.0f / 255.0f;
// H of (1, 0, 1): red dominant, h = (0 - 1) / 1, (h + 0) / 6 below 0, so + 1.
const float kMagentaHue = -1.0f / 6.0f + 1.0f;

// Constructors, named colours, operators, comparisons and the colour-space helpers.
INSTANTIATE_TEST_SUITE_P(
    Colors, ScriptColor,
    testing::Values(
        ProbeCase{"C.ctor3", {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f, 1}, 0},
        ProbeCase{"C.red", {}, {1, 0, 0, 1}, 0},
        ProbeCase{"C.green", {}, {0, 1, 0, 1}, 0},
        ProbeCase{"C.blue", {}, {0, 0, 1, 1}, 0},
        ProbeCase{"C.white", {}, {1, 1, 1, 1}, 0},
        ProbeCase{"C.black", {}, {0, 0, 0, 1}, 0},
        ProbeCase{"C.yellow", {}, {1, 0.921568632f, 0.0156862754f, 1}, 0},
        ProbeCase{"C.cyan", {}, {0, 1, 1, 1}, 0},
        ProbeCase{"C.magenta", {}, {1, 0, 1, 1}, 0},
        ProbeCase{"C.gray", {}, {0.5f, 0.5f, 0.5f, 1}, 0},
        ProbeCase{"C.grey", {}, {0.5f, 0.5f, 0.5f, 1}, 0},
        ProbeCase{"C.clear", {}, {0, 0, 0, 0}, 0},
        ProbeCase{"C.index", {1, 2, 3, 4, 2, 9}, {1, 2, 9, 4}, 0},
        ProbeCase{"C.index", {1, 2, 3, 4, 3, 9}, {1, 2, 3, 9}, 0},
        // ==, !=, Equals (colour), Equals (a boxed Vector4 of the same values)
        ProbeCase{"C.==", {0.5f, 0.5f, 0.5f, 0.5f, 0.50000012f, 0.5f, 0.5f, 0.5f}, {1, 0, 0, 0}, 0},
        ProbeCase{"C.==", {1, 2, 3, 4, 1, 2, 3, 4}, {1, 0, 1, 0}, 0},
        ProbeCase{"C.==", {0, 0, 0, 0, 0.01f, 0, 0, 0}, {0, 1, 0, 0}, 0},
        ProbeCase{"C.==", {kNaN, 0, 0, 0, kNaN, 0, 0, 0}, {0, 1, 1, 0}, 0},
        ProbeCase{"C.hash", {0.25f, -0.0f, kNaN, 7}, {1}, 0},
        ProbeCase{"C.+", {1, 2, 3, 4, 10, 20, 30, 40}, {11, 22, 33, 44}, 0},
        ProbeCase{"C.-", {1, 2, 3, 4, 10, 20, 30, 40}, {-9, -18, -27, -36}, 0},
        ProbeCase{"C.*C", {1, 2, 3, 4, 10, 20, 30, 40}, {10, 40, 90, 160}, 0},
        ProbeCase{"C.*f", {1, 2, 3, 4, 0.5f}, {0.5f, 1, 1.5f, 2}, 0},
        ProbeCase{"C.f*", {1, 2, 3, 4, 0.5f}, {0.5f, 1, 1.5f, 2}, 0},
        // Divides each channel (no reciprocal): 1 / 3 exactly as a float division.
        ProbeCase{"C./", {1, 2, 3, 4, 3}, {1.0f / 3.0f, 2.0f / 3.0f, 1, 4.0f / 3.0f}, 0},
        ProbeCase{"C./", {1, -1, 0, 4, 0}, {kInf, -kInf, kNaN, kInf}, 0},
        ProbeCase{"C.Lerp", {0, 0, 0, 0, 1, 2, 3, 4, 0.5f}, {0.5f, 1, 1.5f, 2}, 0},
        ProbeCase{"C.Lerp", {0, 0, 0, 0, 1, 2, 3, 4, 2}, {1, 2, 3, 4}, 0},
        ProbeCase{"C.Lerp", {0, 0, 0, 0, 1, 2, 3, 4, -1}, {0, 0, 0, 0}, 0},
        ProbeCase{"C.LerpUnclamped", {0, 0, 0, 0, 1, 2, 3, 4, 2}, {2, 4, 6, 8}, 0},
        ProbeCase{"C.RGBMultiplied", {1, 2, 3, 4, 2}, {2, 4, 6, 4}, 0},
        ProbeCase{"C.RGBMultipliedC", {1, 2, 3, 4, 2, 3, 4, 5}, {2, 6, 12, 4}, 0},
        ProbeCase{"C.AlphaMultiplied", {1, 2, 3, 4, 0.5f}, {1, 2, 3, 2}, 0},
        // White is exactly 1 in float arithmetic; alpha is ignored.
        ProbeCase{"C.grayscale", {1, 1, 1, 0}, {1}, 0},
        ProbeCase{"C.grayscale", {1, 0, 0, 1}, {0.298999995f}, 0},
        ProbeCase{"C.grayscale", {0, 0, 1, 1}, {0.114f}, 0},
        ProbeCase{"C.maxColorComponent", {0.1f, 0.7f, 0.3f, 5}, {0.7f}, 0},
        ProbeCase{"C.maxColorComponent", {0.1f, 0.2f, 0.9f, 5}, {0.9f}, 0},
        ProbeCase{"C.toV4", {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
        ProbeCase{"C.fromV4", {1, 2, 3, 4}, {1, 2, 3, 4}, 0}));

// Hue, saturation and value, both ways: ties, the wrapped hue, unclamped and clamped results.
INSTANTIATE_TEST_SUITE_P(
    Hsv, ScriptColor,
    testing::Values(
        ProbeCase{"C.RGBToHSV", {1, 0, 0, 1}, {0, 1, 1}, 0},
        ProbeCase{"C.RGBToHSV", {0, 0, 1, 1}, {4.0f / 6.0f, 1, 1}, 0},
        ProbeCase{"C.RGBToHSV", {0, 1, 0, 1}, {2.0f / 6.0f, 1, 1}, 0},
        ProbeCase{"C.RGBToHSV", {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f}, 0},
        ProbeCase{"C.RGBToHSV", {1, 0, 1, 1}, {kMagentaHue, 1, 1}, 0},
        // Green and blue tie above red: green dominates.
        ProbeCase{"C.RGBToHSV", {0, 1, 1, 1}, {(1.0f + 2.0f) / 6.0f, 1, 1}, 0},
        ProbeCase{"C.RGBToHSV", {0, 0, 0, 1}, {0, 0, 0}, 0},
        // Alpha plays no part.
        ProbeCase{"C.RGBToHSV", {1, 0.5f, 0, 0}, {0.5f / 6.0f, 1, 1}, 0},
        ProbeCase{"C.HSVToRGBhdr", {0, 0, 2, 0}, {2, 2, 2, 1}, 0},
        ProbeCase{"C.HSVToRGBhdr", {0.3f, 1, 0, 0}, {0, 0, 0, 1}, 0},
        ProbeCase{"C.HSVToRGBhdr", {0.5f, 1, 2, 0}, {0, 1, 1, 1}, 0},
        ProbeCase{"C.HSVToRGBhdr", {0.5f, 1, 2, 1}, {0, 2, 2, 1}, 0},
        ProbeCase{"C.HSVToRGB", {1, 1, 1}, {1, 0, 0, 1}, 0},
        ProbeCase{"C.HSVToRGB", {4.0f / 6.0f, 1, 1}, {0, 0, 1, 1}, 1e-6f},
        ProbeCase{"C.HSVToRGB", {1.0f / 6.0f, 1, 1}, {1, 1, 0, 1}, 1e-6f},
        // i = -1 (as 5) and i = 7 (nothing matches: black).
        ProbeCase{"C.HSVToRGB", {-0.1f, 1, 1}, {1, 0, 0.6f, 1}, 1e-6f},
        ProbeCase{"C.HSVToRGB", {1.2f, 1, 1}, {0, 0, 0, 1}, 0}));

// The byte colour: truncating conversion, float division back, wrapping interpolation.
INSTANTIATE_TEST_SUITE_P(
    Color32s, ScriptColor,
    testing::Values(
        ProbeCase{"C32.fromColor", {0.5f, 1, 1.7f, -0.2f}, {127, 255, 255, 0}, 0},
        ProbeCase{"C32.fromColor", {0.99999f, 0.00392f, kNaN, 1}, {254, 0, 0, 255}, 0},
        ProbeCase{"C32.toColor", {255, 0, 127, 51}, {1, 0, k127, 51.0f / 255.0f}, 0},
        ProbeCase{"C32.Lerp", {0, 0, 0, 0, 255, 255, 255, 255, 0.5f}, {127, 127, 127, 127}, 0},
        ProbeCase{"C32.Lerp", {0, 10, 20, 30, 255, 255, 255, 255, 3}, {255, 255, 255, 255}, 0},
        ProbeCase{"C32.Lerp", {0, 10, 20, 30, 255, 255, 255, 255, -3}, {0, 10, 20, 30}, 0},
        // 510 and -127.5 keep their low eight bits: 254 and 129.
        ProbeCase{"C32.LerpUnclamped", {0, 0, 0, 0, 255, 255, 255, 255, 2}, {254, 254, 254, 254}, 0},
        ProbeCase{"C32.LerpUnclamped", {0, 0, 0, 0, 255, 255, 255, 255, -0.5f}, {129, 129, 129, 129}, 0}));

// The expected values come from the engine's own curve functions, so this proves that scripts
// reach the same curves, not that the curves are right. Tolerance 0 would show a second
// implementation that rounds differently.
TEST(ScriptColorSpace, LinearAndGammaGoThroughTheEngineCurvesAndKeepAlpha)
{
    // Four different values, so swapped channels show up. An alpha of 0.3 would also change if it
    // were sent through a curve, which 0 or 1 would not reveal.
    const float r = 0.2f, g = 0.5f, b = 0.9f, a = 0.3f;
    ExpectFloats({GammaToLinearSpace(r), GammaToLinearSpace(g), GammaToLinearSpace(b), a}, Probe("C.linear", {r, g, b, a}), 0,
        "C.linear");
    ExpectFloats({LinearToGammaSpace(r), LinearToGammaSpace(g), LinearToGammaSpace(b), a}, Probe("C.gamma", {r, g, b, a}), 0,
        "C.gamma");
}

// The meaning of text depends on the op: a number format for ToString, the string to parse for
// Html.Parse. Null is passed on as a script null. Where the script throws, expected holds the
// exception's type and message.
struct TextCase
{
    const char* op;
    std::vector<float> inputs;
    const char* text;
    const char* expected;
};

// The null check is needed because streaming a null char pointer is undefined behaviour.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.op << " " << (c.text != nullptr ? c.text : "<null>");
}

class ScriptColorText : public testing::TestWithParam<TextCase>
{
};

TEST_P(ScriptColorText, GivesTheExpectedText)
{
    const TextCase& c = GetParam();
    // Text returns a std::string, so this compares contents and not the address of the literal.
    EXPECT_EQ(c.expected, Text(c.op, c.inputs, c.text));
}

// In the short form each digit is doubled: #1234 is 11 22 33 44 in hexadecimal, so 17, 34, 51, 68,
// and a missing alpha reads as 255. Going the other way, 0.5 * 255 = 127.5 is cut to 127, written
// 7F, and 0.0627 * 255 = 15.99 to 15, written 0F. Values outside 0..1 are clamped first, so 2
// gives FF and -1 gives 00.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptColorText,
    testing::Values(
        TextCase{"C.ToString", {1, 0.5f, 0.2f, 0}, nullptr, "RGBA(1.000, 0.500, 0.200, 0.000)"},
        TextCase{"C.ToString", {1, 0.5f, 0.2f, 0}, "F1", "RGBA(1.0, 0.5, 0.2, 0.0)"},
        TextCase{"C32.ToString", {255, 0, 7, 128}, nullptr, "RGBA(255, 0, 7, 128)"},
        TextCase{"C32.ToString", {255, 0, 7, 128}, "X2", "RGBA(FF, 00, 07, 80)"},
        // One message for reading and writing, for any index outside 0..3.
        TextCase{"C.index.get", {1, 2, 3, 4, 4}, nullptr, "IndexOutOfRangeException: Invalid Color index!"},
        TextCase{"C.index.get", {1, 2, 3, 4, -1}, nullptr, "IndexOutOfRangeException: Invalid Color index!"},
        TextCase{"C.index.set", {1, 2, 3, 4, 4}, nullptr, "IndexOutOfRangeException: Invalid Color index!"},
        // The parser: names without regard to case, the four hexadecimal forms, white on failure.
        TextCase{"Html.Parse", {}, "#F00", "ok RGBA(1, 0, 0, 1)"},
        TextCase{"Html.Parse", {}, "#GG0000", "fail RGBA(1, 1, 1, 1)"},
        TextCase{"Html.Parse", {}, "", "fail RGBA(1, 1, 1, 1)"},
        TextCase{"Html.Parse", {}, nullptr, "fail RGBA(1, 1, 1, 1)"},
        TextCase{"Html.Parse", {}, "RED", "ok RGBA(1, 0, 0, 1)"},
        TextCase{"Html.Parse32", {}, "#F00", "ok RGBA(255, 0, 0, 255)"},
        TextCase{"Html.Parse32", {}, "#1234", "ok RGBA(17, 34, 51, 68)"},
        TextCase{"Html.Parse32", {}, "#FF000080", "ok RGBA(255, 0, 0, 128)"},
        TextCase{"Html.Parse32", {}, "#0a0B0c", "ok RGBA(10, 11, 12, 255)"},
        TextCase{"Html.Parse32", {}, "#12345", "fail RGBA(255, 255, 255, 255)"},
        TextCase{"Html.Parse32", {}, "#GG0000", "fail RGBA(255, 255, 255, 255)"},
        TextCase{"Html.Parse32", {}, "notacolor", "fail RGBA(255, 255, 255, 255)"},
        TextCase{"Html.Parse32", {}, nullptr, "fail RGBA(255, 255, 255, 255)"},
        // Truncating conversion before the hexadecimal text.
        TextCase{"Html.RGB", {1, 0.5f, 0, 1}, nullptr, "FF7F00"},
        TextCase{"Html.RGBA", {1, 0.5f, 0, 0.2f}, nullptr, "FF7F0033"},
        TextCase{"Html.RGBA", {2, -1, 0.0627f, 1}, nullptr, "FF000FFF"}));

// Writes a colour as hexadecimal text, parses that text and compares it with the direct byte
// conversion. For (1, 0.5, 0, 0.2) the text is FF7F0033, which has to parse to 255, 127, 0, 51.
TEST(ScriptColorUtility, HtmlTextReadsBackThroughTheParser)
{
    for (const std::vector<float>& color : {std::vector<float>{1, 0.5f, 0, 0.2f}, std::vector<float>{0.1f, 0.9f, 0.33f, 1}})
    {
        const std::string rgba = Text("Html.RGBA", color);
        // The writer leaves out the leading # that the parser needs for hexadecimal forms.
        const std::string back = Text("Html.Parse32", {}, ("#" + rgba).c_str());
        const std::vector<float> bytes = Probe("C32.fromColor", color);
        // The four reads below would run past the end if the probe had failed and returned
        // nothing.
        ASSERT_EQ(4u, bytes.size());
        // The casts matter: std::to_string of a float would give 127.000000 where the parsed text
        // has 127.
        EXPECT_EQ("ok RGBA(" + std::to_string((int)bytes[0]) + ", " + std::to_string((int)bytes[1]) + ", " +
                      std::to_string((int)bytes[2]) + ", " + std::to_string((int)bytes[3]) + ")",
            back)
            << rgba;
    }
}

// ---- Gradients ------------------------------------------------------------------------------

// A gradient description for the probes: colour keys (count, then r, g, b, a, time each), alpha
// keys (count, then alpha, time each); -1 as a count passes a null array.
std::vector<float> Keys(const std::vector<std::vector<float>>& colorKeys, const std::vector<std::vector<float>>& alphaKeys)
{
    // Two colour keys and two alpha keys give 1 + 2 * 5 + 1 + 2 * 2 = 16 numbers. The counts tell
    // the reader where the alpha keys begin, so a colour row must hold exactly five values and an
    // alpha row two; nothing here checks that. The counts come from the list sizes, so a -1 for a
    // null array has to be written by hand.
    std::vector<float> d;
    d.push_back((float)colorKeys.size());
    for (const std::vector<float>& k : colorKeys)
        d.insert(d.end(), k.begin(), k.end());
    d.push_back((float)alphaKeys.size());
    for (const std::vector<float>& k : alphaKeys)
        d.insert(d.end(), k.begin(), k.end());
    return d;
}

// The first list is taken by value, so the caller's list stays unchanged.
std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<float> kOpaqueAlpha = {1, 1};
// Alpha 1 at time 0 and at time 1, which holds alpha at 1 in the rows that look at colour only.
const std::vector<std::vector<float>> kAlphaOneToOne = {{1, 0}, {1, 1}};
// Two keys as r, g, b, a, time: white at 0 and white at 1. This is the form keys are read back in,
// without a leading count. The bad-key rows expect it too, because a refused change leaves a new
// gradient's keys in place.
const std::vector<float> kWhiteKeys = {1, 1, 1, 1, 0, 1, 1, 1, 1, 1};
// The same for alpha, as alpha and time pairs: 1 at 0 and 1 at 1.
const std::vector<float> kWhiteAlphaKeys = {1, 0, 1, 1};

// One gradient evaluated at several times. The expected list needs four values for each time, or
// the size check in ExpectFloats fails.
struct EvaluateCase
{
    const char* name;
    std::vector<float> description; // -2: the new gradient as it is
    std::vector<float> times;
    std::vector<float> expected;    // r, g, b, a per time
};

void PrintTo(const EvaluateCase& c, std::ostream* os)
{
    *os << c.name;
}

class GradientEvaluate : public testing::TestWithParam<EvaluateCase>
{
};

TEST_P(GradientEvaluate, GivesTheFixedPointResult)
{
    const EvaluateCase& c = GetParam();
    // The times follow the description directly with no count of their own, so they must come
    // last.
    ExpectFloats(c.expected, Probe("G.Evaluate", Concat(c.description, c.times)), 0, c.name);
}

// Times before the first key or after the last take that key's colour: with keys at 0.25 and 0.75,
// 0.1 gives red and 0.9 gives blue. Alpha goes through the same fixed-point step as colour, so the
// ramp at 0.5 gives 127 / 255. A time that falls on a key, such as 0.5 in the last row, returns
// that key's colour unchanged.
INSTANTIATE_TEST_SUITE_P(
    Gradients, GradientEvaluate,
    testing::Values(
        EvaluateCase{"new gradient", {-2}, {-3, 0, 0.3f, 1, 7}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // t16 = 32768, f = 128: 0 + floor(255 * 128 / 256) = 127 in each colour channel.
        EvaluateCase{"black to white", Keys({{0, 0, 0, 1, 0}, {1, 1, 1, 1, 1}}, kAlphaOneToOne), {0.5f},
            {k127, k127, k127, 1}},
        EvaluateCase{"clamped time", Keys({{0, 0, 0, 1, 0}, {1, 1, 1, 1, 1}}, kAlphaOneToOne), {-3, 0, 7, 1},
            {0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        EvaluateCase{"outside the keys", Keys({{1, 0, 0, 1, 0.25f}, {0, 0, 1, 1, 0.75f}}, kAlphaOneToOne), {0.1f, 0.9f},
            {1, 0, 0, 1, 0, 0, 1, 1}},
        // Span 0 counts as 1: no division by zero, the first key's colour.
        EvaluateCase{"keys at one time", Keys({{1, 0, 0, 1, 0.5f}, {0, 0, 1, 1, 0.5f}}, kAlphaOneToOne), {0.5f, 0.2f},
            {1, 0, 0, 1, 1, 0, 0, 1}},
        EvaluateCase{"alpha ramp", Keys({{1, 1, 1, 1, 0}, {1, 1, 1, 1, 1}}, {{0, 0}, {1, 1}}), {0, 0.5f, 1},
            {1, 1, 1, 0, 1, 1, 1, k127, 1, 1, 1, 1}},
        // The second segment of three keys: t16 49151 between 32768 and 65535 gives
        // f = (16383 * 65536 / 32767) >> 8 = 127, so green is floor(255 * 127 / 256) = 126.
        EvaluateCase{"three keys", Keys({{0, 0, 0, 1, 0}, {1, 0, 0, 1, 0.5f}, {1, 1, 0, 1, 1}}, kAlphaOneToOne), {0.5f, 0.75f},
            {1, 0, 0, 1, 1, 126.0f / 255.0f, 0, 1}}));

TEST(GradientKeys, ANewGradientHasTwoWhiteKeysOfEachKind)
{
    ExpectFloats(kWhiteKeys, Probe("G.colorKeys", {}), 0, "colorKeys");
    ExpectFloats(kWhiteAlphaKeys, Probe("G.alphaKeys", {}), 0, "alphaKeys");
}

// Channels come back as bytes and times as 16-bit words, each divided by its maximum, so the input
// floats do not return exactly. The expected values pass through the same quantising functions.
TEST(GradientKeys, ReadBackQuantisedAndColourKeysWithoutAlpha)
{
    // The fourth values of the colour keys, 0.3 and 0, are there to be dropped: both keys must
    // read back with alpha 1, since alpha belongs to the alpha keys.
    const std::vector<float> description = Keys({{0.5f, 0.1f, 0.9f, 0.3f, 0.3f}, {0, 1, 0.25f, 0, 0.7f}}, {{0.4f, 0.2f}, {0.6f, 0.9f}});
    auto byte = [](float c) { return NormalizedToByte(c) / 255.0f; };
    auto word = [](float t) { return NormalizedToWord(t) / 65535.0f; };
    ExpectFloats({byte(0.5f), byte(0.1f), byte(0.9f), 1, word(0.3f), byte(0), byte(1), byte(0.25f), 1, word(0.7f)},
        Probe("G.colorKeys", description), 0, "colorKeys");
    ExpectFloats({byte(0.4f), word(0.2f), byte(0.6f), word(0.9f)}, Probe("G.alphaKeys", description), 0, "alphaKeys");
}

TEST(GradientKeys, PropertySettersReplaceOneKindOfKeys)
{
    // 0.5 * 65535 = 32767.5 is stored as 32768, which reads back as about 0.500008. Comparing with
    // 0.5 at tolerance 0 would fail.
    const float half = NormalizedToWord(0.5f) / 65535.0f; // 32768 / 65535, not 0.5
    // Each setter op takes one list with its count. The middle key goes in with alpha 0.5 and time
    // 0.5, and comes back with alpha 1 and the quantised time.
    ExpectFloats({0, 0, 0, 1, 0, 1, 0, 0, 1, half, 0, 0, 1, 1, 1},
        Probe("G.setColorKeys", {3, 0, 0, 0, 1, 0, 1, 0, 0, 0.5f, 0.5f, 0, 0, 1, 1, 1}), 0, "colour keys");
    ExpectFloats({0, 0, 1, 1}, Probe("G.setAlphaKeys", {2, 0, 0, 1, 1}), 0, "alpha keys");
}

// Eight is the largest accepted number; the tables of refused keys below use nine.
TEST(GradientKeys, EightKeysOfEachKindAreAccepted)
{
    std::vector<float> colors = {8};
    std::vector<float> alphas = {8};
    std::vector<float> expectedTimes;
    for (int i = 0; i < 8; ++i)
    {
        // Spreads the eight keys over the whole range, from 0 to exactly 1, with no two at the
        // same time.
        const float t = i / 7.0f;
        colors.insert(colors.end(), {1, 1, 1, 1, t});
        alphas.insert(alphas.end(), {1, t});
        // The time is stored as a 16-bit word, so 1 / 7 is expected back as 9362 / 65535.
        expectedTimes.push_back(NormalizedToWord(t) / 65535.0f);
    }
    const std::vector<float> readColors = Probe("G.setColorKeys", colors);
    const std::vector<float> readAlphas = Probe("G.setAlphaKeys", alphas);
    // Eight colour keys of five values and eight alpha keys of two. Stopping here keeps the loop
    // below from reading past a shorter result.
    ASSERT_EQ(40u, readColors.size());
    ASSERT_EQ(16u, readAlphas.size());
    for (int i = 0; i < 8; ++i)
    {
        // The time is the last value of each key: index 4 for the first colour key and 39 for the
        // eighth, 1 and 15 for the alpha keys.
        EXPECT_EQ(expectedTimes[i], readColors[i * 5 + 4]) << i;
        EXPECT_EQ(expectedTimes[i], readAlphas[i * 2 + 1]) << i;
    }
}

// One refused change. The op says which keys are read back afterwards, and message is a fragment
// that exactly one log entry has to contain.
struct BadKeysCase
{
    const char* name;
    const char* op;
    std::vector<float> inputs;
    std::vector<float> expected; // the keys read back: unchanged
    const char* message;         // logged once
    const char* notLogged;       // nullptr: nothing else to check
};

void PrintTo(const BadKeysCase& c, std::ostream* os)
{
    *os << c.name;
}

class GradientBadKeys : public testing::TestWithParam<BadKeysCase>
{
};

TEST_P(GradientBadKeys, AreLoggedAndChangeNothing)
{
    const BadKeysCase& c = GetParam();
    // Several rows expect the same message, such as the one for nine alpha keys, so entries left
    // by an earlier row would spoil the count of 1.
    bindings_test::ResetLog();
    // The probe makes the change and reads the keys back, so it has to run before the log is
    // counted.
    ExpectFloats(c.expected, Probe(c.op, c.inputs), 0, c.name);
    EXPECT_EQ(1, bindings_test::LoggedCount(c.message)) << c.name;
    if (c.notLogged != nullptr)
    {
        // Shows that checking stopped early: with both arrays bad, only the first may be reported.
        EXPECT_EQ(0, bindings_test::LoggedCount(c.notLogged)) << c.name;
    }
}

// One key over the limit. The times i / 8 run from 0 to 1, so the number of keys is the only thing
// wrong, and the keys are black, so any that got through would stand out against the white ones
// expected.
std::vector<float> NineColorKeys()
{
    std::vector<float> keys = {9};
    for (int i = 0; i < 9; ++i)
        keys.insert(keys.end(), {0, 0, 0, 1, i / 8.0f});
    return keys;
}

// The alpha counterpart: nine keys with alpha 0, which would show against the expected 1.
std::vector<float> NineAlphaKeys()
{
    std::vector<float> keys = {9};
    for (int i = 0; i < 9; ++i)
        keys.insert(keys.end(), {0, i / 8.0f});
    return keys;
}

// The setter rows send one list, while the G.colorKeys and G.alphaKeys rows send a full
// description and read one kind back. In the null alphas row the list holds two black keys at
// times 0 and 1, then -1 for the alpha array; white keys in the result prove that the black ones
// were not stored.
INSTANTIATE_TEST_SUITE_P(
    Gradients, GradientBadKeys,
    testing::Values(
        BadKeysCase{"nine colour keys", "G.setColorKeys", NineColorKeys(), kWhiteKeys,
            "Max number of color keys is 8 (given 9)", nullptr},
        BadKeysCase{"nine alpha keys", "G.setAlphaKeys", NineAlphaKeys(), kWhiteAlphaKeys,
            "Max number of alpha keys is 8 (given 9)", nullptr},
        BadKeysCase{"null colour keys", "G.setColorKeys", {-1}, kWhiteKeys, "SetKeys: Invalid input ColorKey array", nullptr},
        BadKeysCase{"null alpha keys", "G.setAlphaKeys", {-1}, kWhiteAlphaKeys, "SetKeys: Invalid input AlphaKey array",
            nullptr},
        // SetKeys stops at a bad colour array before looking at the alpha keys.
        BadKeysCase{"SetKeys null colours", "G.alphaKeys", Concat({-1}, NineAlphaKeys()), kWhiteAlphaKeys,
            "SetKeys: Invalid input ColorKey array", "Max number of alpha keys"},
        // A bad alpha array keeps the good colour keys out as well.
        BadKeysCase{"SetKeys null alphas", "G.colorKeys", {2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, -1}, kWhiteKeys,
            "SetKeys: Invalid input AlphaKey array", nullptr},
        BadKeysCase{"SetKeys nine alphas", "G.colorKeys", Concat({2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1}, NineAlphaKeys()),
            kWhiteKeys, "Max number of alpha keys is 8 (given 9)", nullptr}));

// The probe joins the outcome of each step with a bar, so one comparison covers six calls that
// must raise the same exception and a last step that must answer zero. The position of a
// difference tells which step changed. A null gradient reference has to raise the same message.
TEST(GradientLifetime, EveryMemberRaisesGetRefOnceTheNativeGradientIsGone)
{
    const std::string getRef = "NullReferenceException: GetRef";
    EXPECT_EQ(getRef + "|" + getRef + "|" + getRef + "|" + getRef + "|" + getRef + "|" + getRef + "|zero",
        Text("G.afterCleanup"));
    EXPECT_EQ(getRef, Text("G.nullSelf"));
}

TEST(GradientLifetime, ABadArrayIsReportedBeforeTheMissingGradient)
{
    // Earlier tests log this same message, so the record must be empty before the count of 2
    // below.
    bindings_test::ResetLog();
    // Neither call may raise an exception although the native gradient is gone: the array is
    // checked first, and a null one is logged and ends the call before the gradient is needed.
    EXPECT_EQ("none|none", Text("G.badKeysAfterCleanup"));
    EXPECT_EQ(2, bindings_test::LoggedCount("SetKeys: Invalid input ColorKey array"));
}

// Looks the names up without calling anything. They must match the script side letter for letter,
// as namespace, class, two colons and member, including the INTERNAL_CALL_ prefix of Evaluate. The
// name in the message shows which one is missing.
TEST(ColorBindingsRegistration, EveryBodyIsRegisteredUnderItsScriptName)
{
    for (const char* name : {"VuzerAroved.ColorUtility::DoTryParseHtmlColor", "VuzerAroved.Gradient::Init",
             "VuzerAroved.Gradient::Cleanup", "VuzerAroved.Gradient::INTERNAL_CALL_Evaluate",
             "VuzerAroved.Gradient::get_colorKeys", "VuzerAroved.Gradient::set_colorKeys",
             "VuzerAroved.Gradient::get_alphaKeys", "VuzerAroved.Gradient::set_alphaKeys", "VuzerAroved.Gradient::SetKeys"})
        EXPECT_TRUE(IsInternalCallRegistered(name)) << name;
}
}
