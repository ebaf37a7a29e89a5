/*
 * Drives the image import from request to answer with a test photo library in place of the host's,
 * so no picker waits for a person. Pick names the picture, makes the request, turns the main run
 * loop once so that the pick arrives, and returns the messages delivered. The tests compare those
 * answers, the log and the file left at TempFile. The run loop, the photo library and that file
 * are shared by the whole process, so the fixture puts them in a known state around each test.
 */
#include "Plugins/NativeInteraction/ImageImportController.h"

#include <sys/stat.h>

#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Host/RunLoop/RunLoop.h"
#include "Plugins/NativeInteraction/InteractionBridge.h"
#include "Plugins/NativeInteraction/Tests/InteractionTestSupport.h"

namespace
{
using interactiontest::Answer;
using interactiontest::ReadAll;
using interactiontest::WriteAll;
typedef std::vector<Answer> Answers;
typedef std::vector<std::string> Lines;
namespace fs = std::filesystem;

class ImageImportTest : public interactiontest::InteractionTest
{
protected:
    ImageImportTest()
    {
        host::RunLoop::Main().Reset();
        m_Library.folders.pictures = m_Folder.path;
        host::SetPhotoLibrary(&m_Library);
        std::error_code ignored;
        // The path is fixed, so a picture copied by an earlier test would still be there and break
        // the checks that a refused request leaves no file.
        fs::remove(TempFile(), ignored);
    }
    ~ImageImportTest() override
    {
        // The host holds the address of m_Library, a member that is destroyed after this body, so
        // the pointer is taken back first.
        host::SetPhotoLibrary(nullptr);
        host::RunLoop::Main().Reset();
    }

    static std::string TempFile() { return ImageImportController::TemporaryFolder() + "/TempFile.jpg"; }

    // One request, its picker answered from the main queue.
    Answers Pick(const std::string& path)
    {
        // An empty path stands for a cancelled picker.
        m_Library.pick = path;
        ShowImageImportMenu();
        // One turn is enough when access is already decided; an undecided one needs a turn for the
        // permission and another for the pick.
        host::RunLoop::Main().RunOnce();
        return Delivered();
    }

    std::string Picture(const std::string& name, size_t bytes)
    {
        std::string content(bytes, '\0');
        // The pattern depends on the size, so pictures of different sizes can differ from the
        // first byte: 3000 bytes start with 184 (3000 mod 256), (1 << 20) + 5 bytes start with 5.
        // A mixed-up or truncated copy then shows in the comparison.
        for (size_t i = 0; i < bytes; ++i)
            content[i] = char(i * 7 + bytes);
        WriteAll(m_Folder.path + "/" + name, content);
        return m_Folder.path + "/" + name;
    }

    host::TestPhotoLibrary m_Library;
};

TEST_F(ImageImportTest, APickedPictureIsCopiedUnchangedInOneMiBReads)
{
    // Exactly 1,048,576 bytes, one full chunk: the copy learns of the end only from a further read
    // that returns 0.
    const std::string picture = Picture("one.jpg", 1 << 20);
    EXPECT_EQ((Answers{{"ImagePickerCompleted", TempFile()}}), Pick(picture));
    EXPECT_EQ(ReadAll(picture), ReadAll(TempFile()));
    EXPECT_EQ(2, *m_Library.reads) << "one chunk, then a read of 0";
    EXPECT_EQ((Lines{"PresentImageImportMenu()", "ShowImageImportMenu()", "Setting modalPresentationStyle", "Setting sourceType",
                     "Setting delegate", "Calling presentViewController", "Image Picker delegate", "Success",
                     "Rep: " + picture, "Writing to " + TempFile(), "Selected image URL: " + TempFile(), "finishAndUpdate"}),
              Logged());
    struct stat info;
    ASSERT_EQ(0, ::stat(ImageImportController::TemporaryFolder().c_str(), &info));
    // The folder is open to its owner alone; the mask drops the file-type bits that st_mode also
    // carries.
    EXPECT_EQ(0700u, info.st_mode & 0777u);
    EXPECT_TRUE(HasPhotoLibaryPermission());
    EXPECT_FALSE(ImageImportController::GetInstance().IsPickerShown());
    EXPECT_EQ(1, m_Library.dismissed);
}

TEST_F(ImageImportTest, PickingTwiceKeepsTheSecondUnderTheSamePath)
{
    const std::string first = Picture("a.png", 3000), second = Picture("b.jpg", (1 << 20) + 5);
    // The declarators are evaluated left to right, so the first picture is picked and answered
    // before the second request is made.
    const Answers one = Pick(first), two = Pick(second);
    EXPECT_EQ(one, two);
    EXPECT_EQ(ReadAll(second), ReadAll(TempFile()));
    // The counter runs on over both picks: 3000 bytes take one read and the closing 0; (1 << 20) +
    // 5 bytes take a full chunk, 5 bytes and the closing 0.
    EXPECT_EQ(2 + 3, *m_Library.reads);
}

TEST_F(ImageImportTest, AnEmptyPictureGivesAnEmptyFileAndItsPath)
{
    const std::string empty = Picture("empty.jpg", 0);
    // The answer carries the path, since the empty text would mean a cancelled or failed pick; the
    // zero size is only logged.
    EXPECT_EQ((Answers{{"ImagePickerCompleted", TempFile()}}), Pick(empty));
    EXPECT_EQ(0u, fs::file_size(TempFile()));
    EXPECT_EQ(1, m_Log.Count("File size is 0!"));
}

TEST_F(ImageImportTest, CancellingAnswersTheEmptyTextOnce)
{
    EXPECT_EQ((Answers{{"ImagePickerCompleted", ""}}), Pick(""));
    EXPECT_EQ(1, m_Log.Count("Image Picker cancel delegate"));
    EXPECT_FALSE(ImageImportController::GetInstance().IsPickerShown());
    // Another turn of the loop would bring out a second answer if one had been queued.
    host::RunLoop::Main().RunOnce();
    EXPECT_TRUE(Delivered().empty());
}

// A read error part way: nothing partial is left, and the answer is the empty text.
TEST_F(ImageImportTest, AReadErrorMidCopyLeavesNoFileAndAnswersEmpty)
{
    // Three full chunks and one byte need four reads of data, so a failure set at 1 comes well
    // before the end.
    const std::string picture = Picture("big.jpg", (3 << 20) + 1);
    m_Library.failReadAt = 1;
    EXPECT_EQ((Answers{{"ImagePickerCompleted", ""}}), Pick(picture));
    EXPECT_FALSE(fs::exists(TempFile()));
    EXPECT_FALSE(fs::exists(TempFile() + ".part"));
    EXPECT_EQ(1, m_Log.Count("Selected image URL: (null)"));
}

TEST_F(ImageImportTest, WhatIsNoPictureFileIsRefusedWithTheEmptyText)
{
    const std::string fifo = m_Folder.path + "/pipe.jpg";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string big = m_Folder.path + "/huge.jpg";
    WriteAll(big, "");
    // Grown without writing its content, to one byte above the limit.
    fs::resize_file(big, host::kMaxPickedImageBytes + 1);
    // Each of these would upset a plain copy in its own way: opening a fifo for reading blocks
    // while it has no writer, /dev/zero never ends, the large file exceeds the limit, a folder has
    // no bytes to read, and the last path does not exist.
    const std::string refused[] = {fifo, big, "/dev/zero", m_Folder.path, m_Folder.path + "/missing.jpg"};
    for (const std::string& path : refused)
    {
        EXPECT_EQ((Answers{{"ImagePickerCompleted", ""}}), Pick(path)) << path;
        EXPECT_FALSE(fs::exists(TempFile())) << path;
    }
}

// A picked picture that is gone by the time it is read: the second search, over a photo stream
// this machine does not have, finds nothing, and the request is answered once, with nothing.
TEST_F(ImageImportTest, APickedPictureThatIsNotThereIsLookedForThenAnsweredEmpty)
{
    // The first path lacks only the file, the second its folder too; both must take the same
    // route.
    for (const std::string& gone : {m_Folder.path + "/deleted.jpg", m_Folder.path + "/gone/away.jpg"})
    {
        // The whole log is compared below, so the first round's lines must not be left for the
        // second.
        m_Log.Clear();
        EXPECT_EQ((Answers{{"ImagePickerCompleted", ""}}), Pick(gone)) << gone;
        EXPECT_EQ((Lines{"PresentImageImportMenu()", "ShowImageImportMenu()", "Setting modalPresentationStyle",
                         "Setting sourceType", "Setting delegate", "Calling presentViewController", "Image Picker delegate",
                         "Success", "Looks like the file is not really there. Attempting alternate photo stream image retrieval.",
                         "finishAndUpdate"}),
                  Logged())
            << gone;
        EXPECT_FALSE(fs::exists(TempFile()));
        EXPECT_FALSE(ImageImportController::GetInstance().IsPickerShown());
        host::RunLoop::Main().RunOnce();
        EXPECT_TRUE(Delivered().empty()) << "answered once";
    }
    EXPECT_EQ(2, m_Library.dismissed);
}

TEST_F(ImageImportTest, DeniedAccessBeforeEightShowsNoPicker)
{
    m_Library.systemVersion = "7.1";
    for (int status : {1, 2})
    {
        m_Library.status = status;
        ShowImageImportMenu();
        EXPECT_FALSE(HasPhotoLibaryPermission()) << status;
        // Gives a wrongly shown picker the chance to answer before the checks that nothing was
        // presented or delivered.
        host::RunLoop::Main().RunOnce();
    }
    EXPECT_EQ(0, m_Library.presented);
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(2, m_Log.Count("IOS 7"));
    EXPECT_EQ(2, m_Log.Count("Grant permission to your photos."));
    m_Library.systemVersion = "8.0";
    // The same status 2 that was refused under "7.1" now presents the picker, so only the system
    // version makes the difference.
    m_Library.status = 2;
    ShowImageImportMenu();
    EXPECT_TRUE(HasPhotoLibaryPermission()) << "from 8.0 on the status counts as authorised";
    EXPECT_EQ(1, m_Library.presented);
}

TEST_F(ImageImportTest, AnUndecidedAccessAsksAndTurnsFalseOnlyWhenRefused)
{
    m_Library.systemVersion = "7.0";
    m_Library.status = 0;
    m_Library.requestAnswer = false;
    ShowImageImportMenu();
    EXPECT_TRUE(HasPhotoLibaryPermission()) << "the app's immediate check comes before the answer";
    host::RunLoop::Main().RunOnce();
    EXPECT_FALSE(HasPhotoLibaryPermission());
    EXPECT_EQ(1, m_Library.requests);
    EXPECT_EQ(0, m_Library.presented);

    // Back to undecided after a refusal that turned the permission false: the second request must
    // ask again and get through, so that refusal does not stick.
    m_Library.status = 0;
    m_Library.requestAnswer = true;
    m_Library.pick = Picture("ok.jpg", 10);
    ShowImageImportMenu();
    host::RunLoop::Main().RunOnce();   // the answer, which presents
    host::RunLoop::Main().RunOnce();   // the pick
    EXPECT_EQ((Answers{{"ImagePickerCompleted", TempFile()}}), Delivered());
}

TEST_F(ImageImportTest, WithoutAPhotoLibraryTheRequestIsAnsweredEmpty)
{
    m_Library.available = false;
    ShowImageImportMenu();
    // Unlike in Pick, the run loop is not turned between the request and this check.
    EXPECT_EQ((Answers{{"ImagePickerCompleted", ""}}), Delivered());
    EXPECT_EQ(0, m_Library.presented);
}
}
