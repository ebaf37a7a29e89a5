#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Classes/DerudAppController.h"
#include "Classes/Derud/PlatformGlue.h"
#include "Classes/UI/DerudView.h"
#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/RunLoop/Tests/BoundedWait.h"
#include "Host/Sheet/HeadlessSheetChoice.h"
#include "Host/Sheet/SheetView.h"
#include "Host/SystemFonts/SystemFonts.h"
#include "Host/TextDrawing/TextRasterizer.h"
#include "Host/Touch/FingerTracker.h"
#include "Host/UI/Application.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/Window.h"
#include "Plugins/NativeInteraction/InteractionBridge.h"
#include "Plugins/NativeInteraction/InteractionController.h"
#include "Plugins/NativeInteraction/ShareActivities.h"
#include "Plugins/NativeInteraction/Tests/InteractionTestSupport.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"

namespace
{
using interactiontest::Answer;
using interactiontest::ReadAll;
using interactiontest::WriteAll;
typedef std::vector<Answer> Answers;
typedef std::vector<std::string> Strings;
namespace fs = std::filesystem;

const char kPNGBytes[] = "\x89PNG\r\n\x1a\n and the rest of a picture";

// A key window whose root controller's view is a game view, as the shell's: the sheet is
// presented over it and takes its touches. The library's folders, the documents folder and the
// opener are the test's own.
class ShareMenuTest : public interactiontest::InteractionTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF));
        host::TextRasterizer::Shared().Reset();
    }

    ShareMenuTest() : m_Window(host::MakeRect(0, 0, 320, 480)), m_RootView(host::MakeRect(0, 0, 320, 480), 1.0f)
    {
        host::RunLoop::Main().Reset();
        m_Library.folders.videos = m_Folder.path + "/Videos";
        m_Library.folders.pictures = m_Folder.path + "/Pictures";
        host::SetPhotoLibrary(&m_Library);
        WriteAll(m_Folder.path + "/Info.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key><string>Derud</string></dict></plist>");
        DerudSetMainBundlePath(m_Folder.path);
        SetShareDocumentsFolder(Documents());
        m_RootView.SetBackgroundColor({0.2f, 0.5f, 0.8f, 1.0f});
        m_Root.SetView(&m_RootView);
        m_Window.SetRootViewController(&m_Root);
        m_Window.MakeKeyAndVisible();
        m_Tracker.SetTarget(&m_RootView, &m_RootView);
        ResetIsActivityCompleted();
    }
    ~ShareMenuTest() override
    {
        if (host::SheetViewController* left = Controller().GetShareSheet())
            left->GetSheet().Choose(host::SheetView::kCancelRow);
        host::Application::Shared().SetKeyWindow(nullptr);
        m_Window.SetRootViewController(nullptr);
        host::SetHeadlessSheetChoice("");
        SetShareDocumentsFolder("");
        SetShareOpenDeadline(kShareOpenDeadlineSeconds);
        SetURLOpenerProgram("xdg-open");
        DerudSetMainBundlePath("");
        host::SetPhotoLibrary(nullptr);
        ResetIsActivityCompleted();
        host::RunLoop::Main().Reset();
    }

    static InteractionController& Controller() { return InteractionController::GetInstance(); }
    std::string Documents() const { return m_Folder.path + "/Documents"; }
    std::string File(const std::string& name, const std::string& bytes)
    {
        WriteAll(m_Folder.path + "/" + name, bytes);
        return m_Folder.path + "/" + name;
    }

    // The rows of the sheet on screen, the cancel row last.
    Strings Rows()
    {
        host::SheetViewController* sheet = Controller().GetShareSheet();
        if (!sheet)
            return {};
        Strings rows = sheet->GetSheet().GetRows();
        rows.push_back("Cancel");
        return rows;
    }

    // A tap on the row of that title, through the game view as a finger would come.
    void Tap(const std::string& title)
    {
        const Strings rows = Rows();
        const auto found = std::find(rows.begin(), rows.end(), title);
        ASSERT_NE(rows.end(), found) << title;
        const int row = found == rows.end() - 1 ? host::SheetView::kCancelRow : int(found - rows.begin());
        const host::Rect frame = Controller().GetShareSheet()->GetSheet().RowFrame(row);
        const host::Point centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
        m_Tracker.Began(1, centre, 0.0);
        m_Tracker.Ended(1, centre, 0.1);
    }

    // Runs the main queue until `count` answers were queued (the activities end on workers).
    Answers AwaitAnswers(size_t count)
    {
        EXPECT_TRUE(hosttest::WaitUntil([&] {
            host::RunLoop::Main().RunOnce();
            return WebScripting::Get().GetPendingCount() >= count;
        })) << "no answer";
        return Delivered();
    }

    // Shows the sheet for `path`, taps `title` and hands back the one answer.
    Answers Share(const std::string& path, const std::string& title)
    {
        EXPECT_TRUE(Controller().ShowShareMenu(path, {}));
        Tap(title);
        EXPECT_EQ(nullptr, Controller().GetShareSheet()) << "the sheet goes as soon as a row is chosen";
        return AwaitAnswers(1);
    }

    // An opener script: `body` after the shebang.
    void UseOpener(const std::string& body)
    {
        const std::string script = m_Folder.path + "/opener.sh";
        WriteAll(script, "#!/bin/sh\n" + body + "\n");
        ASSERT_EQ(0, ::chmod(script.c_str(), 0700));
        SetURLOpenerProgram(script);
    }

    host::TestPhotoLibrary m_Library;
    host::Window m_Window;
    DerudView m_RootView;
    host::ViewController m_Root;
    host::FingerTracker m_Tracker;
};

TEST_F(ShareMenuTest, TheRowsAreWhatTheFileAllowsWithoutTheExcludedTypes)
{
    const std::string text = File("notes.txt", "plain text"), picture = File("picture.png", kPNGBytes);
    const std::string movie = interactiontest::MakeMovie(m_Folder.path + "/take.mov");
    const std::string open = kActivityTypeOpenInDefaultApplication, album = kActivityTypeSaveToCameraRoll,
                      documents = kActivityTypeSaveToDocuments;
    struct Case
    {
        std::string path;
        Strings excluded;
        Strings rows;
    };
    const Case cases[] = {
        {text, {}, {"Open", "Save to Documents", "Cancel"}},
        {picture, {}, {"Open", "Save Image", "Save to Documents", "Cancel"}},
        {movie, {}, {"Open", "Save Video", "Save to Documents", "Cancel"}},
        {movie, {album, open}, {"Save to Documents", "Cancel"}},
        {picture, {documents}, {"Open", "Save Image", "Cancel"}},
        {picture, {open, album, documents}, {"Cancel"}},
        {text, {"com.example.activity.Print", ""}, {"Open", "Save to Documents", "Cancel"}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Controller().ShowShareMenu(c.path, c.excluded)) << c.path;
        EXPECT_EQ(c.rows, Rows()) << c.path;
        EXPECT_EQ(fs::path(c.path).filename().string(), Controller().GetShareSheet()->GetSheet().GetTitle());
        Tap("Cancel");
        EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", "cancel"}}), Delivered());
    }
    EXPECT_FALSE(IsActivityCompleted()) << "a cancelled sheet completed nothing";
    EXPECT_TRUE(m_RootView.GetSubviews().empty());
}

TEST_F(ShareMenuTest, APathThatIsNoFileIsRefusedAndNothingIsPresented)
{
    const std::string fifo = m_Folder.path + "/pipe";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    struct Case
    {
        std::string path;
        std::string why;
    };
    const Case cases[] = {
        {m_Folder.path, "a directory, not a file"},
        {m_Folder.path + "/", "a directory, not a file"},
        {m_Folder.path + "/missing.mov", "no such file"},
        {"", "no such file"},
        {fifo, "not a regular file"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Controller().ShowShareMenu(c.path, {})) << c.path;
        EXPECT_EQ(1, m_Log.Count("Share: cannot share \"" + c.path + "\": " + c.why)) << c.path;
    }
    EXPECT_EQ(nullptr, Controller().GetShareSheet());
    EXPECT_EQ(nullptr, m_Root.GetPresentedViewController());
    EXPECT_TRUE(m_RootView.GetSubviews().empty());

    // One sheet at a time, and none without a window to show it in.
    const std::string text = File("notes.txt", "plain text");
    ASSERT_TRUE(Controller().ShowShareMenu(text, {}));
    host::SheetViewController* first = Controller().GetShareSheet();
    EXPECT_FALSE(Controller().ShowShareMenu(text, {}));
    EXPECT_EQ(first, Controller().GetShareSheet());
    EXPECT_EQ(1, m_Log.Count("a share sheet is already shown"));
    Tap("Cancel");
    host::Application::Shared().SetKeyWindow(nullptr);
    EXPECT_FALSE(Controller().ShowShareMenu(text, {}));
    EXPECT_EQ(1, m_Log.Count("no view controller to present from"));
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", "cancel"}}), Delivered());
}

TEST_F(ShareMenuTest, SaveToDocumentsCopiesTheFileUnderAFreeName)
{
    const std::string take = File("take one.txt", "the first take");
    const std::string type = kActivityTypeSaveToDocuments;
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", type}}), Share(take, "Save to Documents"));
    EXPECT_TRUE(IsActivityCompleted());
    ResetIsActivityCompleted();
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", type}}), Share(take, "Save to Documents"));
    EXPECT_TRUE(IsActivityCompleted());
    EXPECT_EQ("the first take", ReadAll(Documents() + "/take one.txt"));
    EXPECT_EQ("the first take", ReadAll(Documents() + "/take one (2).txt"));
    EXPECT_EQ("the first take", ReadAll(take)) << "the file itself stays";
    EXPECT_EQ(2, (int)std::distance(fs::directory_iterator(Documents()), fs::directory_iterator()));
}

TEST_F(ShareMenuTest, AFailedCopyIsAnsweredFailureAndCompletesNothing)
{
    WriteAll(Documents(), "a file where the folder should be");
    const std::string take = File("take.txt", "bytes");
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", "failure"}}), Share(take, "Save to Documents"));
    EXPECT_FALSE(IsActivityCompleted());
    EXPECT_EQ("a file where the folder should be", ReadAll(Documents()));
}

TEST_F(ShareMenuTest, MoviesAndPicturesAreSavedToTheirAlbums)
{
    const std::string movie = interactiontest::MakeMovie(m_Folder.path + "/take.mov");
    const std::string picture = File("still.jpg", std::string("\xFF\xD8\xFF\xE0 a picture", 13));
    const std::string type = kActivityTypeSaveToCameraRoll;
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", type}}), Share(movie, "Save Video"));
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", type}}), Share(picture, "Save Image"));
    EXPECT_EQ(ReadAll(movie), ReadAll(m_Folder.path + "/Videos/Derud/take.mov"));
    EXPECT_EQ(ReadAll(picture), ReadAll(m_Folder.path + "/Pictures/Derud/still.jpg"));
    EXPECT_TRUE(IsActivityCompleted());
}

TEST_F(ShareMenuTest, OpenHandsTheFilesURLToTheDesktopsOpener)
{
    const std::string opened = m_Folder.path + "/opened.txt";
    UseOpener("printf '%s\\n' \"$1\" > '" + opened + "'");
    const std::string file = File("a b#%.txt", "x");
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", kActivityTypeOpenInDefaultApplication}}), Share(file, "Open"));
    EXPECT_EQ(FileURLForPath(file) + "\n", ReadAll(opened));
    EXPECT_TRUE(IsActivityCompleted());
    // A path from the working folder is opened by its whole path.
    const fs::path before = fs::current_path();
    fs::current_path(m_Folder.path);
    const Answers relative = Share("./a b#%.txt", "Open");
    fs::current_path(before);
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", kActivityTypeOpenInDefaultApplication}}), relative);
    EXPECT_EQ(FileURLForPath(file) + "\n", ReadAll(opened));
    EXPECT_EQ("file://" + m_Folder.path + "/a%20b%23%25.txt", FileURLForPath(file));
    EXPECT_EQ("file:///Movies/caf%C3%A9%27s%3B%20rm%20-rf.mov", FileURLForPath("/Movies/caf\xC3\xA9's; rm -rf.mov"));
}

TEST_F(ShareMenuTest, AnOpenerThatFailsOrHangsPastItsDeadlineIsAnsweredFailure)
{
    const std::string file = File("take.txt", "x");
    SetShareOpenDeadline(0.2);
    for (const std::string& body : {std::string("exit 3"), std::string("exec sleep 600")})
    {
        UseOpener(body);
        EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", "failure"}}), Share(file, "Open")) << body;
    }
    SetURLOpenerProgram(m_Folder.path + "/no-such-opener");
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", "failure"}}), Share(file, "Open"));
    EXPECT_FALSE(IsActivityCompleted());
}

TEST_F(ShareMenuTest, TheHeadlessChoiceAnswersTheSheetWithoutATouch)
{
    const std::string take = File("take.txt", "headless");
    host::SetHeadlessSheetChoice(kActivityTypeSaveToDocuments);
    ASSERT_TRUE(Controller().ShowShareMenu(take, {}));
    EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", kActivityTypeSaveToDocuments}}), AwaitAnswers(1));
    EXPECT_EQ("headless", ReadAll(Documents() + "/take.txt"));

    // A choice the sheet does not offer (here excluded) cancels it, as "cancel" does.
    for (const char* choice : {kActivityTypeSaveToDocuments, kShareChoiceCancel})
    {
        host::SetHeadlessSheetChoice(choice);
        ASSERT_TRUE(Controller().ShowShareMenu(take, {kActivityTypeSaveToDocuments}));
        EXPECT_EQ((Answers{{"AddFileToGalleryCompleted", "cancel"}}), AwaitAnswers(1)) << choice;
        EXPECT_EQ(nullptr, Controller().GetShareSheet());
    }
    EXPECT_EQ(1, m_Log.Count("Share: com.derud.activity.SaveToDocuments is not offered for this file; the sheet is cancelled"));
    EXPECT_FALSE(fs::exists(Documents() + "/take (2).txt"));
}

// The sheet as the window shows it over the game view: the dimmed view, the file's name, a row
// per activity and the cancel row.
TEST_F(ShareMenuTest, GoldenSheetOverTheRootView)
{
    ASSERT_TRUE(host::TextRasterizer::Shared().IsAvailable());
    ASSERT_TRUE(Controller().ShowShareMenu(File("picture.png", kPNGBytes), {}));
    const host::Image shown = host::ComposeWindow(m_Window, 2.0f, nullptr);
    golden::Image image;
    image.width = shown.width;
    image.height = shown.height;
    image.rgba.resize(shown.rgba.size());
    const size_t row = (size_t)shown.width * 4;
    for (int y = 0; y < shown.height; ++y)   // bottom row first, as the goldens keep them
        std::memcpy(&image.rgba[(size_t)(shown.height - 1 - y) * row], &shown.rgba[(size_t)y * row], row);
    EXPECT_EQ("", golden::Compare(image, std::string(DERUD_INTERACTION_GOLDEN_DIR) + "/share_sheet.png"));
}
}
