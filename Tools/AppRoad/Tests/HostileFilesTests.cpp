// Damaged files in the documents folder: a movie's record cut in half, a frame's JPEG replaced by
// random bytes, a kept sound's record of zero bytes. The app still starts on its main menu, the
// rest reads back whole, and the app says once which movie, frame or sound it could not read.

#include <random>

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace
{
namespace fs = std::filesystem;

// What a case damages, and what must then be said once.
struct Damage
{
    const char* name;
    // The damaged file, relative to the app's folder; "{frame}" is movie 1's first frame folder.
    const char* file;
    enum Kind
    {
        kCutInHalf,
        kRandomBytes,
        kEmpty,
    } kind;
    // The restart check's line and the app's own message naming what it could not read.
    const char* checkLine;
    const char* appMessage;
    // Movie 1's frames still read whole.
    int movieOnePictures;
};

// The base folder: the sounds run's movie 0 (two frames, the kept sound 0 on the second) and the
// capture run's movie 1 (three shot frames).
const Damage kDamages[] = {
    {"a movie's record cut in half", "Movie1/Movie.data.sav", Damage::kCutInHalf, "RestartCheck: movie 1 could not be read",
     "Movie 1 could not be loaded", -1},
    {"a frame's picture of random bytes", "{frame}/Frame.jpg", Damage::kRandomBytes, "'s picture of movie 1 could not be read",
     "Frame.jpg could not be read", 2},
    {"a kept sound's record of zero bytes", "CustomSounds/CustomSound0.data.sav", Damage::kEmpty, "RestartCheck: sound 0 could not be read",
     "Recorded sound 0 could not be loaded", 3},
};

class HostileFiles : public approad::RoadFolder
{
};

std::string FirstFrameFolder(const std::string& movieFolder)
{
    std::vector<std::string> frames;
    for (const fs::directory_entry& entry : fs::directory_iterator(movieFolder))
        if (entry.is_directory() && entry.path().filename().string().rfind("Frame", 0) == 0)
            frames.push_back(entry.path().string());
    std::sort(frames.begin(), frames.end());
    return frames.empty() ? std::string() : frames.front();
}

void DamageFile(const std::string& path, Damage::Kind kind)
{
    const uintmax_t size = fs::file_size(path);
    if (kind == Damage::kCutInHalf || kind == Damage::kEmpty)
    {
        fs::resize_file(path, kind == Damage::kEmpty ? 0 : size / 2);
        return;
    }
    std::mt19937 random(81);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (uintmax_t i = 0; i < size; ++i)
        out.put((char)(random() & 0xff));
}
}

TEST_F(HostileFiles, TheAppStartsShowsTheRestAndSaysOnceWhatItCouldNotRead)
{
    const std::string base = MakeDocuments("base");
    for (const std::vector<std::string>& road : {SoundsRun(), CaptureRun()})
    {
        const approad::ProgramRun run = approad::RunToEnd(road, HomeEnvironment(base), m_Folder + "/base-" + road[5] + ".log");
        ASSERT_EQ(0, run.status) << run.output;
    }
    const std::string intact = RestartCheck(base, "base-check");
    ASSERT_EQ(0, approad::CountOf(intact, "could not be")) << intact;
    ASSERT_NE(std::string::npos, intact.find("RestartCheck: movies listed: [0,1]")) << intact;
    int frames = 0, records = 0, pictures = 0;
    ASSERT_TRUE(approad::MovieLine(intact, 1, frames, records, pictures)) << intact;
    ASSERT_EQ(3, pictures) << intact;
    ASSERT_NE(std::string::npos, intact.find("RestartCheck: sound 0 ")) << intact;

    int index = 0;
    for (const Damage& damage : kDamages)
    {
        SCOPED_TRACE(damage.name);
        const std::string home = m_Folder + "/damaged-" + std::to_string(index++);
        fs::copy(base, home, fs::copy_options::recursive);
        const std::string app = home + "/" + approad::kAppFolder;
        std::string file = damage.file;
        if (file.rfind("{frame}", 0) == 0)
            file = FirstFrameFolder(app + "/Movie1").substr(app.size() + 1) + file.substr(7);
        ASSERT_TRUE(fs::exists(app + "/" + file)) << file;
        DamageFile(app + "/" + file, damage.kind);

        const std::string check = RestartCheck(home, "check-" + std::to_string(index));
        EXPECT_EQ(1, approad::CountOf(check, damage.checkLine)) << check;
        EXPECT_EQ(1, approad::CountOf(check, damage.appMessage)) << check;
        // Nothing else is refused: movie 0 and its frames read whole whatever was damaged, movie 1's
        // undamaged frames too, and the sound unless it was the damaged one.
        EXPECT_NE(std::string::npos, check.find("RestartCheck: movies listed: [0,1]")) << check;
        EXPECT_EQ(1, approad::CountLinesWith(check, "RestartCheck: ", "could not be read")) << check;
        int f = 0, r = 0, p = 0;
        ASSERT_TRUE(approad::MovieLine(check, 0, f, r, p)) << check;
        EXPECT_EQ(f, p) << check;
        if (damage.movieOnePictures >= 0)
        {
            ASSERT_TRUE(approad::MovieLine(check, 1, f, r, p)) << check;
            EXPECT_EQ(3, r) << check;
            EXPECT_EQ(damage.movieOnePictures, p) << check;
        }
        // Then the app itself, which on this folder also offers and unpacks its demo project.
        const std::string started = AppStart(home, "app-" + std::to_string(index));
        EXPECT_LE(approad::CountOf(started, damage.appMessage), 1) << started;
    }
}
