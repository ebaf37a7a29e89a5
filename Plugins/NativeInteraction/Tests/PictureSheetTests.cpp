// The machine's picker in a window with no desktop portal (no session bus at all): the plug-in
// shows the host's picture sheet over the key window's game view; a tap through the game view
// picks a picture, which is copied and answered as a picker's pick, and Escape cancels.

#include <stdlib.h>

#include "Classes/UI/DerudView.h"
#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/RunLoop/Tests/BoundedWait.h"
#include "Host/DBus/Tests/PrivateBus.h"
#include "Host/Sheet/PictureSheetView.h"
#include "Host/Touch/FingerTracker.h"
#include "Host/UI/Application.h"
#include "Host/UI/ImageFile.h"
#include "Host/UI/Window.h"
#include "Plugins/NativeInteraction/ImageImportController.h"
#include "Plugins/NativeInteraction/InteractionBridge.h"
#include "Plugins/NativeInteraction/Tests/InteractionTestSupport.h"

namespace
{
using dbustest::ScopedEnv;
using interactiontest::Answer;
using interactiontest::ReadAll;
typedef std::vector<Answer> Answers;
namespace fs = std::filesystem;

class PictureSheetTest : public interactiontest::InteractionTest
{
protected:
    PictureSheetTest()
        : m_Home("HOME", m_Folder.path), m_Config("XDG_CONFIG_HOME", m_Folder.path + "/config"),
          m_Bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_Folder.path + "/no-bus"), m_Window(host::MakeRect(0, 0, 667, 375)),
          m_RootView(host::MakeRect(0, 0, 667, 375), 1.0f)
    {
        host::RunLoop::Main().Reset();
        host::SetPhotoLibrary(nullptr);
        host::SetHeadlessImagePick("");
        host::SetImagePickerParentWindow("x11:1");
        m_Root.SetView(&m_RootView);
        m_Window.SetRootViewController(&m_Root);
        m_Window.MakeKeyAndVisible();
        m_Tracker.SetTarget(&m_RootView, &m_RootView);
        fs::create_directories(m_Folder.path + "/Pictures");
        host::Image red;
        red.width = 40;
        red.height = 30;
        red.rgba.assign(40 * 30 * 4, 255);
        std::string error;
        EXPECT_TRUE(host::SaveImagePNG(m_Folder.path + "/Pictures/red.png", red, error)) << error;
    }
    ~PictureSheetTest() override
    {
        if (host::PictureSheetViewController* left = ImageImportController::GetInstance().GetPictureSheet())
            left->GetSheet().Choose(host::PictureSheetView::kCancelled);
        host::SetImagePickerParentWindow("");
        host::Application::Shared().SetKeyWindow(nullptr);
        m_Window.SetRootViewController(nullptr);
        host::RunLoop::Main().Reset();
    }

    // Asks for a photo and runs the main queue until the sheet is up.
    host::PictureSheetViewController* ShowSheet()
    {
        ShowImageImportMenu();
        EXPECT_TRUE(hosttest::WaitUntil([] {
            host::RunLoop::Main().RunOnce();
            return ImageImportController::GetInstance().GetPictureSheet() != nullptr;
        })) << "no sheet";
        return ImageImportController::GetInstance().GetPictureSheet();
    }

    ScopedEnv m_Home, m_Config, m_Bus;
    host::Window m_Window;
    DerudView m_RootView;
    host::ViewController m_Root;
    host::FingerTracker m_Tracker;
};

TEST_F(PictureSheetTest, ATapThroughTheGameViewPicksAndCopiesThePicture)
{
    host::PictureSheetViewController* sheet = ShowSheet();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(std::vector<std::string>{m_Folder.path + "/Pictures/red.png"}, sheet->GetSheet().GetPictures());
    EXPECT_EQ(&m_RootView, sheet->GetSheet().GetSuperview());
    EXPECT_TRUE(Delivered().empty()) << "nothing is answered while the sheet is up";
    const host::Rect cell = sheet->GetSheet().CellFrame(0);
    const host::Point centre{cell.origin.x + cell.size.width / 2, cell.origin.y + cell.size.height / 2};
    m_Tracker.Began(1, centre, 0.0);
    m_Tracker.Ended(1, centre, 0.1);
    EXPECT_EQ(nullptr, ImageImportController::GetInstance().GetPictureSheet());
    EXPECT_TRUE(m_RootView.GetSubviews().empty());
    host::RunLoop::Main().RunOnce();
    const std::string copy = ImageImportController::TemporaryFolder() + "/TempFile.jpg";
    EXPECT_EQ((Answers{{"ImagePickerCompleted", copy}}), Delivered());
    EXPECT_EQ(ReadAll(m_Folder.path + "/Pictures/red.png"), ReadAll(copy));
    EXPECT_FALSE(ImageImportController::GetInstance().IsPickerShown());
}

TEST_F(PictureSheetTest, EscapeCancelsTheSheet)
{
    ASSERT_NE(nullptr, ShowSheet());
    EXPECT_TRUE(host::Application::Shared().DeliverEscapeKey());
    EXPECT_EQ(nullptr, ImageImportController::GetInstance().GetPictureSheet());
    host::RunLoop::Main().RunOnce();
    EXPECT_EQ((Answers{{"ImagePickerCompleted", ""}}), Delivered());
    // The game view takes its touches again.
    EXPECT_FALSE(host::Application::Shared().DeliverEscapeKey());
}
}
