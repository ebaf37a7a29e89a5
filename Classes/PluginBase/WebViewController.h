#pragma once

#include <string>

// The in-app web page a plug-in may open over the game: a page area and a "Close" button below
// it. A load fails at once (kNoWebViewDescription), as on a device that cannot show web pages,
// and the controller holds the error page a failed load shows; closing it resumes the player,
// which the plug-in paused to open it. Nothing in the shell or the engine makes one.
//
// Main thread only.
class WebViewController
{
public:
    WebViewController() = default;
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Shows the page area and the button, then loads the URL (which fails here).
    void Load(const std::string& url);
    // The "Close" button: takes both away and resumes the player.
    void Action();
    // A failed load: the page becomes the error page with the failure's description.
    void DidFailLoadWithError(const std::string& description);

    bool IsShown() const { return m_Shown; }
    const std::string& GetURL() const { return m_URL; }
    // The HTML the page area shows (empty until a load finished or failed).
    const std::string& GetPage() const { return m_Page; }
    const char* GetCloseButtonTitle() const { return "Close"; }

    static std::string ErrorPage(const std::string& description);
    static const char* const kNoWebViewDescription;

private:
    void RemoveViews();

    bool m_Shown = false;
    std::string m_URL;
    std::string m_Page;
};
