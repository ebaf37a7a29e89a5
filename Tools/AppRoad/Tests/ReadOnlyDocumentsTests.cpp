// The documents folder taken read-only under the app (a read-only bind mount in a mount namespace
// of the run's own, which holds for root too): a new movie begun there cannot be stored. The child
// is told, the popup's OK closes it where they are, and the next failed save (a picture frame's
// done) is told again (Content/TouchScripts/readonly.txt). Skipped where no mount namespace can be
// made.

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace
{
class ReadOnlyDocuments : public approad::RoadFolder
{
};

// `arguments` run with the folder `readOnly` mounted read-only over itself.
std::vector<std::string> UnderReadOnly(const std::string& readOnly, const std::vector<std::string>& arguments)
{
    std::vector<std::string> wrapped{"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                                     "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"", readOnly};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return wrapped;
}

constexpr int kPopupFrame = 440;
constexpr int kClosedFrame = 690;
constexpr int kToldAgainFrame = 1000;
}

TEST_F(ReadOnlyDocuments, EveryFailedSaveIsToldWhereTheChildIs)
{
    const std::string probe = m_Folder + "/probe";
    std::filesystem::create_directories(probe);
    std::string output;
    if (!approad::RunCommand("timeout 10 unshare -m sh -c 'mount --bind \"" + probe + "\" \"" + probe + "\" && mount -o remount,bind,ro \"" + probe +
                                 "\" && ! touch \"" + probe + "/x\" 2> /dev/null'",
                             &output))
        GTEST_SKIP() << "no read-only bind mount in a mount namespace here: " << output;

    // The app once over the folder: the demo unpacked, the catalogue and collection stored.
    const std::string home = MakeDocuments("home");
    const approad::ProgramRun first =
        approad::RunToEnd(ShellArguments(approad::kAppScene, {"-frames", "400"}), HomeEnvironment(home), m_Folder + "/first.log");
    ASSERT_EQ(0, first.status) << first.output;
    const std::vector<std::string> before = approad::FilesUnder(home + "/" + approad::kAppFolder);

    const std::string popup = m_Folder + "/popup.png", closed = m_Folder + "/closed.png", again = m_Folder + "/again.png";
    const approad::ProgramRun run = approad::RunToEnd(
        UnderReadOnly(home + "/" + approad::kAppFolder,
                      ShellArguments(approad::kAppScene, {"-frames", "1010", "-touch-script", approad::SourceFile("Content/TouchScripts/readonly.txt"),
                                                          "-frame-png-at", std::to_string(kPopupFrame), popup, "-frame-png-at",
                                                          std::to_string(kClosedFrame), closed, "-frame-png-at", std::to_string(kToldAgainFrame), again})),
        HomeEnvironment(home), m_Folder + "/read-only.log");
    ASSERT_EQ(0, run.status) << run.output;
    ASSERT_NE(std::string::npos, run.output.find("could not be written")) << "the folder took the writes:\n" << run.output;
    // Told at the poster's done, one popup for its failed saves; its OK leaves the child on the
    // new-frame screen, never taken home; told again at the picture's done.
    EXPECT_EQ(2, approad::CountOf(run.output, "ScreenManager: instantiated PopupScreen")) << run.output;
    EXPECT_EQ(1, approad::CountOf(run.output, "ScreenManager: instantiated MainMenu\n")) << run.output;
    EXPECT_EQ(1, approad::CountOf(run.output, "ScreenManager: instantiated SelectImageMenu\n")) << run.output;
    EXPECT_EQ("", approad::MatchGolden(popup, "road_read_only_told.png"));
    EXPECT_EQ("", approad::MatchGolden(closed, "road_read_only_closed.png"));
    EXPECT_EQ("", approad::MatchGolden(again, "road_read_only_told_again.png"));
    // Nothing of what was stored went.
    EXPECT_EQ(before, approad::FilesUnder(home + "/" + approad::kAppFolder));
}
