// Presets and the linked-data store of a package.

#include <clocale>

#include "Runtime/Graphics/Substance/ProceduralPresets.h"
#include "Runtime/Graphics/Substance/Tests/SubstanceTestSupport.h"

namespace
{
// The presets are compared as exact text, so the spaces and line ends here count. Header and
// footer go around the sbspreset line and its inputs.
const char kHeader[] = "<sbspresets formatversion=\"1.0\" count=\"1\">\n";
const char kFooter[] = " </sbspreset>\n</sbspresets>\n";
}

// One header line, one sbspreset line and two footer lines make the four. Both parts of the
// package url are the material's name.
TEST_F(SubstanceTest, APresetWithoutInputsIsTheFourFixedLines)
{
    MaterialRecipe recipe;
    recipe.name = "Plain";
    recipe.behavior = kProceduralDoNothing;
    recipe.inputs.clear();
    ProceduralMaterial* material = MakeMaterial(recipe);
    EXPECT_EQ(material->GetPreset(), std::string(kHeader) +
                                         " <sbspreset pkgurl=\"pkg://Plain/Plain\" description=\"Exported from Derud\" label=\"derud\">\n" +
                                         kFooter);
}

// The preset is written and read under a locale with a decimal comma. The comma also separates
// values, so a 0.5 written as "0,5" would come back as the two values 0 and 5.
TEST_F(SubstanceTest, PresetsWriteEveryInputInTheCLocaleAndApplyBack)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    // Integers are cut, not rounded: 2.9 would round to 3.
    recipe.inputs[1].value.scalar[0] = 2.9f;  // "$randomseed", an integer: written as 2
    SubstanceInput half = Input("Half", 0, 60, 0.5f);
    recipe.inputs.push_back(half);
    SubstanceInput mask = Input("Mask", kSubstanceInternalImage, 22);
    recipe.inputs.push_back(mask);
    ProceduralMaterial* material = MakeMaterial(recipe);
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous != nullptr ? previous : "C";
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::string preset = material->GetPreset();
    // Put back at once, so the checks below and later tests run in the earlier locale.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(preset.find(" <presetinput identifier=\"$outputsize\" uid=\"10\" type=\"8\" value=\"4,4\"/>\n"), std::string::npos) << preset;
    EXPECT_NE(preset.find(" <presetinput identifier=\"$randomseed\" uid=\"11\" type=\"4\" value=\"2\"/>\n"), std::string::npos);
    EXPECT_NE(preset.find(" <presetinput identifier=\"Tint\" uid=\"12\" type=\"3\" value=\"1.000000,1.000000,1.000000,1.000000\"/>\n"),
              std::string::npos);
    EXPECT_NE(preset.find(" <presetinput identifier=\"Half\" uid=\"60\" type=\"0\" value=\"0.500000\"/>\n"), std::string::npos);
    EXPECT_NE(preset.find(" <presetinput identifier=\"Mask\" uid=\"22\" type=\"5\" value=\"\"/>\n"), std::string::npos);

    // Change the values, then apply the preset: every value comes back and a rebuild is asked.
    material->SetSubstanceColor("Tint", ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    material->SetSubstanceFloat("Half", 0.125f);
    material->SetSubstanceFloat("Cells", 9);
    // Taken after the three changes, so the difference below comes from SetPreset alone: one
    // rebuild for the whole preset, not one for each input.
    const int pending = material->GetPendingGenerationCount();
    // Reading is tried under the decimal comma too, where a locale-bound parse of "0.500000" would
    // stop at the point and give 0.
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_TRUE(material->SetPreset(preset));
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(material->GetSubstanceColor("Tint"), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(material->GetSubstanceFloat("Half"), 0.5f);
    EXPECT_EQ(material->GetSubstanceFloat("Cells"), 4);
    EXPECT_EQ(material->GetPendingGenerationCount(), pending + 1);
}

TEST_F(SubstanceTest, PresetLinesThatDoNotMatchAreSkipped)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    // The name contains the word "type", which is also the attribute searched for in the line.
    SubstanceInput typed = Input("typeface", 0, 61, 0.5f);
    recipe.inputs.push_back(typed);
    ProceduralMaterial* material = MakeMaterial(recipe);
    // Refused as a whole: "Cells" keeps its 4 although its own line is well formed. The text has
    // neither the full header nor an sbspreset line.
    EXPECT_FALSE(material->SetPreset("<sbspresets count=\"1\">\n <presetinput identifier=\"Cells\" uid=\"13\" type=\"4\" value=\"7\"/>\n"));
    EXPECT_EQ(material->GetSubstanceFloat("Cells"), 4);
    const std::string lines = std::string(kHeader) + " <sbspreset pkgurl=\"pkg://x/x\">\n" +
                              " <presetinput identifier=\"Tint\" uid=\"12\" type=\"3\" value=\"0.5,0.5,0.5\"/>\n" +  // 3 of 4 values
                              " <presetinput identifier=\"Cells\" uid=\"13\" type=\"0\" value=\"7\"/>\n" +          // wrong type
                              " <presetinput identifier=\"Nobody\" uid=\"1\" type=\"0\" value=\"7\"/>\n" +
                              " <presetinput identifier=\"$outputsize\" uid=\"10\" type=\"8\" value=\"1,1\"/>\n" +
                              " <presetinput identifier=\"typeface\" uid=\"61\" type=\"0\" value=\"0.25\"/>\n" +  // "type" found in the name
                              " <presetinput identifier=\"Cells\" uid=\"13\" type=\"4\" value=\"6\"/>\n";       // no closing lines
    // True does not mean that every line was applied: five of the six are skipped here, and the
    // call still succeeds.
    EXPECT_TRUE(material->SetPreset(lines));
    EXPECT_EQ(material->GetSubstanceColor("Tint"), ColorRGBAf(1, 1, 1, 1));
    // The type and the number of values are right, yet the size stays 4: a preset does not change
    // "$outputsize".
    EXPECT_EQ(material->GetSubstanceVector("$outputsize").x, 4);
    // The search for the type stops inside the name, so no matching type is read and the value
    // stays 0.5.
    EXPECT_EQ(material->GetSubstanceFloat("typeface"), 0.5f);
    // The last line counts even though the text ends without its closing tags.
    EXPECT_EQ(material->GetSubstanceFloat("Cells"), 6);
}

// Values are read as atof reads them and types as atoi does: any leading white space, and for
// values the hexadecimal forms too.
TEST_F(SubstanceTest, PresetNumbersAreReadAsAtofAndAtoiReadThem)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    recipe.inputs.push_back(Input("Half", 0, 60, 0.5f));
    ProceduralMaterial* material = MakeMaterial(recipe);
    // The type and value are raw attribute text. A line whose type does not match leaves the input
    // at its starting value, which is then the expected one.
    struct Case
    {
        const char* input;
        const char* type;
        const char* value;
        float expected;   // the input's value afterwards
    };
    // "0x1p1" is 1 * 2^1 = 2 and "-0.75e1" is -7.5. Text that is no number is not skipped but sets
    // the input to 0.
    const Case cases[] = {
        {"Half", "0", "0x1p1", 2.0f},
        {"Half", "0", "0x10", 16.0f},
        {"Half", "0", "\r\v\f 0.25", 0.25f},
        {"Half", "0", "-0.75e1", -7.5f},
        {"Half", "0", "junk", 0.0f},
        {"Half", "\v\f\r0", "3", 3.0f},
        {"Cells", "\r4", "6", 6.0f},
        {"Cells", "0x4", "6", 4.0f},   // atoi reads the 0 only: not the input's type
    };
    for (const Case& c : cases)
    {
        // PrintToString escapes the control characters, so a failure shows which white space was
        // in the case.
        SCOPED_TRACE(testing::PrintToString(std::string(c.input) + " type " + c.type + " value " + c.value));
        // Both inputs start afresh in each round. Otherwise the last case, which expects an
        // untouched 4, would find the 6 left by the case before it.
        material->SetSubstanceFloat("Half", 0.5f);
        material->SetSubstanceFloat("Cells", 4);
        // The uid is 1 in every case and fits neither input, yet the values arrive: inputs are
        // matched by identifier, not by uid.
        const std::string preset = std::string(kHeader) + " <sbspreset pkgurl=\"pkg://x/x\">\n" + " <presetinput identifier=\"" +
                                   c.input + "\" uid=\"1\" type=\"" + c.type + "\" value=\"" + c.value +
                                   "\"/>\n" + kFooter;
        EXPECT_TRUE(material->SetPreset(preset));
        EXPECT_EQ(material->GetSubstanceFloat(c.input), c.expected);
    }
}

// The return value is the number of values found. The comma at the end adds no empty fourth value,
// and the space before 2 is kept.
TEST(ProceduralPresetValues, AttributesSplitAtCommasAndNeedQuotes)
{
    std::vector<std::string> values;
    EXPECT_EQ(ProceduralPreset_parseValues(values, "value", "a value=\"1, 2,3,\" b"), 3);
    EXPECT_EQ(values, (std::vector<std::string>{"1", " 2", "3"}));
    EXPECT_EQ(ProceduralPreset_parseValues(values, "value", "value=1"), 0);
    // A missing closing quote is accepted, and the value runs to the end of the line. The list is
    // started anew: its first entry is "4", not the "1" of the first call.
    EXPECT_EQ(ProceduralPreset_parseValues(values, "value", "value=\"4"), 1);
    EXPECT_EQ(values[0], "4");
    // A name longer than the line finds nothing and must not make the search run past the end.
    EXPECT_EQ(ProceduralPreset_parseValues(values, "longer than the line", "short"), 0);
    EXPECT_EQ(ProceduralPreset_parseValues(values, "", "=\"x\""), 1);
}

// The first save under a name wins. The second returns false, logs a message and leaves the stored
// bytes alone, so the first byte is still 1 and not 9.
TEST_F(SubstanceTest, LinkedDataIsStoredOncePerName)
{
    SubstanceArchiveData& archive = *Package();
    const unsigned char first[4] = {1, 2, 3, 4};
    const unsigned char second[4] = {9, 9, 9, 9};
    EXPECT_FALSE(archive.IsCloneDataAvailable("Other"));
    EXPECT_TRUE(archive.SaveLinkedBinaryData("Other", first, 4));
    // Cleared so that the message found below can only come from the second save.
    log.Clear();
    EXPECT_FALSE(archive.SaveLinkedBinaryData("Other", second, 4));
    EXPECT_TRUE(Logged("Trying to save linked substance data to a package that already has it"));
    EXPECT_EQ(archive.GetLinkedBinaryData("Other")[0], 1);
}

// The lookup goes by the texture's name and needs no wait for generation. An unknown name gives
// null.
TEST_F(SubstanceTest, GeneratedTexturesAreFoundByName)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    ProceduralMaterial* material = MakeMaterial(recipe);
    EXPECT_EQ(material->GetGeneratedTexture("Gradient"), TextureOf(material, 1));
    EXPECT_EQ(material->GetGeneratedTexture("None"), nullptr);
}
