// level0's display list logger: the script display list the shell reports when its screens are
// first listed, before the first scene wakes, and the one notification of it that follows.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
class DisplayList : public sceneruns::SceneRun
{
};
}

TEST_F(DisplayList, TheScriptListNamesTheScreenBeforeTheSceneWakesAndIsAnnouncedOnce)
{
    const std::string home = MakeDocuments("documents");
    const approad::ProgramRun run = Run("level0", 0, home, {"-frames", "5", "-screen-width", "1000", "-screen-height", "600"});
    const std::string& log = run.output;

    // One screen, the main display the first of the list and a platform screen, not the
    // placeholder the script side starts with; its size is the screen's.
    EXPECT_TRUE(sceneruns::HasLine(log, "^DisplayListLog: awake \\(frame [0-9]+\\): 1 display\\(s\\), 1 with a screen's handle, main is the first, a screen, 1000 x 600$"))
        << log;
    const std::string updated = "^DisplayListLog: updated \\(frame [0-9]+\\): 1 display\\(s\\), 1 with a screen's handle, main is the first, a screen, 1000 x 600$";
    EXPECT_TRUE(sceneruns::HasLine(log, updated)) << log;
    // The list was made once: its one notification.
    std::istringstream lines(log);
    int notifications = 0;
    for (std::string line; std::getline(lines, line);)
        notifications += sceneruns::HasLine(line, "^DisplayListLog: updated ") ? 1 : 0;
    EXPECT_EQ(1, notifications) << log;
}
