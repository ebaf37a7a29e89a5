// level0's touch panel played taps and a drag: the mouse the shell makes of the first finger
// reaches the scripts of the buttons under it as their mouse messages, each button the one the
// event camera's ray through the touch meets.

#include <fstream>

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
// The number of the first line of `log` after line `after` that matches `pattern`, or -1.
int LineOf(const std::string& log, const std::string& pattern, int after = -1)
{
    const std::regex expression(pattern);
    std::istringstream lines(log);
    int number = 0;
    for (std::string line; std::getline(lines, line); ++number)
        if (number > after && std::regex_search(line, expression))
            return number;
    return -1;
}

class MouseMessages : public sceneruns::SceneRun
{
};
}

TEST_F(MouseMessages, TheFingerPressesReleasesAndClicksTheButtonsUnderIt)
{
    // View points from the top left of the 667 x 375 point landscape screen: a tap on one
    // button, then a press on another that is dragged onto the first and let go there.
    const std::string script = m_Folder + "/mouse.txt";
    {
        std::ofstream out(script);
        out << "10 0 began 205 110\n"
               "12 0 ended 205 110\n"
               "20 0 began 462 110\n"
               "26 0 moved 205 110\n"
               "30 0 ended 205 110\n";
    }
    const std::string home = MakeDocuments("documents");
    const approad::ProgramRun run = Run("level0", 0, home, {"-frames", "45", "-touch-script", script});
    const std::string& log = run.output;

    const std::string tapped = sceneruns::FirstMatch(log, "^TouchColliderLog: touch 0 at \\(41[0-9.]*, 53[0-9.]*\\) is over (Button [0-9]+)");
    const std::string pressed = sceneruns::FirstMatch(log, "^TouchColliderLog: touch 0 at \\(92[0-9.]*, 53[0-9.]*\\) is over (Button [0-9]+)");
    ASSERT_NE("", tapped) << log;
    ASSERT_NE("", pressed) << log;
    ASSERT_NE(tapped, pressed);
    const auto at = [&log](const std::string& button, const char* message, int after = -1) {
        return LineOf(log, "^MouseMessageLog: " + button + " " + message + " \\(frame", after);
    };
    const auto frameOf = [&log](int line) {
        std::istringstream lines(log);
        std::string text;
        for (int i = 0; std::getline(lines, text) && i < line; ++i)
            continue;
        return sceneruns::FirstMatch(text, "\\(frame ([0-9]+)\\)");
    };

    // The tap: the press, then the pointer's arrival over the button in the same frame; the
    // release over it is a click.
    ASSERT_LE(0, at(tapped, "OnMouseDown")) << log;
    EXPECT_LT(at(tapped, "OnMouseDown"), at(tapped, "OnMouseEnter")) << log;
    EXPECT_EQ(frameOf(at(tapped, "OnMouseDown")), frameOf(at(tapped, "OnMouseEnter"))) << log;
    EXPECT_LT(at(tapped, "OnMouseDown"), at(tapped, "OnMouseUpAsButton")) << log;
    EXPECT_LT(at(tapped, "OnMouseUpAsButton"), at(tapped, "OnMouseUp")) << log;
    // The press on the second button: it is pressed, the first one loses the pointer and the
    // second gets it; dragged back onto the first, the second gets the release without a click.
    const int press = at(pressed, "OnMouseDown");
    ASSERT_LT(at(tapped, "OnMouseUp"), press) << log;
    EXPECT_LT(press, at(tapped, "OnMouseExit")) << log;
    EXPECT_LT(at(tapped, "OnMouseExit"), at(pressed, "OnMouseEnter")) << log;
    const int left = at(pressed, "OnMouseExit", press);
    ASSERT_LT(press, left) << log;
    EXPECT_LT(left, at(tapped, "OnMouseEnter", left)) << log;
    EXPECT_LT(left, at(pressed, "OnMouseUp", press)) << log;
    EXPECT_EQ(-1, at(pressed, "OnMouseUpAsButton")) << log;
    EXPECT_EQ(-1, at(tapped, "OnMouseDown", press)) << "a finger let go over a button does not press it\n" << log;
    // Only the objects under the finger hear of it.
    EXPECT_FALSE(sceneruns::HasLine(log, "^MouseMessageLog: (?!" + tapped + " |" + pressed + " )")) << log;
}
