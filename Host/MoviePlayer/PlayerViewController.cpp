/*
 * Connects a full-screen player's settings and input to its layer: gravity names become layer
 * gravities, a tap drives the player, and Escape goes to the delegate. Availability and the
 * orientations handler are shared by all controllers in the process.
 */
#include "Host/MoviePlayer/PlayerViewController.h"

namespace host
{
const char* const kVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
const char* const kVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
const char* const kVideoGravityResize = "AVLayerVideoGravityResize";

namespace
{
bool s_Available = true;
std::function<unsigned()>& OrientationsHandler()
{
    static std::function<unsigned()> handler;
    return handler;
}
}

bool PlayerViewController::IsAvailable() { return s_Available; }
void PlayerViewController::SetAvailable(bool available) { s_Available = available; }

void PlayerViewController::SetSupportedInterfaceOrientationsHandler(std::function<unsigned()> handler)
{
    OrientationsHandler() = std::move(handler);
}

PlayerViewController::PlayerViewController()
{
    SetView(&m_View);
    SetVideoGravity(m_Gravity);
}

void PlayerViewController::SetVideoGravity(const std::string& gravity)
{
    m_Gravity = gravity;
    // A name that matches neither of the other two falls back to aspect, though GetVideoGravity
    // still returns it as given.
    m_Layer.SetGravity(gravity == kVideoGravityResize           ? PlayerLayer::kGravityResize
                       : gravity == kVideoGravityResizeAspectFill ? PlayerLayer::kGravityAspectFill
                                                                  : PlayerLayer::kGravityAspect);
}

// The base class was given the address of m_View, a member destroyed before the base, so it is
// withdrawn here.
PlayerViewController::~PlayerViewController() { SetView(nullptr); }

unsigned PlayerViewController::GetSupportedInterfaceOrientations() const
{
    const std::function<unsigned()>& handler = OrientationsHandler();
    // The qualified call reaches the base version; an unqualified one would call this override
    // again without end.
    return handler ? handler() : ViewController::GetSupportedInterfaceOrientations();
}

void PlayerViewController::HandleTap()
{
    if (!m_Player)
        return;
    if (m_Player->GetRate() != 0.0f)
        m_Player->Pause();
    else
        m_Player->Play();
}

void PlayerViewController::HandleEscape()
{
    // The delegate may end the playback and destroy this controller: nothing after it.
    if (m_Transitioning)
        m_Transitioning->AnimationControllerForDismissedController(this);
}
}
