#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The build's own scripts: the main job's log filter and the C# benchmark list. CTest gives the
// source and build folders in the environment (scripts/CMakeLists.txt).

namespace
{
namespace fs = std::filesystem;

std::string Env(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr ? value : "";
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `command` with bash and returns what it printed (both streams) and its exit status. Under
// a hang guard: a command still running after ten minutes is ended with its process group
// (status 124, or 137 when SIGTERM did not end it).
std::pair<int, std::string> Bash(const std::string& command)
{
    const std::string line = "timeout -k 10 600 bash -c '" + command + "' 2>&1";
    std::string output;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
        return {-1, output};
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}
}

// The main job runs under pipefail: a log with no line for its filter is said so, and the job goes on.
TEST(MainJob, AFilterThatMatchesNothingSaysSoAndTheJobGoesOn)
{
    ASSERT_FALSE(Env("DERUD_SOURCE_DIR").empty()) << "run this test through ctest";
    const std::string script = Env("DERUD_SOURCE_DIR") + "/scripts/run-main.sh";
    const auto [status, output] =
        Bash("set -euo pipefail; eval \"$(sed -n \"/^show_matching()/,/^}/p\" " + script +
             ")\"; printf \"ScreensDemo one\\nother\\n\" | show_matching \"^ScreensDemo\" \"run: \"; "
             "printf \"nothing\\n\" | show_matching \"^ScreensDemo\" \"run: \"; echo went on");
    EXPECT_EQ(0, status) << output;
    EXPECT_EQ("run: ScreensDemo one\nrun: no line matched ^ScreensDemo\nwent on\n", output);
}

// One owner writes the C# benchmark list, after every folder has declared its benchmarks: each
// declared assembly is listed once, with its host, whatever the order the folders are configured in.
TEST(CSharpBenchmarks, EveryDeclaredAssemblyIsListedOnceByTheListsOwner)
{
    const fs::path source = Env("DERUD_SOURCE_DIR"), build = Env("DERUD_BINARY_DIR");
    ASSERT_FALSE(source.empty() || build.empty()) << "run this test through ctest";
    std::set<std::string> declared;
    const std::regex declaration(R"(derud_csharp_benchmarks\(NAME\s+([A-Za-z0-9_.]+))");
    const fs::path buildFolder = fs::weakly_canonical(build);
    for (auto entry = fs::recursive_directory_iterator(source); entry != fs::recursive_directory_iterator(); ++entry)
    {
        // The build folder (it may lie inside the sources) and hidden folders hold no declarations.
        if (entry->is_directory() && (fs::weakly_canonical(entry->path()) == buildFolder || entry->path().filename().string()[0] == '.'))
        {
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->path().filename() != "CMakeLists.txt")
            continue;
        const std::string text = ReadText(entry->path());
        for (std::sregex_iterator m(text.begin(), text.end(), declaration), end; m != end; ++m)
            declared.insert((*m)[1]);
        EXPECT_EQ(std::string::npos, text.find("derud-csharp-benchmarks.txt"))
            << entry->path() << " writes the benchmark list itself";
    }
    EXPECT_FALSE(declared.empty());
    std::istringstream list(ReadText(build / "derud-csharp-benchmarks.txt"));
    std::multiset<std::string> listed;
    // Each line: the host that runs the assembly, the assembly, then its --assembly list.
    for (std::string line; std::getline(list, line);)
    {
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string host, assembly;
        words >> host >> assembly;
        EXPECT_EQ(0u, host.rfind("script-test-host", 0)) << line;
        listed.insert(fs::path(assembly).stem().string());
    }
    for (const std::string& name : declared)
        EXPECT_EQ(1u, listed.count(name)) << name;
    EXPECT_EQ(declared.size(), listed.size());
}

// The export checker (export-pictures.py) on a movie of three test patterns: it passes the movie
// that shows each frame's picture in order, and names the frame of a movie where one is black or
// two are swapped; a PDF's pictures are read from the PDF's own lines of the log.
TEST(ExportChecker, ItPassesTheFramesPicturesAndNamesABlackOrSwappedFrame)
{
    ASSERT_FALSE(Env("DERUD_SOURCE_DIR").empty()) << "run this test through ctest";
    const fs::path folder = fs::temp_directory_path() / ("export-checker-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "refs");
    const std::string in = "cd " + folder.string() + " && ";
    const char* patterns[] = {"testsrc", "smptehdbars", "mandelbrot"};
    for (int i = 0; i < 3; ++i)
    {
        const auto [status, output] = Bash(in + "ffmpeg -v error -y -f lavfi -i " + patterns[i] +
                                           "=size=320x180:rate=1 -frames:v 1 refs/frame-" + std::to_string(i) + ".png");
        ASSERT_EQ(0, status) << output;
    }
    ASSERT_EQ(0, Bash(in + "ffmpeg -v error -y -f lavfi -i color=black:size=320x180 -frames:v 1 black.png").first);
    std::ofstream log(folder / "export.log");
    for (int i = 0; i < 3; ++i)
        log << "Export: movie 0 frame " << i << " (id " << i << ") at video frame " << i << ": 1 video frames, filter 0.\n";
    log.close();

    struct Case
    {
        const char* name;
        const char* pictures;  // the movie's pictures, in order
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"in order", "refs/frame-0.png refs/frame-1.png refs/frame-2.png", 0, "good.mp4: 3 of 3 frames show their pictures"},
        {"one black", "refs/frame-0.png black.png refs/frame-2.png", 1, "good.mp4: frame 1 is uniform"},
        {"two swapped", "refs/frame-0.png refs/frame-2.png refs/frame-1.png", 1, "good.mp4: frame 1 does not show its picture"},
    };
    const std::string checker = "python3 " + Env("DERUD_SOURCE_DIR") + "/scripts/export-pictures.py";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string copies = "rm -f seq-*.png";
        std::istringstream pictures(c.pictures);
        int count = 0;
        for (std::string picture; pictures >> picture; ++count)
            copies += " && cp " + picture + " seq-" + std::to_string(count) + ".png";
        ASSERT_EQ(0, Bash(in + copies + " && ffmpeg -v error -y -framerate 1 -i seq-%d.png -c:v libx264 -pix_fmt yuv420p good.mp4").first);
        const auto [status, output] = Bash(in + checker + " movie good.mp4 export.log 0 . refs");
        EXPECT_EQ(c.status, status) << output;
        EXPECT_NE(std::string::npos, output.find(c.says)) << output;
    }
    // No export of the movie in the log: the checker cannot judge, and says so.
    const auto [status, output] = Bash(in + checker + " pdf good.mp4 export.log 0 . refs");
    EXPECT_EQ(2, status) << output;
    EXPECT_NE(std::string::npos, output.find("no PDF of movie 0")) << output;
    fs::remove_all(folder);
}
