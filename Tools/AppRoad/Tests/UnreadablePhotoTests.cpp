// A photo from the picker that cannot be read (Content/TouchScripts/photo.txt, played into the
// editors' demo over the movie a capture run shot, `-pick-image` naming the damaged file): the
// child is told so on the picture screen, done then only tells it again, and the movie keeps
// exactly the frames it had, with no grey frame of the placeholder added.

#include <random>
#include <regex>

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace
{
constexpr int kEditDemoScene = 19;

// The message after the pick, and again after done.
constexpr int kMessageFrames[] = {480, 600};

struct Damage
{
    const char* name;
    // The file's size; its bytes are random (0 leaves it empty).
    int bytes;
};
const Damage kDamages[] = {
    {"a zero-byte picture", 0},
    {"a picture of random bytes", 40000},
};

class UnreadablePhoto : public approad::RoadFolder
{
};

// The frame ids of the demo's first line, the movie as read from its files ("frames 0 (...); 1
// (...)"), in order; empty when the line is missing. (The demo's first run also gives the frames
// their durations and the last one a sound, which the ids do not show.)
std::string ReadBackFrames(const std::string& output)
{
    const size_t at = output.find("EditDemo: read back movie 0 ");
    if (at == std::string::npos)
        return "";
    const std::string line = output.substr(at, output.find('\n', at) - at);
    static const std::regex id("(?:frames |; )([0-9]+) \\(");
    std::string ids;
    for (std::sregex_iterator it(line.begin(), line.end(), id), end; it != end; ++it)
        ids += (ids.empty() ? "" : ",") + (*it)[1].str();
    return ids;
}
}

TEST_F(UnreadablePhoto, TheChildIsToldAndNoFrameIsAdded)
{
    const std::string shot = MakeDocuments("shot");
    const approad::ProgramRun capture = approad::RunToEnd(CaptureRun(), HomeEnvironment(shot), m_Folder + "/capture.log");
    ASSERT_EQ(0, capture.status) << capture.output;
    int index = 0;
    for (const Damage& damage : kDamages)
    {
        SCOPED_TRACE(damage.name);
        const std::string name = "photo-" + std::to_string(index++);
        const std::string home = m_Folder + "/" + name;
        std::filesystem::copy(shot, home, std::filesystem::copy_options::recursive);
        const std::string photo = m_Folder + "/" + name + ".jpg";
        {
            std::ofstream out(photo, std::ios::binary);
            std::mt19937 random(118);
            for (int i = 0; i < damage.bytes; ++i)
                out.put((char)(random() & 0xff));
        }
        std::vector<std::string> options{"-frames", "700", "-touch-script", approad::SourceFile("Content/TouchScripts/photo.txt"), "-pick-image", photo};
        for (int frame : kMessageFrames)
        {
            options.push_back("-frame-png-at");
            options.push_back(std::to_string(frame));
            options.push_back(m_Folder + "/" + name + "-" + std::to_string(frame) + ".png");
        }
        std::vector<std::string> environment = HomeEnvironment(home);
        environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
        const approad::ProgramRun edit = approad::RunToEnd(ShellArguments(kEditDemoScene, options), environment, m_Folder + "/" + name + ".log");
        ASSERT_EQ(0, edit.status) << edit.output;
        const std::string before = ReadBackFrames(edit.output);
        ASSERT_EQ("0,1,2", before) << edit.output;
        for (int frame : kMessageFrames)
            EXPECT_EQ("", approad::MatchGolden(m_Folder + "/" + name + "-" + std::to_string(frame) + ".png", "road_photo_unreadable.png"))
                << "the message at frame " << frame;
        EXPECT_EQ(1, approad::CountOf(edit.output, " could not be loaded: ")) << edit.output;

        // What the movie holds now, read from its files by a second run: the same frames.
        const approad::ProgramRun readBack =
            approad::RunToEnd(ShellArguments(kEditDemoScene, {"-frames", "40"}), environment, m_Folder + "/" + name + "-read-back.log");
        ASSERT_EQ(0, readBack.status) << readBack.output;
        EXPECT_EQ(before, ReadBackFrames(readBack.output)) << "no frame is added:\n" << readBack.output;
    }
}
