/*
 * Checks user folders, album saves, file writes, picture assets and the library's pickers, using
 * real files in temporary folders where files are involved. Picker and permission tests queue
 * their requests, then run the main loop once to deliver the answers, which shows that callbacks
 * come later and not inside the call. Several tests change process-wide state, such as the
 * environment, the library in use or the headless pick, so they must not run side by side within
 * one process.
 */
#include "Host/PhotoLibrary/PhotoLibrary.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "Host/PhotoLibrary/AlbumSave.h"
#include "Host/PhotoLibrary/FileWrites.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/RunLoop/Tests/BoundedWait.h"

namespace
{
namespace fs = std::filesystem;

// A folder of the test's own, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/derud-photos-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~TempFolder()
    {
        // With an error code remove_all reports a failure there instead of throwing a filesystem
        // error, which must not leave a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is flushed and closed at the end of the statement, so the bytes are in the
// file when the next statement runs.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The names in `folder`, sorted.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(UserFolders, TheUserDirsFileNamesThemElseHomeHoldsThem)
{
    struct Case
    {
        const char* text;
        const char* videos;
        const char* pictures;
    };
    // In order: no text gives the defaults under home; a comment is skipped, $HOME is expanded and
    // an absolute path is kept; a folder left out falls back alone; a relative path and an
    // unclosed quote are ignored; so are an indented line and a longer key that merely starts with
    // the right name.
    const Case cases[] = {
        {"", "/home/ana/Videos", "/home/ana/Pictures"},
        {"# comment\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\nXDG_PICTURES_DIR=\"/data/Bilder\"\n", "/home/ana/Filme", "/data/Bilder"},
        {"XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", "/home/ana/Videos", "/home/ana/Fotos"},
        {"XDG_VIDEOS_DIR=\"relative/path\"\nXDG_PICTURES_DIR=\"$HOME/x\n", "/home/ana/Videos", "/home/ana/Pictures"},
        {"  XDG_VIDEOS_DIR=\"/indented\"\nXDG_VIDEOS_DIR_X=\"/other\"\n", "/home/ana/Videos", "/home/ana/Pictures"},
    };
    for (const Case& c : cases)
    {
        const host::UserFolders folders = host::ParseUserFolders(c.text, "/home/ana");
        EXPECT_EQ(c.videos, folders.videos) << c.text;
        EXPECT_EQ(c.pictures, folders.pictures) << c.text;
    }
}

TEST(UserFolders, TheMachineReadsTheConfigFolder)
{
    TempFolder home;
    ASSERT_EQ(0, ::mkdir((home.path + "/config").c_str(), 0700));
    WriteAll(home.path + "/config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Clips\"\n");
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied now, since the setenv calls below may invalidate the pointer getenv returned.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    ::setenv("HOME", home.path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path + "/config").c_str(), 1);
    const host::UserFolders folders = host::MachineUserFolders();
    ::setenv("HOME", oldHome.c_str(), 1);
    // Here oldConfig serves only as a flag. A variable that was not set is removed again, because
    // set but empty is a different state.
    oldConfig ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(home.path + "/Clips", folders.videos);
    // The file names no pictures folder, so the default under home applies even though the videos
    // folder was configured.
    EXPECT_EQ(home.path + "/Pictures", folders.pictures);
}

TEST(AlbumSave, FreeNamesCountFromTwoBeforeTheExtension)
{
    // Number 1 keeps the name as it is. Later numbers go before the last dot only, so "a.b.mp4"
    // becomes "a.b (2).mp4", and a leading dot does not start an extension, so ".hidden" gets its
    // number at the end.
    const std::pair<std::pair<const char*, int>, const char*> cases[] = {
        {{"Movie 3.mov", 1}, "Movie 3.mov"},   {{"Movie 3.mov", 2}, "Movie 3 (2).mov"},
        {{"Movie 3.mov", 12}, "Movie 3 (12).mov"}, {{"noext", 3}, "noext (3)"},
        {{".hidden", 2}, ".hidden (2)"},        {{"a.b.mp4", 2}, "a.b (2).mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, host::AlbumFileName(c.first.first, c.first.second)) << c.first.first;
}

TEST(AlbumSave, CopiesUnderUniqueNamesAndLeavesNoPart)
{
    TempFolder root;
    const std::string source = root.path + "/Movie 3.mov";
    // 3 MiB and 3 bytes: large enough to need several chunks of 1 MiB, with a short tail that a
    // faulty copy would lose.
    WriteAll(source, std::string(3 << 20, 'm') + "end");
    const std::string album = root.path + "/Videos/Derud";
    std::string error;
    EXPECT_EQ(album + "/Movie 3.mov", host::CopyIntoAlbum(source, album, error)) << error;
    EXPECT_EQ(album + "/Movie 3 (2).mov", host::CopyIntoAlbum(source, album, error)) << error;
    // A part counts as a name in use although no finished file has it, so the next save passes
    // over number 3 and takes 4.
    WriteAll(album + "/Movie 3 (3).mov.part", "another save in flight");
    EXPECT_EQ(album + "/Movie 3 (4).mov", host::CopyIntoAlbum(source, album, error)) << error;
    // Removed so that the set below holds just what the saves themselves made.
    fs::remove(album + "/Movie 3 (3).mov.part");
    EXPECT_EQ((std::set<std::string>{"Movie 3.mov", "Movie 3 (2).mov", "Movie 3 (4).mov"}), Names(album));
    EXPECT_EQ(ReadAll(source), ReadAll(album + "/Movie 3 (4).mov"));
    EXPECT_TRUE(fs::exists(source)) << "the source stays";
}

TEST(AlbumSave, SavesRunningAtOnceTakeDifferentNames)
{
    TempFolder root;
    const std::string source = root.path + "/clip.mov";
    WriteAll(source, std::string(1 << 20, 'c'));
    const std::string album = root.path + "/album";
    constexpr int kSaves = 8;
    std::vector<std::string> saved(kSaves);
    std::vector<std::thread> threads;
    // Each thread writes its own element of a vector that is not resized meanwhile, so no lock is
    // needed.
    for (int i = 0; i < kSaves; ++i)
        threads.emplace_back([&, i] {
            std::string error;
            saved[size_t(i)] = host::CopyIntoAlbum(source, album, error);
        });
    for (std::thread& t : threads)
        t.join();
    // Eight different names show that no two saves were given the same one. Eight entries in the
    // folder show that none replaced another and no part was left behind.
    EXPECT_EQ(size_t(kSaves), std::set<std::string>(saved.begin(), saved.end()).size());
    EXPECT_EQ(size_t(kSaves), Names(album).size());
    for (const std::string& path : saved)
        EXPECT_EQ(size_t(1 << 20), fs::file_size(path)) << path;
}

TEST(AlbumSave, WhatIsNoRegularFileIsRefusedWithoutAPart)
{
    TempFolder root;
    const std::string fifo = root.path + "/pipe.mov";
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang. That the
    // test finishes at all is part of what it checks.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string album = root.path + "/album";
    // A missing file, a device that never ends and a folder.
    const char* sources[] = {"/nonexistent/derud.mov", "/dev/zero", "/tmp"};
    std::string error;
    EXPECT_EQ("", host::CopyIntoAlbum(fifo, album, error));
    EXPECT_NE("", error);
    for (const char* source : sources)
    {
        // Cleared each time, so a message left by the previous source cannot pass for this one's.
        error.clear();
        EXPECT_EQ("", host::CopyIntoAlbum(source, album, error)) << source;
        EXPECT_NE("", error) << source;
    }
    // The album folder may be missing or empty; either way nothing was written into it.
    EXPECT_FALSE(fs::exists(album) && !fs::is_empty(album));
}

TEST(AlbumSave, AnAsyncSaveAnswersOnAWorker)
{
    TempFolder root;
    host::TestPhotoLibrary library;
    // The save finds its videos folder through the library in use, which is why the test library
    // is installed before it starts.
    library.folders.videos = root.path + "/Videos";
    host::SetPhotoLibrary(&library);
    const std::string source = root.path + "/take.mov";
    WriteAll(source, "frames");
    // Set last by the worker and read first by the test. The atomic store and load order the plain
    // strings written before it, so they can be read without a lock once it is true.
    std::atomic<bool> done{false};
    std::string saved, error;
    std::thread::id worker;
    host::SaveVideoToAlbum(source, "Derud", [&](const std::string& path, const std::string& why) {
        saved = path;
        error = why;
        worker = std::this_thread::get_id();
        done = true;
    });
    ASSERT_TRUE(hosttest::WaitUntil([&] { return done.load(); })) << "the save never answered";
    // The library is a local that SetPhotoLibrary does not own, so the pointer is cleared before
    // the object goes out of scope.
    host::SetPhotoLibrary(nullptr);
    EXPECT_EQ(root.path + "/Videos/Derud/take.mov", saved);
    EXPECT_EQ("", error);
    EXPECT_NE(std::this_thread::get_id(), worker);
    EXPECT_EQ("frames", ReadAll(saved));
}

// Movies made by the ffmpeg command line: what the album takes and what it does not.
TEST(AlbumSave, OnlyQuickTimeOrMpeg4WithH264IsCompatible)
{
    TempFolder root;
    struct Case
    {
        const char* name;
        const char* codec;
        bool compatible;
    };
    // Container and codec both have to fit: the third case has the right container with another
    // codec, the fourth the right codec in a Matroska file.
    const Case cases[] = {{"h264.mov", "libx264", true}, {"h264.mp4", "libx264", true},
                          {"mpeg4.mov", "mpeg4", false}, {"h264.mkv", "libx264", false}};
    for (const Case& c : cases)
    {
        const std::string path = root.path + "/" + c.name;
        // Under a hang guard: ffmpeg still running after ten minutes is ended with its group.
        const std::string command = std::string("timeout -k 10 600 ffmpeg -loglevel error -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 3 -c:v ") +
                                    c.codec + " '" + path + "' </dev/null";
        // Needs the timeout and ffmpeg commands with the libx264 encoder; without them the test
        // stops here, before any movie is judged.
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        EXPECT_EQ(c.compatible, host::IsVideoCompatibleWithSavedPhotosAlbum(path)) << c.name;
    }
    // A matching extension is not enough, since the content has to be a movie too.
    WriteAll(root.path + "/text.mov", "not a movie");
    EXPECT_FALSE(host::IsVideoCompatibleWithSavedPhotosAlbum(root.path + "/text.mov"));
    const std::string fifo = root.path + "/fifo.mov";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    EXPECT_FALSE(host::IsVideoCompatibleWithSavedPhotosAlbum(fifo)) << "refused without blocking";
    EXPECT_FALSE(host::IsVideoCompatibleWithSavedPhotosAlbum(root.path + "/missing.mov"));
}

TEST(FileWrites, APartIsRenamedWholeOrRemoved)
{
    TempFolder root;
    const std::string target = root.path + "/MovieExport.pdf";
    WriteAll(target, "old");
    std::string error;
    // A fill that fails after writing: the old file stays, no part is left.
    EXPECT_NE(0, host::WriteThroughPart(target, host::PartRename::kReplace, [](int out, std::string& why) {
        // Real bytes reach the part before the failure, so the checks below would notice if they
        // got through to the target.
        EXPECT_EQ(3, ::write(out, "new", 3));
        why = "read error";
        return false;
    }, error));
    // The text is the callback's own; WriteThroughPart adds only the EIO code.
    EXPECT_EQ("read error", error);
    EXPECT_EQ("old", ReadAll(target));
    EXPECT_EQ(std::set<std::string>{"MovieExport.pdf"}, Names(root.path));
    auto writeNew = [](int out, std::string&) { return ::write(out, "new", 3) == 3; };
    // The part is created and filled here and only the rename is refused, so the old file keeps
    // its content.
    EXPECT_EQ(EEXIST, host::WriteThroughPart(target, host::PartRename::kNoReplace, writeNew, error));
    EXPECT_EQ("old", ReadAll(target));
    // Passing also shows that the refused write removed its part: the exclusive create would fail
    // with EEXIST if one were left.
    EXPECT_EQ(0, host::WriteThroughPart(target, host::PartRename::kReplace, writeNew, error)) << error;
    EXPECT_EQ("new", ReadAll(target));
    EXPECT_EQ(std::set<std::string>{"MovieExport.pdf"}, Names(root.path));
    // The part would lie in the missing folder, so creating it already fails and the callback does
    // not run.
    EXPECT_EQ(ENOENT, host::WriteThroughPart(root.path + "/missing/x", host::PartRename::kReplace, writeNew, error));
}

TEST(PhotoAssets, OnlyRegularFilesUpTo64MiBAreOpened)
{
    TempFolder root;
    const std::string fifo = root.path + "/pick.jpg";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string big = root.path + "/big.jpg";
    const std::string limit = root.path + "/limit.jpg";
    // The two sides of the limit: 67108865 bytes must be refused and 67108864 accepted.
    for (const auto& [path, size] : {std::pair{big, host::kMaxPickedImageBytes + 1}, std::pair{limit, host::kMaxPickedImageBytes}})
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // Sets the size without writing any data, so where sparse files are supported the two take
        // almost no disk space.
        ASSERT_EQ(0, ::ftruncate(fd, off_t(size)));
        ::close(fd);
    }
    // One path for each way to be refused: a FIFO, a file one byte too large, a device, a folder
    // and a missing file.
    const std::string refused[] = {fifo, big, "/dev/null", root.path, root.path + "/missing.jpg"};
    for (const std::string& path : refused)
    {
        std::string error;
        EXPECT_EQ(nullptr, host::OpenFilePhotoAsset(path, error)) << path;
        EXPECT_NE("", error) << path;
    }
    std::string error;
    std::unique_ptr<host::PhotoAsset> asset = host::OpenFilePhotoAsset(limit, error);
    ASSERT_NE(nullptr, asset) << error;
    EXPECT_EQ(host::kMaxPickedImageBytes, asset->Size());
    uint8_t byte = 1;
    // An offset equal to the size is the end of the file, not an error, so the count is 0 and not
    // -1.
    EXPECT_EQ(0, asset->GetBytes(&byte, host::kMaxPickedImageBytes, 1, error)) << "the end reads 0";
}

TEST(PhotoLibrary, TheTestBackendPlaysPermissionAndPicks)
{
    host::RunLoop::Main().Reset();
    host::TestPhotoLibrary library;
    library.status = 0;
    library.requestAnswer = false;
    // Starts as the opposite of the expected answer, so the later check proves that the callback
    // ran.
    bool answered = true;
    library.RequestAuthorization([&](bool granted) { answered = granted; });
    // The status has already changed although the callback is still waiting in the queue.
    EXPECT_EQ(2, library.AuthorizationStatus());
    library.pick = "/pictures/a.jpg";
    std::vector<std::string> picks;
    library.PresentImagePicker([&](const std::string& path) { picks.push_back(path); });
    EXPECT_TRUE(picks.empty()) << "answers come later, from the main queue";
    // One pass delivers both queued answers, the permission and the pick.
    host::RunLoop::Main().RunOnce();
    EXPECT_FALSE(answered);
    EXPECT_EQ(std::vector<std::string>{"/pictures/a.jpg"}, picks);
    EXPECT_EQ(1, library.presented);
}

TEST(PhotoLibrary, TheMachinePickerAnswersTheHeadlessChoice)
{
    host::RunLoop::Main().Reset();
    std::vector<std::string> picks;
    auto record = [&](const std::string& path) { picks.push_back(path); };
    // The three requests are queued before the loop runs, yet each answers with the choice set
    // when it was made. Nothing in these tests sets a parent window, so the empty choice ends as a
    // cancel too.
    host::SetHeadlessImagePick("/p/one.png");
    host::GetPhotoLibrary().PresentImagePicker(record);
    host::SetHeadlessImagePick("cancel");
    host::GetPhotoLibrary().PresentImagePicker(record);
    // Also puts back the default, so no pick stays set for tests that run later.
    host::SetHeadlessImagePick("");
    host::GetPhotoLibrary().PresentImagePicker(record);
    host::RunLoop::Main().RunOnce();
    EXPECT_EQ((std::vector<std::string>{"/p/one.png", "", ""}), picks);
}

// Root reads every folder, so only a missing one shows the refusal here.
TEST(PhotoLibrary, TheMachineGrantsAReadablePicturesFolder)
{
    TempFolder root;
    // Overrides only the folders, so the machine's own status and request code runs against the
    // test's folder.
    struct MachineRules : host::PhotoLibrary
    {
        host::UserFolders Folders() override { return folders; }
        host::UserFolders folders;
    } library;
    library.folders.pictures = root.path;
    EXPECT_EQ(3, library.AuthorizationStatus());
    library.folders.pictures = root.path + "/missing";
    EXPECT_EQ(2, library.AuthorizationStatus());
    // Starts true, so a false at the end can only come from the callback.
    bool granted = true;
    host::RunLoop::Main().Reset();
    library.RequestAuthorization([&](bool answer) { granted = answer; });
    host::RunLoop::Main().RunOnce();
    EXPECT_FALSE(granted);
}

TEST(PhotoLibrary, SystemVersionsCompareNumerically)
{
    EXPECT_LT(host::CompareSystemVersions("7.1", "8.0"), 0);
    // Compared as text, "10.0" would sort before "8.0"; this pair fails if the parts are not read
    // as numbers.
    EXPECT_GT(host::CompareSystemVersions("10.0", "8.0"), 0);
    // A part missing on one side counts as 0.
    EXPECT_EQ(0, host::CompareSystemVersions("8", "8.0"));
    EXPECT_GT(host::CompareSystemVersions("9.1", "8.0"), 0);
}
}
