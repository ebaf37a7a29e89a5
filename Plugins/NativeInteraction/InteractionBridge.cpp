/*
 * Turns the app's C calls into calls on the two shared controllers, and answers the Wi-Fi and URL
 * questions itself. Pointers are made into strings at this border, so the controllers never see a
 * null one. Nothing is kept here between calls: the state asked about, such as the finished
 * activity or the photo permission, lives in the controllers.
 */
#include "Plugins/NativeInteraction/InteractionBridge.h"

#include <strings.h>

#include <sstream>
#include <string>
#include <vector>

#include "Classes/Derud/PlatformGlue.h"
#include "Plugins/NativeInteraction/ImageImportController.h"
#include "Plugins/NativeInteraction/InteractionController.h"
#include "Plugins/NativeInteraction/Reachability.h"

namespace
{
// Building a std::string from a null pointer is undefined, hence the test.
std::string Text(const char* utf8) { return utf8 != nullptr ? utf8 : ""; }

bool HasScheme(const char* url, const char* scheme)
{
    const size_t length = std::string(scheme).size();
    return strncasecmp(url, scheme, length) == 0 && url[length] == ':';
}
}

bool CanOpenURLScheme(const char* url)
{
    return url != nullptr && (HasScheme(url, "http") || HasScheme(url, "https") || HasScheme(url, "mailto"));
}

extern "C" void ShowMovieInteractionMenu(const char* path, float x, float y)
{
    InteractionController::GetInstance().PresentMovieInteractionMenu(Text(path), x, y);
}

extern "C" void ShowPDFInteractionMenu(const char* path, float x, float y)
{
    InteractionController::GetInstance().PresentPDFInteractionMenu(Text(path), x, y);
}

extern "C" void ShowImageImportMenu() { ImageImportController::GetInstance().PresentImageImportMenu(); }

extern "C" bool IsWifiEnabled()
{
    // With no reachability object the answer is false, the same as for a cellular link or none.
    std::unique_ptr<Reachability> internet = Reachability::reachabilityForInternetConnection();
    return internet && internet->currentReachabilityStatus() == ReachableViaWiFi;
}

// The scheme test comes first, so a null or refused address never reaches OpenURL.
extern "C" bool CanOpenUrl(const char* url) { return CanOpenURLScheme(url) && OpenURL(url); }

extern "C" bool IsActivityCompleted() { return InteractionController::GetInstance().IsActivityFinished(); }

extern "C" void ResetIsActivityCompleted() { InteractionController::GetInstance().ResetIsActivityFinished(); }

extern "C" bool HasPhotoLibaryPermission() { return ImageImportController::GetInstance().HasPhotoLibaryPermission(); }

extern "C" void SetAudioCategory() { InteractionController::GetInstance().SetAudioCategory(); }

extern "C" bool ShowShareInteractionMenu(const char* path, const char* excludedActivityTypes)
{
    std::vector<std::string> excluded;
    std::istringstream lines(Text(excludedActivityTypes));
    // Blank lines are dropped: "a\n\nb" gives the two types "a" and "b".
    for (std::string type; std::getline(lines, type);)
        if (!type.empty())
            excluded.push_back(type);
    return InteractionController::GetInstance().ShowShareMenu(Text(path), excluded);
}
