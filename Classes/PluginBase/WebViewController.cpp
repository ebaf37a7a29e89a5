/*
 * Shows an error page in place of web content, with a button below it that closes the page and
 * resumes the player. Load adds both views to the key window and goes straight to the failure
 * path, which builds a small HTML string for the page view. That view strips the tags and draws
 * the remaining text as centred lines. A touch that begins and ends on the button reaches Action,
 * which removes the views and unpauses.
 */
#include "Classes/PluginBase/WebViewController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Host/TextDrawing/TextRasterizer.h"
#include "Host/UI/Application.h"
#include "Host/UI/Window.h"
#include "Classes/UI/DerudView.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Player/PlayerPauseState.h"

const char* const WebViewController::kNoWebViewDescription = "Web pages cannot be shown on this device.";

namespace
{
const uint8_t kPageTextColor[4] = {255, 0, 0, 255};
const uint8_t kButtonTitleColor[4] = {0, 122, 255, 255};
// "size=+5" is the largest of the page's font sizes.
constexpr float kPageFontPoints = 32.0f;
constexpr float kButtonFontPoints = 18.0f;

// Every byte is zero, alpha included, so whatever is not drawn over stays transparent.
host::Image Cleared(int width, int height)
{
    host::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign((size_t)width * (size_t)height * 4, 0);
    return image;
}

// The lines of text a page shows: tags left out, a line break at each "<br>".
std::vector<std::string> PageLines(const std::string& html)
{
    // Starts with one empty line so that back() is valid from the first character. The error page
    // "...An error occurred:<br>text</font>..." ends up as two lines, "An error occurred:" and
    // "text".
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < html.size();)
    {
        if (html[i] != '<')
        {
            lines.back() += html[i++];
            continue;
        }
        // A tag that is never closed ends the scan, and the text from its '<' onwards is dropped.
        const size_t end = html.find('>', i);
        if (end == std::string::npos)
            break;
        std::string tag = html.substr(i + 1, end - i - 1);
        std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        if (tag == "br" || tag == "br/" || tag == "br /")
            lines.emplace_back();
        i = end + 1;
    }
    // Empty lines go, so several breaks in a row leave no gap, and a page made only of tags yields
    // no lines at all.
    lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
    return lines;
}
}

WebPageView::WebPageView(const host::Rect& frame) : host::View(frame)
{
    SetBackgroundColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
}

host::Image WebPageView::DrawContent(int width, int height, float scale) const
{
    const std::vector<std::string> lines = PageLines(m_Page);
    if (lines.empty())
        return host::Image();
    host::Image image = Cleared(width, height);
    host::TextRasterizer& raster = host::TextRasterizer::Shared();
    const host::PixelRect all{0, 0, width, height};
    // Scaled to fit: the widest line takes at most the page's width.
    int size = (int)std::lround(kPageFontPoints * scale);
    for (const std::string& line : lines)
    {
        const int w = raster.MeasureLine(line, size);
        if (w > width && w > 0)
            size = std::max(1, size * width / w);
    }
    int y = 0;
    for (const std::string& line : lines)
    {
        raster.DrawLine(image, (width - raster.MeasureLine(line, size)) / 2, y, line, size, kPageTextColor, all);
        y += raster.LineHeight(size);
    }
    return image;
}

WebCloseButton::WebCloseButton(const host::Rect& frame, WebViewController* target) : host::View(frame), m_Target(target)
{
    // Both registrations are keyed by this view's address, so the destructor undoes them.
    DerudSetViewTouchProcessing(this, iphone::kTouchPolicyIgnore);
    host::AddTouchTakingView(this, this);
}

WebCloseButton::~WebCloseButton()
{
    host::RemoveTouchTakingView(this);
    DerudDropViewTouchProcessing(this);
}

host::Image WebCloseButton::DrawContent(int width, int height, float scale) const
{
    host::Image image = Cleared(width, height);
    host::TextRasterizer& raster = host::TextRasterizer::Shared();
    const int size = (int)std::lround(kButtonFontPoints * scale);
    const int x = (width - raster.MeasureLine(GetTitle(), size)) / 2;
    raster.DrawLine(image, x, (height - raster.LineHeight(size)) / 2, GetTitle(), size, kButtonTitleColor, host::PixelRect{0, 0, width, height});
    return image;
}

bool WebCloseButton::Inside(const host::Touch& touch) const
{
    // The right and bottom edges are exclusive: in a frame 320 wide, x = 319.5 is inside and x =
    // 320 is not.
    const host::Point p = touch.LocationInView(this);
    return p.x >= 0.0f && p.y >= 0.0f && p.x < GetFrame().size.width && p.y < GetFrame().size.height;
}

void WebCloseButton::TouchesBegan(const host::TouchSet& touches, const host::TouchEvent&)
{
    // The first touch is followed until it ends or is cancelled; further fingers are ignored
    // meanwhile.
    if (!m_Down && !touches.empty())
        m_Down = touches.front().get();
}

void WebCloseButton::TouchesEnded(const host::TouchSet& touches, const host::TouchEvent&)
{
    for (const std::shared_ptr<host::Touch>& t : touches)
    {
        if (t.get() != m_Down)
            continue;
        // Cleared before the action, because the button may no longer exist afterwards. Lifting
        // the finger outside the button also clears it, but without closing the page.
        m_Down = nullptr;
        // The action may destroy the controller and this button with it: nothing after it.
        if (Inside(*t) && m_Target)
            m_Target->Action();
        return;
    }
}

void WebCloseButton::TouchesCancelled(const host::TouchSet& touches, const host::TouchEvent&)
{
    for (const std::shared_ptr<host::Touch>& t : touches)
        if (t.get() == m_Down)
            m_Down = nullptr;
}

WebViewController::WebViewController()
    : m_WebView(std::make_unique<WebPageView>(host::MakeRect(0, 16, 320, 432)))
    , m_CloseButton(std::make_unique<WebCloseButton>(host::MakeRect(0, 448, 320, 32), this))
{
}

WebViewController::~WebViewController()
{
    // Takes the views out of the window before the members that own them are destroyed.
    RemoveViews();
}

void WebViewController::Load(const std::string& url)
{
    // Without a key window the views are not attached, but the URL and the error page are still
    // set.
    if (host::Window* key = host::Application::Shared().GetKeyWindow())
    {
        key->AddSubview(m_WebView.get());
        key->AddSubview(m_CloseButton.get());
    }
    m_URL = url;
    DidFailLoadWithError(kNoWebViewDescription);
}

void WebViewController::Action()
{
    RemoveViews();
    SetPlayerPause(kPlayerRunning, true);
}

void WebViewController::DidFailLoadWithError(const std::string& description)
{
    m_WebView->SetPage(ErrorPage(description));
}

std::string WebViewController::ErrorPage(const std::string& description)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + description + "</font></center></html>";
}

void WebViewController::RemoveViews()
{
    m_WebView->RemoveFromSuperview();
    m_CloseButton->RemoveFromSuperview();
}
