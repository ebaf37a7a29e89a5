#pragma once

#include <memory>
#include <string>

#include "Classes/UI/DerudViewControllers.h"
#include "Classes/UI/OrientationSupport.h"
#include "Host/UI/View.h"

namespace host
{
class Window;
}

// The splash screen shown from window creation until the game view's first frame, and the
// loading spinner. When the application names this device kind's launch screen and the bundle
// holds its interface file ("LaunchScreen-iPhone.nib", Host/UI/InterfaceFile.h), the file's
// first view is the splash; otherwise the launch image (the files beside the bundle's "Data"
// folder: the image named after the asset, then the launch image file). A missing or
// undecodable image leaves the splash empty, silently. Main thread only.

// What decides the launch image's name.
struct LaunchImageQuery
{
    bool pad = false;
    float boundsWidth = 0, boundsHeight = 0;  // main screen, points
    float scale = 1;
    bool ios7OrNewer = true;
    const char* suffix = "";  // "", "-Portrait" or "-Landscape"
};
// The asset name tried first ("LaunchImage~667h" ...) and the file name without ".png".
std::string LaunchImageAssetName(const LaunchImageQuery& q);
std::string LaunchImageFileName(const LaunchImageQuery& q);

class SplashScreen : public host::View
{
public:
    using host::View::View;
    static SplashScreen* Instance();
    void updateOrientation(int orientation);
    void LayoutSubviews() override;
    void FreeSubviews();
    // The file the splash loaded its image from ("" when none was found).
    const std::string& imagePath() const { return m_ImagePath; }

    // The view loaded from the launch screen's interface file, or null.
    host::View* xibView() const { return m_XibView.get(); }

private:
    std::unique_ptr<host::View> m_XibView;
    std::unique_ptr<host::View> m_ImageView;
    std::string m_ImagePath;
};

class SplashScreenController : public DerudViewControllerBase
{
public:
    SplashScreenController();
    static SplashScreenController* Instance();
    bool ShouldAutorotate() const override { return true; }
    unsigned GetSupportedInterfaceOrientations() const override;
    void create(host::Window* window);

protected:
    ViewControllerClass RotationClass() const override { return kSplashScreenControllerClass; }
};

// The loading spinner: centred in the view it is shown in, re-centred whenever that view (the
// rendering view tells its subviews) is laid out again.
class ActivityIndicator : public host::ActivityIndicatorView, public host::ViewLayoutListener
{
public:
    using host::ActivityIndicatorView::ActivityIndicatorView;
    // Keeps the parent, adds itself to it and starts animating.
    void show(host::View* parent);
    void LayoutSubviews() override;
    void OnDerudUpdateViewLayout() override { LayoutSubviews(); }

private:
    host::View* _parent = nullptr;
};

void ShowSplashScreen(host::Window* window);
void HideSplashScreen();
bool SplashIsOrientable();
ViewTransformState& SplashTransform();

void ShowActivityIndicator(host::View* view, int style);
void ShowActivityIndicator(host::View* view);
void HideActivityIndicator();
host::ActivityIndicatorView* GetActivityIndicator();
void DerudStartActivityIndicator();
void DerudStopActivityIndicator();
