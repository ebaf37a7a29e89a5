// The scenes of the movie project and its exports, each over a documents folder of its own: a
// movie made, saved and read back untouched; the fixture project exported to a QuickTime movie;
// a movie laid out as a PDF and a movie saved to the album.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
namespace fs = std::filesystem;

class ProjectScenes : public sceneruns::SceneRun
{
};

// Every file of the project (the quick save and movie 0's folder) by its path in `app`, with
// its bytes.
std::map<std::string, std::string> ProjectFiles(const std::string& app)
{
    std::map<std::string, std::string> files;
    for (const std::string& path : approad::FilesUnder(app))
    {
        const std::string relative = path.substr(app.size() + 1);
        if (relative != "Project.quick.sav" && relative.rfind("Movie0/", 0) != 0)
            continue;
        std::ifstream in(path, std::ios::binary);
        files[relative] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Empty when the probe's picture of the PDF screen in `layout` shows its frame number `number`:
// the label says it and its rectangle holds glyphs (pixels far from the rectangle's edge colour,
// the screen behind them); else what is wrong.
std::string ShowsTheFrameNumber(const std::string& log, const std::string& layout, const std::string& number)
{
    const std::regex line("^ExportProbe: the PDF screen in layout " + layout + " shows frame number (\\S*) at (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) of (.*)$");
    std::istringstream lines(log);
    std::smatch match;
    for (std::string entry; std::getline(lines, entry);)
    {
        if (!std::regex_search(entry, match, line))
            continue;
        if (match[1].str() != number)
            return "the frame number says \"" + match[1].str() + "\", not " + number;
        host::Image picture;
        std::string error;
        if (!host::LoadImagePNG(match[6].str(), picture, error))
            return match[6].str() + ": " + error;
        const int left = std::max(0, std::stoi(match[2].str())), top = std::max(0, std::stoi(match[3].str()));
        const int right = std::min(picture.width, std::stoi(match[4].str())), bottom = std::min(picture.height, std::stoi(match[5].str()));
        if (right - left < 4 || bottom - top < 4)
            return "the frame number's rectangle is off the screen";
        const auto at = [&](int x, int y) { return &picture.rgba[((size_t)y * (size_t)picture.width + (size_t)x) * 4]; };
        const uint8_t* edge = at(left, top);
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                const uint8_t* p = at(x, y);
                int far = 0;
                for (int c = 0; c < 3; ++c)
                    far = std::max(far, std::abs(int(p[c]) - int(edge[c])));
                ink += far > 80 ? 1 : 0;
            }
        if (ink < 20)
            return "the frame number's rectangle holds " + std::to_string(ink) + " pixels of text in " + match[6].str();
        return "";
    }
    return "no picture of the PDF screen with its frame number";
}

std::string Probe(const std::string& arguments, const std::string& path)
{
    std::string output;
    EXPECT_TRUE(approad::RunCommand("ffprobe -v error " + arguments + " -of csv=p=0 '" + path + "'", &output)) << path << ": " << output;
    while (!output.empty() && (output.back() == '\n' || output.back() == ','))
        output.pop_back();
    return output;
}
}

// The movie demo (build.json's scene 9): the project's managers launch, a movie of two built-in
// frames and two drawn pictures is made and saved while the saving animation turns; a second run
// over the same folder reads it back and leaves every file of the project as it was.
TEST_F(ProjectScenes, AMovieIsSavedWithItsPicturesAndReadBackUntouched)
{
    const std::string home = MakeDocuments("documents");
    const std::string app = home + "/" + approad::kAppFolder;
    Run("movie-first", 9, home, {"-frames", "100"}, {{30, "movie_demo_saving_30.png"}, {45, "movie_demo_saving_45.png"}});
    int pictures = 0;
    for (const std::string& path : approad::FilesUnder(app + "/Movie0"))
    {
        if (!approad::EndsWith(path, ".jpg"))
            continue;
        ++pictures;
        const std::string size = sceneruns::JpegSize(path);
        EXPECT_TRUE(size == "1280x720, components 3" || size == "356x200, components 3") << path << ": " << size;
    }
    EXPECT_EQ(4, pictures) << "the two drawn frames' pictures and thumbnails";
    const std::map<std::string, std::string> before = ProjectFiles(app);
    ASSERT_TRUE(before.count("Project.quick.sav") == 1 && before.count("Movie0/Movie.data.sav") == 1);

    const approad::ProgramRun second = Run("movie-second", 9, home, {"-frames", "100"});
    EXPECT_NE(std::string::npos, second.output.find("MovieDemo: read back movie 0 \"Garden Race\" by Zoe")) << second.output;
    const std::map<std::string, std::string> after = ProjectFiles(app);
    EXPECT_EQ(before.size(), after.size());
    for (const auto& [path, bytes] : before)
        EXPECT_TRUE(after.count(path) == 1 && after.at(path) == bytes) << "reading the movie back changed " << path;
}

// Runs the export checker (scripts/export-pictures.py) over one output of the export scene: the
// line it prints, and whether every frame showed its picture.
bool ShowsItsPictures(const std::string& kind, const std::string& output, const std::string& log, const std::string& documents,
                      const std::string& references, std::string* said)
{
    return approad::RunCommand("python3 '" + approad::SourceFile("scripts/export-pictures.py") + "' " + kind + " '" + output + "' '" + log +
                                   "' 0 '" + documents + "' '" + references + "'",
                               said);
}

// The movie export (scene 13): the probe makes the fixture project (five camera pictures, the
// second with a text card, an imported photo, two built-in pictures and a credits frame, under
// the "Sepia" filter, a frame sound and looping music) and exports it through the render screen's
// own frame scene and the video encoding plug-in, then lays it out as a PDF in each layout through
// the PDF screen's creator: a QuickTime movie of one h264 track of as many frames as the probe's
// movie lasts and a sound track, whose every frame's run shows that frame's picture, and PDFs
// holding each frame's picture, in order, one per cell, while the PDF screen shows the number of
// the frame it lays out. Without the frame scene laid out as its camera sees it, every frame was
// black.
TEST_F(ProjectScenes, TheExportsShowEachFramesPictureInOrder)
{
    const std::string home = MakeDocuments("documents");
    const approad::ProgramRun run = Run("export", 13, home, {"-frames", "20000"});
    const std::string movie = sceneruns::FirstMatch(run.output, "^ExportProbe: the movie file is (.*)$");
    ASSERT_TRUE(fs::is_regular_file(movie)) << run.output;
    ASSERT_EQ(0u, movie.rfind(home + "/", 0)) << "the movie is not in the run's documents: " << movie;
    const std::string videoFrames = sceneruns::FirstMatch(run.output, "^ExportProbe: the fixture movie has [0-9]+ frames, ([0-9]+) video frames");
    ASSERT_NE("", videoFrames) << run.output;
    EXPECT_NE(std::string::npos, Probe("-show_entries format=format_name", movie).find("mov")) << movie;
    EXPECT_EQ("h264," + videoFrames, Probe("-select_streams v -count_frames -show_entries stream=codec_name,nb_read_frames", movie));
    EXPECT_NE("", Probe("-select_streams a -show_entries stream=codec_name", movie)) << "no sound track in " << movie;

    const std::string references = sceneruns::FirstMatch(run.output, "^ExportProbe: the references are in (.*)$");
    ASSERT_NE("", references) << run.output;
    const std::string log = m_Folder + "/export.log";
    std::ofstream(log) << run.output;
    const std::string documents = home + "/" + approad::kAppFolder;
    std::string said;
    EXPECT_TRUE(ShowsItsPictures("movie", movie, log, documents, references, &said)) << said;
    EXPECT_TRUE(sceneruns::HasLine(said, "^Movie_0\\.mp4: 9 of 9 frames show their pictures$")) << said;
    for (const char* layout : {"ONE_BY_ONE", "ONE_BY_TWO", "TWO_BY_TWO", "TWO_BY_THREE"})
    {
        const std::string pdf = sceneruns::FirstMatch(run.output, std::string("^ExportProbe: the PDF in layout ") + layout + " is (.*)$");
        ASSERT_TRUE(fs::is_regular_file(pdf)) << layout << "\n" << run.output;
        EXPECT_TRUE(ShowsItsPictures("pdf", pdf, log, documents, references, &said)) << layout << ": " << said;
        // The movie's export removed its credits frame at its end, as every render does (the render
        // screens make the credits frames anew): the PDFs hold the eight other frames.
        EXPECT_TRUE(sceneruns::HasLine(said, std::string("^Movie_") + layout + "\\.pdf: 8 of 8 pictures$")) << said;
        // While it lays the frames out, the screen counts them: the last one laid out is the 8th.
        EXPECT_EQ("", ShowsTheFrameNumber(run.output, layout, "8")) << layout;
    }
}

// The PDF export (scene 11): a movie of five flat-colour frames laid out two by two by the PDF
// creator and copied into the documents folder as MovieExport.pdf, whose first page (at 36 dpi)
// matches its reference; then an H.264 movie made here, standing for the movie's export, is saved
// to the album, the Videos folder the run's user-dirs.dirs names.
TEST_F(ProjectScenes, ThePdfIsWholeWithItsLayoutAndTheMovieReachesTheAlbum)
{
    const std::string home = MakeDocuments("documents");
    const std::string app = home + "/" + approad::kAppFolder;
    const std::string album = m_Folder + "/album";
    fs::create_directories(album);
    std::ofstream(home + "/user-dirs.dirs") << "XDG_VIDEOS_DIR=\"" << album << "\"\n";
    std::string output;
    ASSERT_TRUE(approad::RunCommand("ffmpeg -v error -f lavfi -i testsrc=size=320x180:rate=12 -t 1 -c:v libx264 -pix_fmt yuv420p '" + app +
                                        "/AlbumInput.mov'",
                                    &output))
        << output;
    const approad::ProgramRun run = Run("pdf", 11, home, {"-frames", "150"});
    const std::string pdf = app + "/MovieExport.pdf";
    ASSERT_TRUE(approad::RunCommand("qpdf --check '" + pdf + "'", &output)) << output << run.output;
    ASSERT_TRUE(approad::RunCommand("pdfinfo '" + pdf + "'", &output)) << output;
    // Five frames, four to a page.
    EXPECT_TRUE(sceneruns::HasLine(output, "^Pages: +2$")) << output;
    ASSERT_TRUE(approad::RunCommand("pdftoppm -r 36 -f 1 -l 1 -png '" + pdf + "' '" + m_Folder + "/page'", &output)) << output;
    // The page's pictures are JPEGs the rasteriser scales down: the main job allowed them 12 a channel.
    EXPECT_EQ("", approad::MatchGolden(m_Folder + "/page-1.png", "pdf_export_page_1.png", 12));

    const std::vector<std::string> saved = approad::FilesUnder(album);
    ASSERT_EQ(1u, saved.size()) << run.output;
    EXPECT_EQ("h264,320,180", Probe("-select_streams v:0 -show_entries stream=codec_name,width,height", saved[0]));
}
