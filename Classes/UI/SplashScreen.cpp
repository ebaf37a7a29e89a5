/*
 * Picks, shows, turns and removes the launch splash, and runs the loading spinner.
 * ShowSplashScreen makes the controller, whose create() reads the bundle's allowed orientations
 * and the screen size into flags shared by the whole unit. updateOrientation then chooses the
 * content from those flags, and OrientView turns it. Later rotations come back through the three
 * handlers registered by the controller's constructor: an orientable splash changes its content,
 * any other is turned back to a fixed orientation. The flags must be set before either path runs.
 * The spinner shares none of this state.
 */
#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Classes/Derud/DerudInterface.h"
#include "Classes/DerudAppController.h"
#include "Host/PropertyList/PropertyList.h"
#include "Host/UI/ImageFile.h"
#include "Host/UI/InterfaceFile.h"
#include "Host/UI/Screen.h"
#include "Host/UI/Window.h"

namespace
{
std::unique_ptr<SplashScreen> _splash;
std::unique_ptr<SplashScreenController> _controller;
// The four flags use engine orientations. create() fills them from the bundle and may then narrow
// them, so they can hold less than the application declares.
bool _canRotateToPortrait = false;
bool _canRotateToPortraitUpsideDown = false;
bool _canRotateToLandscapeLeft = false;
bool _canRotateToLandscapeRight = false;
bool _isOrientable = false;
bool _usesLaunchscreen = false;
// True makes landscape left, not portrait, the orientation a non-orientable splash is held in.
bool _nonOrientableDefaultOrientation = false;
// The turn currently applied to the splash; create() resets it because a new view starts unturned.
ViewTransformState _splashTransform;
std::unique_ptr<ActivityIndicator> _activityIndicator;

// Either side may match, so 375 x 667 and 667 x 375 both count as 667 whichever way the screen is
// held.
bool Is(float w, float h, float v) { return w == v || h == v; }

int DefaultSplashOrientation() { return _nonOrientableDefaultOrientation ? kDerudLandscapeLeft : kDerudPortrait; }

const char* OrientationSuffix(int orientation)
{
    if (!_isOrientable)
        return "";
    const bool portrait = _canRotateToPortrait || _canRotateToPortraitUpsideDown;
    const bool landscape = _canRotateToLandscapeLeft || _canRotateToLandscapeRight;
    if ((orientation == 1 || orientation == 2) && portrait)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && landscape)
        return "-Landscape";
    // An unknown or disallowed orientation lands here: portrait wins if allowed in either form,
    // else landscape, even when the bundle declares no orientation.
    return portrait ? "-Portrait" : "-Landscape";
}

// `to` is an interface orientation, hence the conversion before the engine-numbered
// updateOrientation.
void SplashWillRotate(DerudViewControllerBase&, int to)
{
    if (_isOrientable && _splash)
        _splash->updateOrientation(ConvertToDerudScreenOrientation(to));
}

// A non-orientable splash has one fixed direction, so once the controller has turned, the view is
// turned by hand against it.
void SplashDidRotate(DerudViewControllerBase& controller, int)
{
    if (!_isOrientable && _splash)
        OrientView(controller, *_splash, _splashTransform, DefaultSplashOrientation());
}

void SplashWillTransition(DerudViewControllerBase& controller, host::Size size, host::TransitionCoordinator* coordinator)
{
    // The target is worked out from the controller's present orientation plus the transition's
    // rotation, so it has to be read before the transition goes on.
    const int next = OrientationAfterTransform(UIViewControllerOrientation(controller), TransitionTargetTransform(coordinator));
    if (_isOrientable && _splash)
        _splash->updateOrientation(next);
    // The closure holds the controller by reference, so the controller must still exist when the
    // coordinator runs it.
    if (coordinator)
        coordinator->AnimateAlongsideTransition([&controller] { SplashDidRotate(controller, 0); });
    // The qualified name calls the host class's own version directly, with no virtual dispatch.
    controller.host::ViewController::ViewWillTransitionToSize(size, coordinator);
}
}

std::string LaunchImageAssetName(const LaunchImageQuery& q)
{
    if (q.pad)
        return "LaunchImage~iPad";
    if (Is(q.boundsWidth, q.boundsHeight, 568))
        return "LaunchImage~568h";
    if (Is(q.boundsWidth, q.boundsHeight, 667))
        return "LaunchImage~667h";
    if (Is(q.boundsWidth, q.boundsHeight, 736))
        return "LaunchImage~736h";
    return "LaunchImage";
}

// For example, 667 x 375 at scale 2 without a suffix gives "LaunchImage-800-667h@2x", and 736 x
// 414 at scale 3 with "-Portrait" gives "LaunchImage-800-Portrait-736h@3x". The 667 and 736 sizes
// use "-800" whatever ios7OrNewer says.
std::string LaunchImageFileName(const LaunchImageQuery& q)
{
    const char* v = q.ios7OrNewer ? "-700" : "";
    char name[128];
    if (q.pad)
    {
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", v, q.suffix, q.scale > 1.0f ? "@2x" : "");
        return name;
    }
    const float s = std::min(q.scale, 3.0f);
    // Scales between the steps round up: 1.5 gives "@2x" and 2.5 gives "@3x". The 667 branch below
    // stops at "@2x" even for larger scales.
    const char* r = s <= 1.0f ? "" : (s > 2.0f ? "@3x" : "@2x");
    if (Is(q.boundsWidth, q.boundsHeight, 568))
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", v, q.suffix, "-568h", r);
    else if (Is(q.boundsWidth, q.boundsHeight, 667))
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", "-800", q.suffix, "-667h", q.scale > 2.0f ? "@2x" : r);
    else if (Is(q.boundsWidth, q.boundsHeight, 736))
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", "-800", q.suffix, "-736h", r);
    else
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", v, q.suffix, "", r);
    return name;
}

// Null before ShowSplashScreen and after HideSplashScreen; the caller does not own the result.
SplashScreen* SplashScreen::Instance() { return _splash.get(); }

void SplashScreen::updateOrientation(int orientation)
{
    host::Screen* main = host::ScreenList::Get().MainScreen();
    LaunchImageQuery q;
    q.pad = false;  // the host is a phone-idiom device
    if (main)
    {
        q.boundsWidth = main->GetBounds().size.width;
        q.boundsHeight = main->GetBounds().size.height;
        q.scale = main->GetScale();
    }
    q.ios7OrNewer = _ios70orNewer;
    q.suffix = OrientationSuffix(orientation);

    // The launch screen's interface file, when the application uses it, replaces the image.
    const char* launchScreen = q.pad ? "LaunchScreen-iPad" : "LaunchScreen-iPhone";
    const std::string interfaceFile = DerudMainBundlePath() + "/" + launchScreen + ".nib";
    std::error_code missing;
    // The error_code overload keeps a failed file check from throwing; it then counts as no
    // interface file and the image is used.
    if (_usesLaunchscreen && std::filesystem::is_regular_file(interfaceFile, missing))
    {
        // The view is loaded once and kept across orientation changes; after a failed load the
        // next call tries again.
        if (!m_XibView)
        {
            std::vector<std::unique_ptr<host::View>> topLevel;
            std::string error;
            if (host::LoadInterfaceFile(interfaceFile, DerudMainBundlePath(), topLevel, error))
            {
                // Only the first top-level view is kept; the others are destroyed with the vector.
                m_XibView = std::move(topLevel.front());
                AddSubview(m_XibView.get());
                // The next layout pass stretches it over the splash.
                SetNeedsLayout();
            }
            else
                std::printf("SplashScreen: %s\n", error.c_str());
        }
        // Reached after a failed load too, so a bundled interface file that does not load is not
        // replaced by an image.
        return;
    }
    // The named image first (a bundle image of the asset's name), then the launch image file.
    // A missing image leaves the splash empty, silently.
    std::vector<std::string> candidates;
    if (_ios70orNewer)
        candidates.push_back(DerudMainBundlePath() + "/" + LaunchImageAssetName(q) + ".png");
    candidates.push_back(DerudMainBundlePath() + "/" + LaunchImageFileName(q) + ".png");
    auto image = std::make_shared<host::Image>();
    // The empty path doubles as the "nothing loaded" mark tested after the loop.
    m_ImagePath.clear();
    for (const std::string& path : candidates)
    {
        std::string error;
        if (host::LoadImagePNG(path, *image, error))
        {
            m_ImagePath = path;
            break;
        }
    }
    if (m_ImagePath.empty())
        image.reset();
    // The image view is made even without an image, so a later orientation change only has to swap
    // its picture.
    if (!m_ImageView)
    {
        m_ImageView = std::make_unique<host::View>(GetBounds());
        AddSubview(m_ImageView.get());
    }
    m_ImageView->SetImage(image);
}

void SplashScreen::LayoutSubviews()
{
    if (m_XibView)
        m_XibView->SetFrame(GetBounds());
    else if (m_ImageView)
        m_ImageView->SetFrame(GetBounds());
}

void SplashScreen::FreeSubviews()
{
    m_XibView.reset();
    m_ImageView.reset();
}

SplashScreenController::SplashScreenController()
{
    AddViewControllerRotationHandling(kSplashScreenControllerClass, ViewControllerRotationHandlers{&SplashWillRotate, &SplashDidRotate, &SplashWillTransition});
}

SplashScreenController* SplashScreenController::Instance() { return _controller.get(); }

// Each bit is 1 shifted by the orientation's number, so portrait with engine landscape left gives
// 2 | 8 = 10.
unsigned SplashScreenController::GetSupportedInterfaceOrientations() const
{
    return (_canRotateToPortrait ? 2u : 0u) | (_canRotateToPortraitUpsideDown ? 4u : 0u) | (_canRotateToLandscapeLeft ? 8u : 0u) |
           (_canRotateToLandscapeRight ? 16u : 0u);
}

void SplashScreenController::create(host::Window* window)
{
    const std::vector<std::string> orientations = DerudMainBundleInfo().GetStringArray("UISupportedInterfaceOrientations");
    auto declares = [&](const char* name) { return std::find(orientations.begin(), orientations.end(), name) != orientations.end(); };
    _canRotateToPortrait = declares("UIInterfaceOrientationPortrait");
    _canRotateToPortraitUpsideDown = declares("UIInterfaceOrientationPortraitUpsideDown");
    // The landscapes are crossed on purpose: the bundle names interface orientations, while the
    // flags hold engine ones.
    _canRotateToLandscapeLeft = declares("UIInterfaceOrientationLandscapeRight");
    _canRotateToLandscapeRight = declares("UIInterfaceOrientationLandscapeLeft");

    const bool pad = false;
    host::Screen* main = host::ScreenList::Get().MainScreen();
    const host::Size b = main ? main->GetBounds().size : host::Size{};
    // A 736-point side makes the splash orientable: 736 x 414 is, 667 x 375 is not.
    _isOrientable = b.height == 736 || pad || b.width == 736;
    // The launch screen the application names, when it is this device kind's.
    const char* launchScreen = DerudGetLaunchScreenXib();
    // The null test must come first, since strcmp needs a real string.
    _usesLaunchscreen = launchScreen != nullptr && _ios80orNewer &&
                        std::strcmp(launchScreen, pad ? "LaunchScreen-iPad" : "LaunchScreen-iPhone") == 0;
    // A landscape-only application without a launch screen still gets the portrait default.
    _nonOrientableDefaultOrientation = _usesLaunchscreen && !_canRotateToPortrait && !_canRotateToPortraitUpsideDown;

    _splash = std::make_unique<SplashScreen>(main ? main->GetBounds() : host::Rect());
    _splash->SetContentScaleFactor(main ? main->GetScale() : 1.0f);
    _splashTransform = ViewTransformState();
    if (_isOrientable)
        _splash->SetAutoresizingMask(18);
    else
    {
        // A fixed splash must not be offered both directions, so portrait drops the landscapes:
        // all four declared leaves the mask 2 | 4 = 6.
        if (_canRotateToPortrait || _canRotateToPortraitUpsideDown)
            _canRotateToLandscapeLeft = _canRotateToLandscapeRight = false;
        // With a launch screen, landscape left alone remains, matching DefaultSplashOrientation.
        if (_canRotateToLandscapeLeft && _usesLaunchscreen)
            _canRotateToLandscapeRight = false;
    }
    SetView(_splash.get());
    SetWantsFullScreenLayout(true);
    if (window)
    {
        window->AddSubview(_splash.get());
        window->SetRootViewController(this);
    }
    _splash->updateOrientation(UIViewControllerOrientation(*this));
    // An orientable splash is asked for the orientation the controller already has, so only a
    // fixed one can need a turn here.
    const int show = _isOrientable ? UIViewControllerOrientation(*this) : DefaultSplashOrientation();
    OrientView(*this, *_splash, _splashTransform, show);
    // The turned splash lays its image out before anything draws it (the launch draws the
    // splash before a turn of the run loop).
    _splash->LayoutIfNeeded();
}

void ShowSplashScreen(host::Window* window)
{
    // Stored before create() runs, so Instance() already answers while the splash is being built.
    _controller = std::make_unique<SplashScreenController>();
    _controller->create(window);
}

// The window is given the controller as a plain pointer, so the root is cleared before the
// controller is destroyed; a root that is already another controller is left alone. A repeated
// call does nothing.
void HideSplashScreen()
{
    if (_splash)
    {
        // The window still holds the splash controller as its root until the game's takes over.
        if (auto* window = dynamic_cast<host::Window*>(_splash->GetSuperview()); window && window->GetRootViewController() == _controller.get())
            window->SetRootViewController(nullptr);
        _splash->RemoveFromSuperview();
        _splash->FreeSubviews();
    }
    _splash.reset();
    _controller.reset();
}

bool SplashIsOrientable() { return _isOrientable; }
ViewTransformState& SplashTransform() { return _splashTransform; }

void ActivityIndicator::show(host::View* parent)
{
    _parent = parent;
    if (parent)
        parent->AddSubview(this);
    LayoutSubviews();
    StartAnimating();
}

// Centred in its parent (at the origin without one), also after the parent changed size.
void ActivityIndicator::LayoutSubviews()
{
    // A 20 x 20 spinner in a 667 x 375 parent is placed at (323.5, 177.5); its own size is kept.
    const host::Rect b = _parent ? _parent->GetBounds() : host::Rect();
    const host::Size size = GetFrame().size;
    SetFrame(host::MakeRect(b.size.width * 0.5f - size.width * 0.5f, b.size.height * 0.5f - size.height * 0.5f, size.width,
                            size.height));
}

void ShowActivityIndicator(host::View* view, int style)
{
    // One spinner exists at a time: a second request is ignored, even for another view or style,
    // and a negative style shows none.
    if (_activityIndicator || style < 0)
        return;
    _activityIndicator = std::make_unique<ActivityIndicator>(style);
    host::Screen* main = host::ScreenList::Get().MainScreen();
    _activityIndicator->SetContentScaleFactor(main ? main->GetScale() : 1.0f);
    _activityIndicator->show(view);
}

void ShowActivityIndicator(host::View* view) { ShowActivityIndicator(view, DerudGetShowActivityIndicatorOnLoading()); }

void HideActivityIndicator()
{
    if (!_activityIndicator)
        return;
    _activityIndicator->StopAnimating();
    // Detached before it is destroyed, so the parent is not left listing a dead subview.
    _activityIndicator->RemoveFromSuperview();
    _activityIndicator.reset();
}

host::ActivityIndicatorView* GetActivityIndicator() { return _activityIndicator.get(); }

void DerudStartActivityIndicator() { ShowActivityIndicator(DerudGetGLView()); }
void DerudStopActivityIndicator() { HideActivityIndicator(); }
