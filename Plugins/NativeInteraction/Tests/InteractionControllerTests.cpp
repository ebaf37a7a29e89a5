/*
 * Runs the controller's PDF export, album save and preview handling on real files and checks the
 * answers, the log and what is left on disk. PDF answers and refusals are collected right after
 * the request, while an album copy ends on a worker, so those tests wait in AwaitAnswers. The
 * controller is one instance for the process and the export path is fixed, so whatever a test
 * leaves there meets the next one. The fixtures therefore clear or restore what they share, and
 * the preview test ends with nothing held.
 */
#include "Plugins/NativeInteraction/InteractionController.h"

#include <sys/stat.h>

#include <cstdlib>

#include "Classes/DerudAppController.h"
#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Host/RunLoop/Tests/BoundedWait.h"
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

class PDFExportTest : public interactiontest::InteractionTest
{
protected:
    PDFExportTest()
    {
        std::error_code ignored;
        // An export left by an earlier test would add "File already exists; Removing." to the
        // first export's log, which is compared line by line.
        fs::remove(InteractionController::PDFExportPath(), ignored);
    }
};

TEST_F(PDFExportTest, ASecondExportReplacesTheFirstWhatever)
{
    const std::string first = m_Folder.path + "/first.pdf", second = m_Folder.path + "/second.pdf";
    WriteAll(first, "%PDF-1.4 first");
    WriteAll(second, "%PDF-1.4 second, longer");
    ShowPDFInteractionMenu(first.c_str(), 10, 20);
    ShowPDFInteractionMenu(second.c_str(), 900, -4);   // the position changes nothing
    EXPECT_EQ((Answers{{"PDFExportCompleted", "success"}, {"PDFExportCompleted", "success"}}), Delivered());
    EXPECT_EQ("%PDF-1.4 second, longer", ReadAll(InteractionController::PDFExportPath()));
    EXPECT_EQ("%PDF-1.4 first", ReadAll(first)) << "the source stays";
    // Only the second export finds an older file, hence its one extra line.
    EXPECT_EQ((Lines{"PDF Export", "Export success.", "PDF Export", "File already exists; Removing.", "Export success."}), Logged());
    EXPECT_FALSE(fs::exists(InteractionController::PDFExportPath() + ".part"));
}

// The copy goes beside the older file and is renamed over it: a failed copy loses nothing.
TEST_F(PDFExportTest, AFailedCopyKeepsTheOlderExportWhole)
{
    const std::string good = m_Folder.path + "/good.pdf";
    WriteAll(good, "%PDF-1.4 kept");
    // One good export first, so that the failures after it have something to lose.
    ShowPDFInteractionMenu(good.c_str(), 0, 0);
    const std::string fifo = m_Folder.path + "/pipe.pdf";
    // Opening a fifo for reading blocks while it has no writer, so the test would hang if the
    // export opened it like a plain file.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // A missing file, a fifo, a folder and the empty path, then null below: five failures after
    // one success make the six answers expected.
    const std::string failing[] = {m_Folder.path + "/missing.pdf", fifo, m_Folder.path, ""};
    for (const std::string& source : failing)
        ShowPDFInteractionMenu(source.c_str(), 0, 0);
    ShowPDFInteractionMenu(nullptr, 0, 0);
    EXPECT_EQ((Answers{{"PDFExportCompleted", "success"}, {"PDFExportCompleted", "failure"}, {"PDFExportCompleted", "failure"},
                       {"PDFExportCompleted", "failure"}, {"PDFExportCompleted", "failure"}, {"PDFExportCompleted", "failure"}}),
              Delivered());
    EXPECT_EQ("%PDF-1.4 kept", ReadAll(InteractionController::PDFExportPath()));
    EXPECT_EQ(1, m_Log.Count("Export success."));
    EXPECT_EQ(5, m_Log.Count("Export failed."));
}

class AlbumTest : public interactiontest::InteractionTest
{
protected:
    AlbumTest()
    {
        // Named but not created: the save has to make the folder itself, and the refusal test
        // checks that it is still missing.
        m_Library.folders.videos = m_Folder.path + "/Videos";
        host::SetPhotoLibrary(&m_Library);
        // The album folder takes its name from CFBundleName, so with "Derud" here the movies land
        // in "Videos/Derud".
        WriteAll(m_Folder.path + "/Info.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key><string>Derud</string></dict></plist>");
        DerudSetMainBundlePath(m_Folder.path);
    }
    ~AlbumTest() override
    {
        DerudSetMainBundlePath("");
        // The host keeps the address of m_Library, so it is taken back before that member is
        // destroyed.
        host::SetPhotoLibrary(nullptr);
    }

    std::string MakeMovie(const std::string& name) { return interactiontest::MakeMovie(m_Folder.path + "/" + name); }

    // The album's answer comes from a worker: waits until it is queued.
    Answers AwaitAnswers(size_t count)
    {
        // Counts the queued messages without taking them; Delivered then collects them. With `>=`
        // an extra answer does not stall the wait but shows up in the caller's comparison. A
        // timeout is recorded and the test goes on.
        EXPECT_TRUE(hosttest::WaitUntil([&] { return WebScripting::Get().GetPendingCount() >= count; })) << "no answer";
        return Delivered();
    }

    host::TestPhotoLibrary m_Library;
};

TEST_F(AlbumTest, AMovieIsSavedUnderTheApplicationsAlbumWithFreeNames)
{
    const std::string movie = MakeMovie("Movie 3.mov");
    ShowMovieInteractionMenu(movie.c_str(), 1, 2);
    // Waiting here puts the two saves in order: the second must find "Movie 3.mov" already taken
    // to be stored as "Movie 3 (2).mov".
    EXPECT_EQ((Answers{{"AddMovieToCameraRollCompleted", "success"}}), AwaitAnswers(1));
    ShowMovieInteractionMenu(movie.c_str(), 3, 4);
    EXPECT_EQ((Answers{{"AddMovieToCameraRollCompleted", "success"}}), AwaitAnswers(1));
    const std::string album = m_Folder.path + "/Videos/Derud";
    EXPECT_EQ(ReadAll(movie), ReadAll(album + "/Movie 3.mov"));
    EXPECT_EQ(ReadAll(movie), ReadAll(album + "/Movie 3 (2).mov"));
    EXPECT_EQ(2, m_Log.Count("Finished saving video with error: (null)"));
    EXPECT_TRUE(fs::exists(movie));
}

TEST_F(AlbumTest, WhatTheAlbumCannotTakeIsAnsweredOnceAndTouchesNothing)
{
    // The name says movie but the content does not, so an answer of "can't save" shows that the
    // content decides.
    const std::string text = m_Folder.path + "/notes.mov";
    WriteAll(text, "not a movie");
    ShowMovieInteractionMenu(text.c_str(), 0, 0);
    // No wait: the refusal is given during the request, before any worker is involved.
    EXPECT_EQ((Answers{{"AddMovieToCameraRollCompleted", "can't save"}}), Delivered());
    EXPECT_EQ((Lines{"Save Movie to Camera Roll"}), Logged());
    EXPECT_FALSE(fs::exists(m_Folder.path + "/Videos"));
}

TEST_F(AlbumTest, AnAlbumThatCannotBeWrittenAnswersFailure)
{
    const std::string movie = MakeMovie("take.mov");
    // A regular file in the folder's place stops the album from being made even for a user whom
    // permission bits would not stop.
    WriteAll(m_Folder.path + "/Videos", "a file where the folder should be");
    ShowMovieInteractionMenu(movie.c_str(), 0, 0);
    EXPECT_EQ((Answers{{"AddMovieToCameraRollCompleted", "failure"}}), AwaitAnswers(1));
    // Zero here and one below: the finishing line was logged, but not in its no-error form.
    EXPECT_EQ(0, m_Log.Count("Finished saving video with error: (null)"));
    EXPECT_EQ(1, m_Log.Count("Finished saving video with error: "));
}

TEST_F(PDFExportTest, TheAudioCategoryIsLoggedAndTheActivityFlagStaysClear)
{
    SetAudioCategory();
    EXPECT_EQ(Lines{"Setting iOS audio category"}, Logged());
    // The flag lives in the process-wide controller, so this also relies on no earlier test having
    // left it set.
    EXPECT_FALSE(IsActivityCompleted());
    ResetIsActivityCompleted();
    EXPECT_FALSE(IsActivityCompleted());
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(&InteractionController::GetInstance(), &InteractionController::GetInstance());
}

// A preview that counts its own destruction.
class CountedPreview : public DocumentInteractionController
{
public:
    CountedPreview(const std::string& path, int& destroyed) : DocumentInteractionController(path), m_Destroyed(destroyed) {}
    ~CountedPreview() override { ++m_Destroyed; }

private:
    // A reference to the test's own counter, so the count outlives the preview. The counter must
    // in turn outlive every preview, including one held by the controller, which lives longer than
    // the test.
    int& m_Destroyed;
};

// The controller holds one document preview as its delegate: closing it, or the preview's own
// end, destroys it and leaves no view controller to present from; a new one replaces the old.
TEST(DocumentPreviewTest, AClosedOrEndedPreviewIsDestroyedWithItsViewController)
{
    InteractionController& controller = InteractionController::GetInstance();
    EXPECT_EQ(nullptr, controller.GetDocumentController()) << "none at start";
    EXPECT_EQ(nullptr, InteractionController::GetInteractionViewController()) << "none at start";
    int destroyed = 0;

    controller.SetDocumentController(std::make_unique<CountedPreview>("/tmp/first.pdf", destroyed));
    ASSERT_NE(nullptr, controller.GetDocumentController());
    EXPECT_EQ("/tmp/first.pdf", controller.GetDocumentController()->GetPath());
    // Setting the preview made the controller its delegate; without that, EndPreview further down
    // would not reach the controller.
    EXPECT_EQ(&controller, controller.GetDocumentController()->GetDelegate());
    controller.OnDocumentControllerClosed();
    EXPECT_EQ(nullptr, controller.GetDocumentController());
    EXPECT_EQ(1, destroyed);

    controller.SetDocumentController(std::make_unique<CountedPreview>("/tmp/second.pdf", destroyed));
    // The count goes from 1 to 2 here: storing the third destroys the second, while the third
    // stays alive.
    controller.SetDocumentController(std::make_unique<CountedPreview>("/tmp/third.pdf", destroyed));
    EXPECT_EQ(2, destroyed) << "the second is replaced";
    // The preview is destroyed during its own EndPreview call, because the delegate drops the
    // pointer that owns it. EndPreview must therefore not touch the object after telling its
    // delegate.
    controller.GetDocumentController()->EndPreview();
    EXPECT_EQ(nullptr, controller.GetDocumentController());
    EXPECT_EQ(3, destroyed);
    EXPECT_EQ(nullptr, InteractionController::GetInteractionViewController());

    // A preview without a delegate tells no one when it ends.
    CountedPreview alone("/tmp/alone.pdf", destroyed);
    alone.EndPreview();
    // Still 3, as `alone` is on the stack and ends with the scope. It was declared after
    // `destroyed`, so it goes first and its destructor still finds the counter.
    EXPECT_EQ(3, destroyed);
}
}
