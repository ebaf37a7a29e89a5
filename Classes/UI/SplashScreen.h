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
// loading spinner. No interface files exist on this machine: the splash takes the launch-image
// path (the files beside the bundle's "Data" folder). A missing or undecodable image leaves the
// splash empty with one warning naming it. Main thread only.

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

private:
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
