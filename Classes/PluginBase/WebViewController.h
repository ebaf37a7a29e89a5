#pragma once

#include <memory>
#include <string>

#include "Host/Touch/Touch.h"
#include "Host/UI/View.h"

// The in-app web page a plug-in may open over the game: a page area and a "Close" button below
// it, in the key window. A load fails at once (kNoWebViewDescription), as on a device that cannot
// show web pages, and the page area shows the error page of the failure; closing it resumes the
// player, which the plug-in paused to open it. Nothing in the shell or the engine makes one.
//
// Main thread only.
class WebViewController;

// The page area: white, scaling its page to fit; it shows the text of its page centred, a line
// for each break, in the red of the error page.
class WebPageView : public host::View
{
public:
    explicit WebPageView(const host::Rect& frame);
    void SetPage(const std::string& html) { m_Page = html; }
    const std::string& GetPage() const { return m_Page; }
    host::Image DrawContent(int width, int height, float scale) const override;

private:
    std::string m_Page;
};

// A rounded-rectangle button with a title on a clear background; a touch that comes down and
// goes up inside it is a tap. Its touches are its own, never the game's.
class WebCloseButton : public host::View, public host::TouchResponder
{
public:
    WebCloseButton(const host::Rect& frame, WebViewController* target);
    ~WebCloseButton() override;
    const char* GetTitle() const { return "Close"; }
    host::Image DrawContent(int width, int height, float scale) const override;

    void TouchesBegan(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesMoved(const host::TouchSet&, const host::TouchEvent&) override {}
    void TouchesEnded(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesCancelled(const host::TouchSet& touches, const host::TouchEvent& event) override;

private:
    bool Inside(const host::Touch& touch) const;

    WebViewController* m_Target;
    const host::Touch* m_Down = nullptr;
};

class WebViewController
{
public:
    WebViewController();
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Adds the page area and then the button to the key window, then loads the URL (which
    // fails here).
    void Load(const std::string& url);
    // The "Close" button: takes both away and resumes the player.
    void Action();
    // A failed load: the page becomes the error page with the failure's description.
    void DidFailLoadWithError(const std::string& description);

    bool IsShown() const { return m_WebView->GetSuperview() != nullptr; }
    const std::string& GetURL() const { return m_URL; }
    // The HTML the page area shows (empty until a load finished or failed).
    const std::string& GetPage() const { return m_WebView->GetPage(); }
    WebPageView& webView() { return *m_WebView; }
    WebCloseButton& closeButton() { return *m_CloseButton; }

    static std::string ErrorPage(const std::string& description);
    static const char* const kNoWebViewDescription;

private:
    void RemoveViews();

    std::unique_ptr<WebPageView> m_WebView;
    std::unique_ptr<WebCloseButton> m_CloseButton;
    std::string m_URL;
};
