#include "Classes/PluginBase/WebViewController.h"

#include "Classes/Derud/DerudInterface.h"

const char* const WebViewController::kNoWebViewDescription = "Web pages cannot be shown on this device.";

WebViewController::~WebViewController()
{
    RemoveViews();
}

void WebViewController::Load(const std::string& url)
{
    m_Shown = true;
    m_URL = url;
    DidFailLoadWithError(kNoWebViewDescription);
}

void WebViewController::Action()
{
    RemoveViews();
    DerudPause(0);
}

void WebViewController::DidFailLoadWithError(const std::string& description)
{
    m_Page = ErrorPage(description);
}

std::string WebViewController::ErrorPage(const std::string& description)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + description + "</font></center></html>";
}

void WebViewController::RemoveViews()
{
    m_Shown = false;
}
