#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Host/MoviePlayer/MoviePlayer.h"
#include "Host/MoviePlayer/PlayerLayer.h"
#include "Host/UI/View.h"
#include "Host/UI/ViewController.h"

// The full-screen player's view controller: a player shown over the window with a video gravity,
// playback controls or none, a background colour. A tap toggles pause; Escape (the controls'
// Done) dismisses it, which its transitioning delegate hears first.
//
// The class is what a system framework would provide: IsAvailable says whether this machine has
// it (tests turn it off to take the other road). Its orientations come from the class's handler
// slot when one is set (the platform's per-class method replacement).
//
// Main thread only.
namespace host
{
extern const char* const kVideoGravityResizeAspect;
extern const char* const kVideoGravityResizeAspectFill;
extern const char* const kVideoGravityResize;

class PlayerViewController : public ViewController
{
public:
    class TransitioningDelegate
    {
    public:
        virtual ~TransitioningDelegate() = default;
        // The user dismissed `dismissed`.
        virtual void AnimationControllerForDismissedController(ViewController* dismissed) = 0;
    };

    static bool IsAvailable();
    static void SetAvailable(bool available);
    // Null restores the default (every orientation).
    static void SetSupportedInterfaceOrientationsHandler(std::function<unsigned()> handler);

    PlayerViewController();
    ~PlayerViewController() override;

    unsigned GetSupportedInterfaceOrientations() const override;

    View& GetPlayerView() { return m_View; }
    // The player's picture shows in the player view from then on.
    void SetPlayer(MoviePlayer* player)
    {
        m_Player = player;
        m_Layer.SetPlayer(player);
    }
    MoviePlayer* GetPlayer() const { return m_Player; }
    void SetShowsPlaybackControls(bool shows) { m_ShowsControls = shows; }
    bool GetShowsPlaybackControls() const { return m_ShowsControls; }
    void SetVideoGravity(const std::string& gravity);
    const std::string& GetVideoGravity() const { return m_Gravity; }
    void SetTransitioningDelegate(TransitioningDelegate* delegate) { m_Transitioning = delegate; }

    // The user's input.
    PlayerLayer& GetPlayerLayer() { return m_Layer; }

    void HandleTap();
    void HandleEscape();
    bool HandleEscapeKey() override
    {
        HandleEscape();
        return true;
    }

private:
    View m_View;
    PlayerLayer m_Layer{m_View};
    MoviePlayer* m_Player = nullptr;
    bool m_ShowsControls = true;
    std::string m_Gravity = kVideoGravityResizeAspect;
    TransitioningDelegate* m_Transitioning = nullptr;
};
}
