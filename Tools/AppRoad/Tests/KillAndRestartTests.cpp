// The shell killed (SIGKILL) at each point of the app's road where it writes, then started again
// on the same documents folder: the movie is still listed, every frame whose snapshot completed
// is there and decodes, every record loads (the previous save or the new one, never a torn one),
// an exported movie or PDF is whole or absent, never a partial file under its final name, and
// the unfinished export's own files are gone.
// Each kill point waits on what the run did (a log line, a file appearing), never on the clock.

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace
{
using approad::ShellProcess;

// One condition of a kill point, waited on in order: a log line holding `text`, or a file
// created under the documents folder whose path holds `text` and ends with `suffix`.
struct Step
{
    bool file;
    const char* text;
    const char* suffix;
};

struct KillPoint
{
    const char* name;
    std::vector<std::string> (approad::RoadFolder::*run)() const;
    std::vector<Step> steps;
    // Frames the movie holds at least after the restart (those whose snapshot completed).
    int leastFrames;
    // A folder under the app's documents made before the run, so that its files are watched from
    // the start: a folder the run makes is watched only once its creation is read, and under load
    // a file can be written and renamed inside it before then.
    const char* folder = nullptr;
};

const KillPoint kKillPoints[] = {
    {"after a snapshot is taken", &approad::RoadFolder::CaptureRun, {{false, " shot at frame ", ""}}, 1},
    {"while the project is being saved", &approad::RoadFolder::CaptureRun,
     {{false, " shot at frame ", ""}, {true, "/Movie0/", ".sav.tmp"}}, 1},
    {"while a sound is being kept", &approad::RoadFolder::SoundsRun, {{true, "/CustomSounds/", ".tmp"}}, 0, "CustomSounds"},
    {"during the export", &approad::RoadFolder::ExportRun, {{false, "ExportProbe: progress 0.", ""}, {true, "/Output/", ".part"}}, 0},
    {"during the PDF", &approad::RoadFolder::PdfRun, {{true, "/Output/", ".pdf.part"}, {false, "PdfExportDemo: progress 0.", ""}}, 0},
};

class KillAndRestart : public approad::RoadFolder
{
};

// The run is killed at its point, so it is given frames enough never to end first: the writer
// threads (snapshots, saves, the export and the PDF) follow the machine's speed, not the frames,
// and on a loaded machine a run of the road's own length could end before one had begun.
std::vector<std::string> UntilKilled(std::vector<std::string> arguments)
{
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-frames")
            arguments[i + 1] = "20000";
    return arguments;
}
}

TEST_F(KillAndRestart, EveryKillPointLeavesWholeFilesAndARoadThatStartsAgain)
{
    int index = 0;
    for (const KillPoint& point : kKillPoints)
    {
        SCOPED_TRACE(std::string("killed ") + point.name);
        const std::string home = MakeDocuments("kill-" + std::to_string(index++));
        {
            ShellProcess shell;
            if (point.folder != nullptr)
                std::filesystem::create_directories(home + "/" + approad::kAppFolder + "/" + point.folder);
            ASSERT_TRUE(shell.Watch(home + "/" + approad::kAppFolder));
            ASSERT_TRUE(shell.Start(UntilKilled((this->*point.run)()), HomeEnvironment(home), home + "/killed-run.log"));
            for (const Step& step : point.steps)
            {
                const bool reached = step.file ? shell.WaitForFile([&step](const std::string& path) {
                    return path.find(step.text) != std::string::npos && approad::EndsWith(path, step.suffix);
                })
                                               : shell.WaitForLine(step.text);
                ASSERT_TRUE(reached) << "the run ended before " << (step.file ? "a file " : "a line ") << step.text << step.suffix
                                     << " appeared:\n"
                                     << shell.Output();
            }
            shell.Kill();
        }
        approad::ExpectOnlyWholeFiles(home);

        const std::string restart = RestartCheck(home, "restart-" + std::to_string(index));
        EXPECT_NE(std::string::npos, restart.find("RestartCheck: movies listed: [0")) << restart;
        EXPECT_EQ(0, approad::CountOf(restart, "could not be read")) << restart;
        EXPECT_EQ(0, approad::CountOf(restart, "could not be loaded")) << restart;
        int frames = -1, records = -1, pictures = -1;
        ASSERT_TRUE(approad::MovieLine(restart, 0, frames, records, pictures)) << restart;
        EXPECT_GE(frames, point.leastFrames) << restart;
        EXPECT_EQ(frames, records) << restart;
        EXPECT_EQ(frames, pictures) << restart;
        // The start removed what the killed export left: its temporary movies, the copy not yet
        // renamed, the PDF being written and its picture file.
        for (const std::string& path : approad::FilesUnder(home + "/" + approad::kAppFolder))
        {
            const bool unfinished = path.find("/Output/") != std::string::npos &&
                                    (path.find("_temp") != std::string::npos || approad::EndsWith(path, ".part") ||
                                     approad::EndsWith(path, "/PdfFrame.jpg"));
            EXPECT_FALSE(unfinished) << "the restart kept the unfinished export file " << path;
        }
    }
}
