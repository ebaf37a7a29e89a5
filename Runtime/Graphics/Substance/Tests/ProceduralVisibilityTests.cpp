// "visibleIf" conditions: the table of conditions, results and messages.

#include "Runtime/Graphics/Substance/ProceduralInputVisibility.h"
#include "Runtime/Graphics/Substance/Tests/SubstanceTestSupport.h"

namespace
{
const char kPrefix[] = "ProceduralInput VisibleIf evaluator error: ";
}

TEST_F(SubstanceTest, VisibilityConditionsEvaluateAndEveryErrorShowsTheInput)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    SubstanceInput on = Input("Switch", 0, 50, 1);
    on.type = kProceduralPropertyBoolean;
    SubstanceInput off = Input("Off", 0, 51, 0);
    off.type = kProceduralPropertyBoolean;
    SubstanceInput color = Input("Color", 3, 52, 0.1f, 0.2f, 0.3f, 0.75f);
    color.type = 4;
    SubstanceInput amount = Input("Amount", 0, 53, 2);
    amount.type = 1;
    SubstanceInput a = Input("A", 4, 54, 2);
    a.type = 2;
    SubstanceInput b = Input("B", 4, 55, -3);
    b.type = 2;
    recipe.inputs.insert(recipe.inputs.end(), {on, off, color, amount, a, b});
    ProceduralMaterial* material = MakeMaterial(recipe);

    struct Case
    {
        const char* condition;
        bool visible;
        const char* message;  // the whole logged text, or null for none
    };
    const Case cases[] = {
        {"", true, nullptr},
        {"input.Switch", true, nullptr},
        {"input.Off", false, nullptr},
        {"!input.Switch", false, nullptr},
        {"input[\"Off\"]", false, nullptr},
        {"input[\"Switch\"]", true, nullptr},
        {"input.Color.w > 0.5", true, nullptr},
        {"input.Color.x > 0.5", false, nullptr},
        {"input.Amount.y", true, "component y does not exist for input Amount."},
        {"input.Missing && false", false, nullptr},
        {"input.Missing", true, nullptr},
        {"input.A == 2 || input.B < -1", true, nullptr},
        {"input.A == 3 || input.B < -4", false, nullptr},
        {"1 + 2 * 3 == 7", true, nullptr},
        {"(1 + 2) * 3 == 9", true, nullptr},
        {"[1 + 2] * 3 == 9", true, nullptr},
        {"2 - 1 - 1 == 0", true, nullptr},
        {"8 / 2 / 2 == 2", true, nullptr},
        {"-2 < -1 && +3 >= 3 && 1 <= 1 && 1 != 2", true, nullptr},
        // Numbers as "%f" reads them, hexadecimal forms included.
        {"0x10 == 16", true, nullptr},
        {"0x10 == 15", false, nullptr},
        {"0X1.8p1 == 3 && 0x1p-1 == 0.5", true, nullptr},
        {"2.5e1 == 25", true, nullptr},
        {"!!true", true, "not enough operands during RPN evaluation."},
        {"- -1 > 0", true, "not enough operands during RPN evaluation."},
        {"(true", true, "unrecognized operand during RPN evaluation."},
        {"true)", true, "mismatched parentheses."},
        {"true false", true, "too many operands left in the stack at the end of RPN evaluation."},
        {"input.x ~", true, "unrecognized token at the end of the visibleIf expression:  ~"},
        {"false || ", true, "not enough operands during RPN evaluation."},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        material->FindSubstanceInput("Switch")->visibleIf = c.condition;
        EXPECT_EQ(material->IsProceduralInputVisible("Switch"), c.visible) << c.condition;
        const std::vector<std::string> lines = log.GetLines();
        if (c.message == nullptr)
            EXPECT_TRUE(lines.empty()) << c.condition << ": " << (lines.empty() ? "" : lines[0]);
        else
        {
            ASSERT_EQ(lines.size(), 1u) << c.condition;
            EXPECT_NE(lines[0].find(std::string(kPrefix) + c.message), std::string::npos) << c.condition << ": " << lines[0];
        }
    }
    // A name the material lacks: visible.
    EXPECT_TRUE(material->IsProceduralInputVisible("Nothing"));
}

// A condition of any length logs one bounded line: the whole message, prefix included, keeps
// its first 1022 characters.
TEST_F(SubstanceTest, VisibilityMessagesWithATextOrANameKeep1022Characters)
{
    MaterialRecipe recipe;
    recipe.behavior = kProceduralDoNothing;
    const std::string longName(120, 'N');
    SubstanceInput named = Input(longName.c_str(), 0, 60, 2);
    named.type = 1;
    recipe.inputs.push_back(named);
    ProceduralMaterial* material = MakeMaterial(recipe);
    const std::string tail = " ~" + std::string(2000, 'q');
    const struct
    {
        std::string condition;
        std::string message;
    } cases[] = {
        {"true" + tail, std::string(kPrefix) + "unrecognized token at the end of the visibleIf expression: " + tail},
        {"input." + longName + ".y", std::string(kPrefix) + "component y does not exist for input " + longName + "."},
    };
    for (const auto& c : cases)
    {
        log.Clear();
        EXPECT_TRUE(proceduralvisibility::EvaluateCondition(material, c.condition.c_str()));
        ASSERT_EQ(log.Entries().size(), 1u);
        // The logged line is the message, then the log's own source note on the next line.
        const std::string& text = log.Entries()[0].text;
        EXPECT_EQ(text.substr(0, text.find('\n')), c.message.substr(0, 1022));
    }
}

TEST_F(SubstanceTest, VisibilityConversionsOfUnconvertedTokensWarnAndCountAsTrue)
{
    using proceduralvisibility::Node;
    Node op;
    op.type = Node::kOperator;
    Node reference;
    reference.type = Node::kInput;
    Node unknown;
    unknown.type = 7;
    log.Clear();
    EXPECT_TRUE(proceduralvisibility::asBool(op, nullptr));
    EXPECT_TRUE(proceduralvisibility::asBool(reference, nullptr));
    EXPECT_TRUE(proceduralvisibility::asBool(unknown, nullptr));
    EXPECT_EQ(proceduralvisibility::asFloat(op, nullptr), 1.0f);
    EXPECT_EQ(proceduralvisibility::asFloat(reference, nullptr), 1.0f);
    EXPECT_EQ(proceduralvisibility::asFloat(unknown, nullptr), 1.0f);
    const std::vector<std::string> lines = log.GetLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find("converting an operator to a bool is not supported."), std::string::npos);
    EXPECT_NE(lines[1].find("ProceduralInput token should have been converted to bool already."), std::string::npos);
    EXPECT_NE(lines[2].find("unknown operator type during to-bool conversion."), std::string::npos);
    EXPECT_NE(lines[3].find("converting an operator to a float is not supported."), std::string::npos);
    EXPECT_NE(lines[4].find("ProceduralInput token should have been converted to float already."), std::string::npos);
    EXPECT_NE(lines[5].find("unknown operator type during to-float conversion."), std::string::npos);
}

TEST_F(SubstanceTest, VisibilityNumbersIgnoreTheProcessLocale)
{
    // A locale with a decimal comma, when the machine has one; the C locale reading holds either way.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_TRUE(proceduralvisibility::EvaluateCondition(nullptr, "0.5 + 0.25 == 0.75"));
    setlocale(LC_NUMERIC, saved.c_str());
}
