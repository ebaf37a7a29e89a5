#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Classes/Tests/ShellTestSupport.h"
#include "Classes/UI/DerudView.h"
#include "Classes/UI/DerudViewControllers.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"

namespace
{
TEST(ShellOrientation, ConversionsKeepOneToFourAndMapTheRestToPortrait)
{
    const int cases[][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 1, 1}, {7, 1, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c[1], ConvertToIosScreenOrientation(c[0])) << c[0];
        EXPECT_EQ(c[2], ConvertToDerudScreenOrientation(c[0])) << c[0];
    }
}

TEST(ShellOrientation, TransformsAndTheOrientationsTheyLeadTo)
{
    struct Case
    {
        int orientation;
        double radians;
    };
    for (const Case c : {Case{1, 0}, Case{2, M_PI}, Case{3, M_PI_2}, Case{4, -M_PI_2}, Case{0, 0}, Case{5, 0}})
    {
        const AffineTransform t = TransformForOrientation(c.orientation);
        EXPECT_NEAR(std::cos(c.radians), t.a, 1e-12) << c.orientation;
        EXPECT_NEAR(std::sin(c.radians), t.b, 1e-12) << c.orientation;
    }
    // The rotation table, rows by rotation, columns by the starting orientation 1-4.
    const int table[3][5] = {{90, 3, 4, 2, 1}, {-90, 4, 3, 1, 2}, {180, 2, 1, 4, 3}};
    for (const auto& row : table)
        for (int o = 1; o <= 4; ++o)
            EXPECT_EQ(row[o], OrientationAfterTransform(o, AffineTransformRotation(row[0] * M_PI / 180.0))) << row[0] << " from " << o;
    EXPECT_EQ(3, OrientationAfterTransform(3, AffineTransform()));
    // A quarter turn from portrait is landscape left; from landscape right it is portrait.
    EXPECT_EQ(3, OrientationAfterTransform(1, TransformBetweenOrientations(1, 3)));
    EXPECT_EQ(1, OrientationAfterTransform(4, TransformBetweenOrientations(4, 1)));
}

TEST(ShellOrientation, UnhandledOrientationsArePrinted)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(5, OrientationAfterTransform(5, AffineTransformRotation(M_PI_2)));
    EXPECT_EQ("rotation unhandled: 90\n", testing::internal::GetCapturedStdout());
}

// An angle off the quarter turns stops the process, even under a handler that returns.
TEST(ShellOrientationDeathTest, OddAnglesStopTheProcess)
{
    SetHostAssertionHandler(&RecordAssertion);
    EXPECT_DEATH(OrientationAfterTransform(2, AffineTransformRotation(M_PI / 4)),
                 "Assertion failure: rotDeg == 0 .. rotDeg == 90 .. rotDeg == -90 .. rotDeg == 180 .. rotDeg == -180");
    SetHostAssertionHandler(nullptr);
}

TEST(ShellOrientation, OrientViewTurnsA320By480ViewFromPortraitToLandscapeLeft)
{
    DerudPortraitOnlyViewController portrait;
    host::Window window(host::MakeRect(0, 0, 320, 480));
    host::View view(host::MakeRect(0, 0, 320, 480));
    portrait.SetView(&view);
    window.SetRootViewController(&portrait);
    ViewTransformState state;
    OrientView(portrait, view, state, 3);
    EXPECT_NEAR(0.0, state.transform.a, 1e-12);
    EXPECT_NEAR(1.0, state.transform.b, 1e-12);  // a rotation by pi/2
    EXPECT_EQ(480.0f, view.GetBounds().size.width);
    EXPECT_EQ(320.0f, view.GetBounds().size.height);
    EXPECT_EQ(1, view.GetQuarterTurns());
    // Turned again to the same orientation: nothing changes.
    OrientView(portrait, view, state, 3);
    EXPECT_EQ(480.0f, view.GetBounds().size.width);
}

// A view turned by hand under a landscape-left controller: from iOS 8 on the controller's view is
// turned already and a landscape-left view needs no turn of its own; before, the view's
// transform is the whole turn from portrait.
TEST(ShellOrientation, OrientViewTurnsRelativeToTheControllerFromIOS8On)
{
    const bool saved = _ios80orNewer;
    for (bool ios8 : {true, false})
    {
        SCOPED_TRACE(ios8);
        _ios80orNewer = ios8;
        DerudLandscapeRightOnlyViewController landscape;
        host::Window window(host::MakeRect(0, 0, 480, 320));
        host::View view(host::MakeRect(0, 0, 480, 320));
        landscape.SetView(&view);
        window.SetRootViewController(&landscape);
        ViewTransformState state;
        OrientView(landscape, view, state, 3);
        EXPECT_EQ(ios8 ? 0 : 1, view.GetQuarterTurns());
        EXPECT_EQ(ios8 ? 480.0f : 320.0f, view.GetBounds().size.width);
    }
    _ios80orNewer = saved;
}

TEST_F(ShellTest, TheDefaultControllerAllowsTheEnabledOrientationsAndReportsMisuse)
{
    DerudDefaultViewController controller;
    engine.autorotate = true;
    EXPECT_EQ(30u, controller.GetSupportedInterfaceOrientations());
    EXPECT_TRUE(AssertionReports().empty());
    engine.autorotate = false;
    EXPECT_EQ(30u, controller.GetSupportedInterfaceOrientations());
    ASSERT_EQ(1u, AssertionReports().size());
    EXPECT_EQ("DerudDefaultViewController should be used only if derud is set to autorotate", AssertionReports()[0]);
}

// Each fixed orientation has its own controller class, which allows that orientation alone,
// answers the base's auto-rotation and, about to appear, tells the application controller its
// orientation.
TEST_F(ShellTest, EachFixedOrientationHasItsControllerClass)
{
    DerudAppController app;
    host::Application::Shared().SetDelegate(&app);
    const struct
    {
        int orientation;
        bool (*isItsClass)(host::ViewController*);
        unsigned mask;
    } cases[] = {
        {1, [](host::ViewController* c) { return dynamic_cast<DerudPortraitOnlyViewController*>(c) != nullptr; }, 2},
        {2, [](host::ViewController* c) { return dynamic_cast<DerudPortraitUpsideDownOnlyViewController*>(c) != nullptr; }, 4},
        {3, [](host::ViewController* c) { return dynamic_cast<DerudLandscapeRightOnlyViewController*>(c) != nullptr; }, 8},
        {4, [](host::ViewController* c) { return dynamic_cast<DerudLandscapeLeftOnlyViewController*>(c) != nullptr; }, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        std::unique_ptr<host::ViewController> made(app.createDerudViewControllerForOrientation(c.orientation));
        ASSERT_NE(nullptr, made);
        EXPECT_TRUE(c.isItsClass(made.get()));
        EXPECT_NE(nullptr, dynamic_cast<DerudViewControllerBase*>(made.get()));
        EXPECT_EQ(c.mask, made->GetSupportedInterfaceOrientations());
        EXPECT_TRUE(made->ShouldAutorotate());
        app.updateAppOrientation(c.orientation == 1 ? 2 : 1);
        host::Window window(host::MakeRect(0, 0, 320, 480));
        window.SetRootViewController(made.get());
        EXPECT_EQ(c.orientation, app.interfaceOrientation());
        EXPECT_EQ(c.orientation, window.GetInterfaceOrientation());
        window.SetRootViewController(nullptr);
    }
    // The root controller the engine's fixed wish calls for is of that class too.
    engine.requestedOrientation = 4;   // engine landscape right: interface landscape left
    EXPECT_NE(nullptr, dynamic_cast<DerudLandscapeLeftOnlyViewController*>(app.createRootViewController()));
    host::Application::Shared().SetDelegate(nullptr);
}

TEST_F(ShellTest, RootControllerTransitionsFollowTheEngine)
{
    DerudAppController controller;
    engine.requestedOrientation = 3;
    Start(controller);
    host::ViewController* landscape = controller.rootViewController();
    ASSERT_NE(nullptr, landscape);
    EXPECT_EQ(3, controller.interfaceOrientation());
    EXPECT_EQ(landscape, controller.createRootViewControllerForOrientation(3));
    int notifications = 0;
    host::NotificationCenter::Default().AddObserver(&notifications, "kDerudInterfaceWillChangeOrientation", nullptr,
                                                    [&](const host::Notification&) { ++notifications; });
    // The orientation already shown: nothing.
    controller.checkOrientationRequest();
    EXPECT_EQ(landscape, controller.rootViewController());
    EXPECT_EQ(0, notifications);
    // A fixed portrait wish swaps the root controller and keeps the one rendering view.
    engine.requestedOrientation = 1;
    controller.checkOrientationRequest();
    EXPECT_EQ(1, controller.interfaceOrientation());
    EXPECT_NE(landscape, controller.rootViewController());
    EXPECT_EQ(controller.derudView(), controller.rootViewController()->GetView());
    EXPECT_EQ(nullptr, landscape->GetView());
    // Auto-rotation: the auto-rotating controller, made once and reused. Taking it in the
    // orientation already shown turns nothing, and the layout listeners hear the new root's
    // layout once.
    int layouts = 0;
    host::NotificationCenter::Default().AddObserver(&layouts, "kDerudViewDidLayoutSubviews", nullptr,
                                                    [&](const host::Notification&) { ++layouts; });
    engine.autorotate = true;
    controller.checkOrientationRequest();
    EXPECT_EQ(1, layouts);
    host::ViewController* autorotating = controller.rootViewController();
    EXPECT_NE(nullptr, dynamic_cast<DerudDefaultViewController*>(autorotating));
    engine.autorotate = false;
    engine.requestedOrientation = 4;
    controller.checkOrientationRequest();
    EXPECT_EQ(4, controller.interfaceOrientation());
    engine.autorotate = true;
    controller.checkOrientationRequest();
    EXPECT_EQ(autorotating, controller.rootViewController());
    // Bad orientations are reported and give nothing.
    EXPECT_EQ(nullptr, controller.createRootViewControllerForOrientation(0));
    EXPECT_EQ(nullptr, controller.createDerudViewControllerForOrientation(6));
    EXPECT_EQ((std::vector<std::string>{"Bad UIInterfaceOrientation provided", "bad UIInterfaceOrientation provided"}),
              AssertionReports());
}

// A subclass takes part in each swap of the root controller: it is told the new controller and
// the one leaving, before the new one becomes the root.
TEST_F(ShellTest, ASubclassSeesEachRootControllerSwapBeforeItHappens)
{
    struct Recording : DerudAppController
    {
        std::vector<std::pair<host::ViewController*, host::ViewController*>> swaps;
        std::vector<host::ViewController*> rootsThen;
        void willTransitionToViewController(host::ViewController* to, host::ViewController* from) override
        {
            swaps.emplace_back(to, from);
            rootsThen.push_back(rootViewController());
            DerudAppController::willTransitionToViewController(to, from);
        }
    } controller;
    engine.requestedOrientation = 3;
    Start(controller);
    host::ViewController* landscape = controller.rootViewController();
    controller.swaps.clear();
    controller.rootsThen.clear();
    engine.requestedOrientation = 1;
    controller.checkOrientationRequest();
    ASSERT_EQ(1u, controller.swaps.size());
    EXPECT_EQ(controller.rootViewController(), controller.swaps[0].first);
    EXPECT_EQ(landscape, controller.swaps[0].second);
    EXPECT_EQ(landscape, controller.rootsThen[0]);
    EXPECT_EQ(controller.derudView(), controller.rootViewController()->GetView());
    EXPECT_EQ(nullptr, landscape->GetView());
}

// An auto-rotating start takes the way the device is held, as the platform launches an
// application, and the camera's picture turns with it; an unknown device starts in portrait.
TEST_F(ShellTest, AnAutoRotatingStartTakesTheDevicesOrientation)
{
    const struct
    {
        int device;
        int interface;
    } cases[] = {{host::kInterfaceOrientationLandscapeRight, 3}, {host::kInterfaceOrientationLandscapeLeft, 4},
                 {host::kInterfaceOrientationPortraitUpsideDown, 2}, {host::kDeviceOrientationUnknown, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        ResetWorld();
        host::Application::Shared().SetDeviceOrientation(c.device);
        engine.autorotate = true;
        DerudAppController controller;
        Start(controller);
        EXPECT_EQ(c.interface, controller.interfaceOrientation());
        EXPECT_EQ(c.interface, DerudCurrentOrientation());
        host::Application::Shared().SetDelegate(nullptr);
    }
}

TEST(ShellSplash, LaunchImageNamesByDeviceScreenScaleAndSuffix)
{
    struct Case
    {
        bool pad;
        float w, h, scale;
        bool ios7;
        const char* suffix;
        const char* asset;
        const char* file;
    };
    const Case cases[] = {
        {false, 414, 736, 3, true, "-Portrait", "LaunchImage~736h", "LaunchImage-800-Portrait-736h@3x"},
        {false, 320, 568, 2, true, "", "LaunchImage~568h", "LaunchImage-700-568h@2x"},
        {true, 1024, 768, 2, true, "-Landscape", "LaunchImage~iPad", "LaunchImage-700-Landscape@2x~ipad"},
        {false, 667, 375, 2, true, "", "LaunchImage~667h", "LaunchImage-800-667h@2x"},  // the default screen
        {false, 375, 667, 3, true, "", "LaunchImage~667h", "LaunchImage-800-667h@2x"},  // @2x forced above scale 2
        {false, 320, 480, 1, false, "", "LaunchImage", "LaunchImage"},
        {false, 320, 480, 2, true, "", "LaunchImage", "LaunchImage-700@2x"},
        {true, 768, 1024, 1, false, "-Portrait", "LaunchImage~iPad", "LaunchImage-Portrait~ipad"},
    };
    for (const Case& c : cases)
    {
        LaunchImageQuery q;
        q.pad = c.pad;
        q.boundsWidth = c.w;
        q.boundsHeight = c.h;
        q.scale = c.scale;
        q.ios7OrNewer = c.ios7;
        q.suffix = c.suffix;
        EXPECT_EQ(c.asset, LaunchImageAssetName(q)) << c.file;
        EXPECT_EQ(c.file, LaunchImageFileName(q));
    }
}

TEST_F(ShellTest, AMissingLaunchImageLeavesAnEmptySplashSilently)
{
    host::Window window(host::ScreenList::Get().MainScreen()->GetBounds());
    window.SetScreen(host::ScreenList::Get().MainScreen());
    testing::internal::CaptureStdout();
    ShowSplashScreen(&window);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, SplashScreen::Instance());
    EXPECT_TRUE(SplashScreen::Instance()->imagePath().empty());
    EXPECT_EQ(std::string::npos, out.find("launch image")) << out;
    EXPECT_EQ(std::string::npos, out.find("SplashScreen")) << out;
    EXPECT_FALSE(SplashIsOrientable());
    // No orientations declared (no Info.plist): the splash controller supports none, and the
    // splash is turned to portrait by hand.
    EXPECT_EQ(0u, SplashScreenController::Instance()->GetSupportedInterfaceOrientations());
    HideSplashScreen();
    EXPECT_EQ(nullptr, SplashScreen::Instance());
}

TEST_F(ShellTest, TheSpinnerIsMadeOnceAndNeverForANegativeStyle)
{
    host::View parent(host::MakeRect(0, 0, 100, 60));
    ShowActivityIndicator(&parent, -1);
    EXPECT_EQ(nullptr, GetActivityIndicator());
    ShowActivityIndicator(&parent, 2);
    host::ActivityIndicatorView* spinner = GetActivityIndicator();
    ASSERT_NE(nullptr, spinner);
    EXPECT_TRUE(spinner->IsAnimating());
    EXPECT_EQ(50.0f, spinner->GetFrame().origin.x);
    EXPECT_EQ(30.0f, spinner->GetFrame().origin.y);
    host::View other;
    ShowActivityIndicator(&other, 1);
    EXPECT_EQ(spinner, GetActivityIndicator());
    EXPECT_EQ(&parent, spinner->GetSuperview());
    HideActivityIndicator();
    EXPECT_EQ(nullptr, GetActivityIndicator());
    EXPECT_TRUE(parent.GetSubviews().empty());
}

// The spinner over the rendering view stays centred when the view changes size (a rotation):
// the view's layout pass re-centres it.
TEST_F(ShellTest, TheSpinnerIsCentredAgainWhenItsViewIsLaidOut)
{
    DerudView view(host::MakeRect(0, 0, 320, 480), 2.0f);
    ShowActivityIndicator(&view, 1);
    host::ActivityIndicatorView* spinner = GetActivityIndicator();
    ASSERT_NE(nullptr, spinner);
    EXPECT_EQ(160.0f, spinner->GetFrame().origin.x);
    EXPECT_EQ(240.0f, spinner->GetFrame().origin.y);
    view.SetFrame(host::MakeRect(0, 0, 480, 320));
    view.LayoutIfNeeded();
    EXPECT_EQ(240.0f, spinner->GetFrame().origin.x);
    EXPECT_EQ(160.0f, spinner->GetFrame().origin.y);
    HideActivityIndicator();
}

// A rendering view made from a frame alone draws at scale 1, its surface the frame's size.
TEST_F(ShellTest, AViewMadeFromAFrameAloneHasScaleOne)
{
    DerudView view(host::MakeRect(0, 0, 320, 480));
    EXPECT_EQ(1.0f, view.GetContentScaleFactor());
    EXPECT_EQ(320.0f, view.GetFrame().size.width);
    EXPECT_EQ(480.0f, view.GetFrame().size.height);
    EXPECT_TRUE(view.IsMultipleTouchEnabled());
}
}

#include <filesystem>
#include <fstream>

#include "Host/UI/Compositor.h"
#include "Host/UI/ImageFile.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"

namespace
{
// A launch image whose quadrants show how it was turned: red, green, blue, white from the top left.
host::Image QuadrantImage(int w, int h)
{
    host::Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int q = (y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0);
            const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            image.rgba.insert(image.rgba.end(), {colours[q][0], colours[q][1], colours[q][2], 255});
        }
    return image;
}

// A named launch image is preferred to the launch image file of the screen.
TEST_F(ShellTest, TheSplashTakesTheNamedLaunchImageBeforeTheFile)
{
    namespace fs = std::filesystem;
    const fs::path bundle = fs::absolute("named-splash-bundle-" + std::to_string(getpid()));
    fs::create_directories(bundle);
    std::string error;
    for (const char* name : {"LaunchImage~667h.png", "LaunchImage-800-667h@2x.png"})
        ASSERT_TRUE(host::SaveImagePNG((bundle / name).string(), QuadrantImage(4, 4), error)) << error;
    DerudSetMainBundlePath(bundle.string());
    host::Window window(host::ScreenList::Get().MainScreen()->GetBounds());
    window.SetScreen(host::ScreenList::Get().MainScreen());
    ShowSplashScreen(&window);
    ASSERT_NE(nullptr, SplashScreen::Instance());
    EXPECT_EQ((bundle / "LaunchImage~667h.png").string(), SplashScreen::Instance()->imagePath());
    HideSplashScreen();
    fs::remove(bundle / "LaunchImage~667h.png");
    ShowSplashScreen(&window);
    EXPECT_EQ((bundle / "LaunchImage-800-667h@2x.png").string(), SplashScreen::Instance()->imagePath());
    HideSplashScreen();
    fs::remove_all(bundle);
}

// The launch screen the application names, when it is the phone's, makes a splash that does not
// rotate show in landscape left when no portrait is declared (the test window is in landscape
// left: such a splash needs no turn, a portrait one does), and keeps one landscape only. The
// name is read once per process: each case runs in a child of its own.
TEST_F(ShellTest, TheNamedLaunchScreenTurnsAndNarrowsASplashThatDoesNotRotate)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* launchScreen;  // null: none named
        int turns;
        unsigned orientations;
    } cases[] = {
        {nullptr, 1, 24u},
        {"LaunchScreen-iPad", 1, 24u},
        {"LaunchScreen-iPhone", 0, 8u},
    };
    for (const auto& c : cases)
    {
        auto run = [&] {
            namespace fs = std::filesystem;
            const fs::path bundle = fs::absolute("launch-screen-bundle-" + std::to_string(getpid()));
            fs::create_directories(bundle);
            std::ofstream(bundle / "Info.plist")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
                << "<key>UISupportedInterfaceOrientations</key><array><string>UIInterfaceOrientationLandscapeRight</string>"
                << "<string>UIInterfaceOrientationLandscapeLeft</string></array>\n"
                << (c.launchScreen ? std::string("<key>UILaunchStoryboardName</key><string>") + c.launchScreen + "</string>\n" : "")
                << "</dict></plist>\n";
            DerudSetMainBundlePath(bundle.string());
            DerudInitVersionFlags();
            host::Window window(host::ScreenList::Get().MainScreen()->GetBounds());
            window.SetScreen(host::ScreenList::Get().MainScreen());
            ShowSplashScreen(&window);
            std::fprintf(stderr, "turns %d, orientations %u\n", SplashScreen::Instance()->GetQuarterTurns() != 0 ? 1 : 0,
                         SplashScreenController::Instance()->GetSupportedInterfaceOrientations());
            HideSplashScreen();
            fs::remove_all(bundle);
            std::_Exit(0);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                    "turns " + std::to_string(c.turns) + ", orientations " + std::to_string(c.orientations) + "\n")
            << (c.launchScreen ? c.launchScreen : "none");
    }
}

// The phone's launch screen interface file, when the application names it, is the splash: its
// first top-level view is shown over the splash's bounds, with the views it holds, and no launch
// image is loaded although one is there. Without the name the image is shown as before. The name
// is read once per process: each case runs in a child of its own.
TEST_F(ShellTest, TheNamedLaunchScreenInterfaceFileReplacesTheLaunchImage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool named : {true, false})
    {
        auto run = [&] {
            namespace fs = std::filesystem;
            const fs::path bundle = fs::absolute("launch-file-bundle-" + std::to_string(getpid()));
            fs::create_directories(bundle);
            std::ofstream(bundle / "Info.plist")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
                << "<key>UISupportedInterfaceOrientations</key><array><string>UIInterfaceOrientationLandscapeRight</string></array>\n"
                << (named ? "<key>UILaunchStoryboardName</key><string>LaunchScreen-iPhone</string>\n" : "")
                << "</dict></plist>\n";
            std::ofstream(bundle / "LaunchScreen-iPhone.nib")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>objects</key><array>\n"
                << "<dict><key>class</key><string>UIView</string>"
                << "<key>frame</key><array><real>0</real><real>0</real><real>10</real><real>10</real></array>"
                << "<key>backgroundColor</key><array><real>0</real><real>0.5</real><real>1</real><real>1</real></array>"
                << "<key>subviews</key><array><dict><key>class</key><string>UIImageView</string>"
                << "<key>frame</key><array><real>2</real><real>3</real><real>4</real><real>4</real></array>"
                << "<key>image</key><string>Logo</string></dict></array></dict>\n"
                << "<dict><key>class</key><string>UIView</string></dict>\n"
                << "</array></dict></plist>\n";
            std::string error;
            for (const char* name : {"Logo.png", "LaunchImage~667h.png", "LaunchImage-800-667h@2x.png", "LaunchImage.png"})
                if (!host::SaveImagePNG((bundle / name).string(), QuadrantImage(4, 4), error))
                    std::_Exit(3);
            DerudSetMainBundlePath(bundle.string());
            DerudInitVersionFlags();
            host::Window window(host::ScreenList::Get().MainScreen()->GetBounds());
            window.SetScreen(host::ScreenList::Get().MainScreen());
            ShowSplashScreen(&window);
            SplashScreen& splash = *SplashScreen::Instance();
            splash.LayoutIfNeeded();
            const host::View* file = splash.xibView();
            const bool fills = file != nullptr && file->GetFrame() == splash.GetBounds();
            const bool drawn = file != nullptr && file->GetBackgroundColor().g == 0.5f && file->GetSubviews().size() == 1 &&
                               file->GetSubviews()[0]->GetImage() != nullptr;
            std::fprintf(stderr, "file %d, fills %d, drawn %d, image %d, subviews %zu\n", file != nullptr ? 1 : 0, fills ? 1 : 0,
                         drawn ? 1 : 0, splash.imagePath().empty() ? 0 : 1, splash.GetSubviews().size());
            HideSplashScreen();
            fs::remove_all(bundle);
            std::_Exit(0);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                    named ? "file 1, fills 1, drawn 1, image 0, subviews 1\n" : "file 0, fills 0, drawn 0, image 1, subviews 1\n")
            << named;
    }
}

TEST_F(ShellTest, GoldenDefaultSplash)
{
    namespace fs = std::filesystem;
    const fs::path bundle = fs::absolute("splash-bundle");
    fs::create_directories(bundle);
    std::ofstream(bundle / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>UISupportedInterfaceOrientations</key>
<array><string>UIInterfaceOrientationLandscapeRight</string><string>UIInterfaceOrientationLandscapeLeft</string></array>
<key>Derud_LoadingActivityIndicatorStyle</key><integer>0</integer>
</dict></plist>
)";
    std::string error;
    ASSERT_TRUE(host::SaveImagePNG((bundle / "LaunchImage-800-667h@2x.png").string(), QuadrantImage(750, 1334), error)) << error;
    DerudSetMainBundlePath(bundle.string());
    host::Application::Shared().SetDeviceOrientation(host::kInterfaceOrientationLandscapeRight);

    DerudAppController controller;
    host::Application::Shared().SetDelegate(&controller);
    host::Application::Shared().FinishLaunching();
    ASSERT_NE(nullptr, SplashScreen::Instance());
    EXPECT_EQ((bundle / "LaunchImage-800-667h@2x.png").string(), SplashScreen::Instance()->imagePath());
    EXPECT_EQ(24u, SplashScreenController::Instance()->GetSupportedInterfaceOrientations());
    ASSERT_NE(nullptr, GetActivityIndicator()) << "style 0 from the information dictionary";

    const host::Image shown = host::ComposeWindow(*controller.window(), 2.0f, nullptr);
    EXPECT_EQ(1334, shown.width);
    EXPECT_EQ(750, shown.height);
    golden::Image image;
    image.width = shown.width;
    image.height = shown.height;
    image.rgba.resize(shown.rgba.size());
    const size_t row = (size_t)shown.width * 4;
    for (int y = 0; y < shown.height; ++y)
        std::memcpy(&image.rgba[(size_t)(shown.height - 1 - y) * row], &shown.rgba[(size_t)y * row], row);
    EXPECT_EQ("", golden::Compare(image, std::string(DERUD_SHELL_GOLDEN_DIR) + "/default_splash.png"));
    fs::remove_all(bundle);
}
}
