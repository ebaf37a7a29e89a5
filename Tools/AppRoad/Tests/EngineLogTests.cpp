// The app's first scene copies the engine's log into a file of the persistent folder: a run of
// the app leaves the file with its opening line, the messages the run logged (the main menu's
// arrival among them) and, the run having ended by itself, its closing line.

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

#include <fstream>
#include <sstream>

namespace
{
class EngineLog : public approad::RoadFolder
{
};
}

TEST_F(EngineLog, ARunOfTheAppWritesTheEngineLogFile)
{
    const std::string home = MakeDocuments("log");
    AppStart(home, "log");
    const std::string path = home + "/" + approad::kAppFolder + "/EngineLog.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path << " was not written";
    std::stringstream text;
    text << file.rdbuf();
    const std::string log = text.str();
    EXPECT_EQ(0u, log.find("=== engine log opened ")) << log;
    // Each message a line of its log type and text, its stack trace after it.
    bool menuLine = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        menuLine = menuLine || (line.rfind("[Log] ", 0) == 0 && line.find(" - ScreenManager: instantiated MainMenu") != std::string::npos);
    EXPECT_TRUE(menuLine) << log;
    EXPECT_NE(std::string::npos, log.find("=== engine log closed ")) << log;
}
