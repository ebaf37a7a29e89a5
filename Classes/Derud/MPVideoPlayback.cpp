/*
 * Plays one full-screen movie through the movie player controller, with the engine paused from the
 * request until the end. The request records its settings and leaves the start to the run loop,
 * which builds the player, watches its notifications and puts its view on screen. Failure to
 * start, an unusable movie, the movie's end and a cancelling touch all lead to the same finish
 * function, which takes everything down once and resumes the engine. A recursive lock and a
 * finished flag keep start and finish from disturbing each other.
 */
#include "Classes/Derud/MPVideoPlayback.h"

#include "Classes/Derud/DerudInterface.h"
#include "Classes/Derud/VideoPlayer.h"
#include "Classes/DerudAppController.h"
#include "Classes/UI/CancelOnTouchView.h"
#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/RunLoop/RunLoop.h"

std::shared_ptr<MPVideoPlayback> _MPVideoPlayback;

namespace
{
host::View* RootView()
{
    DerudAppController* app = GetAppController();
    return app ? app->rootView() : nullptr;
}
}

std::shared_ptr<MPVideoPlayback> MPVideoPlayback::initAndPlay(const std::string& url, const float* rgba, int controlStyle,
                                                              int scalingMode, bool cancelOnTouch)
{
    std::shared_ptr<MPVideoPlayback> playback(new MPVideoPlayback());
    DerudPause(1);
    for (int i = 0; i < 4; ++i)
        playback->m_BgColor[i] = rgba[i];
    playback->m_ControlMode = controlStyle;
    playback->m_ScalingMode = scalingMode;
    playback->m_CancelOnTouch = cancelOnTouch;
    DerudRegisterViewControllerListener(playback.get());
    playback->m_Listening = true;
    // A weak reference, so the waiting start does not keep alive a playback that has been dropped
    // meanwhile; the URL is copied because the caller's string may be gone by then.
    std::weak_ptr<MPVideoPlayback> weak = playback;
    host::RunLoop::Main().PerformAfterDelay0([weak, url] {
        if (std::shared_ptr<MPVideoPlayback> self = weak.lock())
            self->actuallyStartTheMovie(url);
    });
    return playback;
}

// Covers a playback dropped without finish(); after a normal end the finished flag makes this a
// no-op.
MPVideoPlayback::~MPVideoPlayback() { finish(); }

void MPVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    // The lock has to be recursive: when no player can be made, finish() takes it again on this
    // same thread.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The movie may have been finished between the request and this start; going on would show a
    // movie that nothing would end.
    if (m_Finished)
        return;
    m_MoviePlayer = host::MoviePlayerController::Make(url);
    if (!m_MoviePlayer)
    {
        finish();
        return;
    }
    m_MoviePlayer->GetBackgroundView().SetBackgroundColor(host::View::Color{m_BgColor[0], m_BgColor[1], m_BgColor[2], m_BgColor[3]});
    m_MoviePlayer->PrepareToPlay();
    m_MoviePlayer->SetControlStyle(m_ControlMode);
    m_MoviePlayer->SetScalingMode(m_ScalingMode);

    host::NotificationCenter& center = host::NotificationCenter::Default();
    host::MoviePlayerController* player = m_MoviePlayer.get();
    // The callbacks capture a plain this, so finish() has to remove the observers before the
    // object can go. Passing the player as sender keeps out notifications from other movies.
    center.AddObserver(this, host::kMoviePlayerPlaybackDidFinishNotification, player, [this](const host::Notification&) { finish(); });
    center.AddObserver(this, host::kMoviePlayerDidExitFullscreenNotification, player, [this](const host::Notification&) { finish(); });
    center.AddObserver(this, host::kMovieSourceTypeAvailableNotification, player,
                       [this](const host::Notification&) { moviePlayBackSourceTypeAvailable(); });
    center.AddObserver(this, host::kMovieMediaTypesAvailableNotification, player,
                       [this](const host::Notification&) { moviePlayBackMediaTypesAvailable(); });
    center.AddObserver(this, host::kMovieNaturalSizeAvailableNotification, player,
                       [this](const host::Notification&) { moviePlayBackNaturalSizeAvailable(); });
    // Observed with no particular sender. After the audio route changes, playback is started again
    // if the player still exists.
    center.AddObserver(this, host::kAudioSessionRouteChangeNotification, nullptr, [this](const host::Notification&) {
        if (m_MoviePlayer)
            m_MoviePlayer->Play();
    });

    host::View* root = RootView();
    m_MoviePlayer->GetView().SetFrame(root ? root->GetBounds() : host::Rect());
    host::View* shown = &m_MoviePlayer->GetView();
    if (m_CancelOnTouch)
    {
        // Goes through the global pointer and not this, so a touch finds nothing to do once the
        // playback has been let go.
        m_CancelOnTouchView = std::make_unique<CancelOnTouchView>([] {
            if (_MPVideoPlayback)
                _MPVideoPlayback->finish();
        });
        // The movie's view goes inside the touch view, and the touch view is what the root then
        // gets; without cancelling, the movie's view is added directly.
        m_CancelOnTouchView->AddSubview(shown);
        shown = m_CancelOnTouchView.get();
    }
    if (root)
        root->AddSubview(shown);
}

void MPVideoPlayback::moviePlayBackSourceTypeAvailable()
{
    // An unknown source cannot be played, so it ends the movie instead of leaving the engine
    // paused behind an empty screen.
    if (m_MoviePlayer && m_MoviePlayer->GetMovieSourceType() == host::MoviePlayerController::kSourceTypeUnknown)
        finish();
}

void MPVideoPlayback::moviePlayBackMediaTypesAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->GetMovieMediaTypes() == 0)
        finish();
}

void MPVideoPlayback::moviePlayBackNaturalSizeAvailable()
{
    if (!m_MoviePlayer)
        return;
    const host::Size screen = DerudRootViewBounds().size;
    // Only aspect fit (1) is ever changed, to aspect fill (2), and only if the size check agrees;
    // the other modes stay as requested.
    if (VideoPlayer::CheckScalingModeAspectFill(m_MoviePlayer->GetNaturalSize(), screen) && m_MoviePlayer->GetScalingMode() == 1)
        m_MoviePlayer->SetScalingMode(2);
}

void MPVideoPlayback::viewDidLayoutSubviews(const host::Notification&)
{
    if (m_MoviePlayer)
        m_MoviePlayer->GetView().SetFrame(DerudRootViewBounds());
}

void MPVideoPlayback::finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Once: a finished playback that is destroyed later (or finished again by a late
    // notification) must not resume an engine that a newer movie has paused.
    if (m_Finished)
        return;
    // Set before the teardown, so a notification raised by stopping the player comes back here and
    // returns at once.
    m_Finished = true;
    if (m_MoviePlayer)
    {
        host::NotificationCenter::Default().RemoveObserver(this);
        m_MoviePlayer->GetView().RemoveFromSuperview();
        if (m_CancelOnTouchView)
            m_CancelOnTouchView->RemoveFromSuperview();
        m_CancelOnTouchView.reset();
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
        m_MoviePlayer.reset();
    }
    if (m_Listening)
    {
        // The listener was registered as a plain pointer and must be withdrawn before this object
        // is destroyed.
        DerudUnregisterViewControllerListener(this);
        m_Listening = false;
    }
    // Compared first, because the global may already hold a newer movie, which must stay.
    if (_MPVideoPlayback.get() == this)
    {
        // Released on the next pass: finish may run inside this object's own callbacks.
        std::shared_ptr<MPVideoPlayback> released = std::move(_MPVideoPlayback);
        host::RunLoop::Main().DispatchMain([released] {});
    }
    // Comes last, so the engine resumes only once the player and its views are gone.
    if (DerudIsPaused())
        DerudPause(0);
}
