/*
 * Plays one full-screen movie from request to teardown. A request pauses the engine and queues the
 * real start on the main run loop; the start builds the view controller and the VideoPlayer, and
 * the player's ready callback joins the two and presents the controller. Every ending runs through
 * finish, whose body works once per object and resumes the engine. The global slot keeps the
 * object alive while it plays, and finish empties it.
 */
#include "Classes/Derud/AVKitVideoPlayback.h"

#include "Classes/Derud/DerudInterface.h"
#include "Classes/DerudAppController.h"
#include "Classes/UI/CancelOnTouchView.h"
#include "Classes/UI/DerudView.h"
#include "Host/RunLoop/RunLoop.h"

std::shared_ptr<AVKitVideoPlayback> _AVKitVideoPlayback;

namespace
{
// Whether the controller class was found; looked up again while it was not.
bool s_ClassLoaded = false;
}

void AVKitVideoPlayback::InitClass()
{
    if (s_ClassLoaded || !host::PlayerViewController::IsAvailable())
        return;
    s_ClassLoaded = true;
    // The movie turns with the rest of the interface.
    host::PlayerViewController::SetSupportedInterfaceOrientationsHandler([] {
        // The application is looked up when the handler runs, not when it is set, so a missing
        // application or root controller just allows all orientations.
        DerudAppController* app = GetAppController();
        host::ViewController* root = app ? app->rootViewController() : nullptr;
        return root ? root->GetSupportedInterfaceOrientations() : host::kInterfaceOrientationMaskAll;
    });
}

bool AVKitVideoPlayback::IsSupported()
{
    InitClass();
    return s_ClassLoaded;
}

void AVKitVideoPlayback::ResetClass()
{
    s_ClassLoaded = false;
    host::PlayerViewController::SetSupportedInterfaceOrientationsHandler(nullptr);
}

std::shared_ptr<AVKitVideoPlayback> AVKitVideoPlayback::initAndPlay(const std::string& url, const float* rgba, bool showControls,
                                                                    const char* videoGravity, bool cancelOnTouch)
{
    // Nothing here stores the object in _AVKitVideoPlayback. If the caller drops the returned
    // pointer before the next pass, the destructor's finish lifts the pause and the queued start
    // finds the weak pointer expired.
    std::shared_ptr<AVKitVideoPlayback> playback(new AVKitVideoPlayback());
    DerudPause(1);
    // The colour must hold four floats and the gravity must be a real C string; both are copied
    // now, before the delayed start needs them.
    for (int i = 0; i < 4; ++i)
        playback->m_BgColor[i] = rgba[i];
    playback->m_ShowControls = showControls;
    playback->m_VideoGravity = videoGravity;
    playback->m_CancelOnTouch = cancelOnTouch;
    std::weak_ptr<AVKitVideoPlayback> weak = playback;
    host::RunLoop::Main().PerformAfterDelay0([weak, url] {
        if (std::shared_ptr<AVKitVideoPlayback> self = weak.lock())
            self->actuallyStartTheMovie(url);
    });
    return playback;
}

AVKitVideoPlayback::~AVKitVideoPlayback() { finish(); }

void AVKitVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The movie may have been finished between the request and this pass; going on would build a
    // controller that no later finish would take down.
    if (m_Finished)
        return;
    InitClass();
    m_VideoViewController = std::make_unique<host::PlayerViewController>();
    m_VideoViewController->SetShowsPlaybackControls(m_ShowControls);
    m_VideoViewController->GetPlayerView().SetBackgroundColor(host::View::Color{m_BgColor[0], m_BgColor[1], m_BgColor[2], m_BgColor[3]});
    m_VideoViewController->GetPlayerView().SetFrame(DerudRootViewBounds());
    m_VideoViewController->SetVideoGravity(m_VideoGravity);
    m_VideoViewController->SetTransitioningDelegate(this);
    if (m_CancelOnTouch)
    {
        // The callback goes through the slot instead of capturing this, so a touch after the slot
        // is emptied does nothing.
        m_CancelOnTouchView = std::make_unique<CancelOnTouchView>([] {
            if (_AVKitVideoPlayback)
                _AVKitVideoPlayback->finish();
        });
        m_VideoViewController->GetPlayerView().AddSubview(m_CancelOnTouchView.get());
    }
    else
    {
        DerudAddTouchOverlay(this);
        m_TakesTouches = true;
    }
    // The delegate is set before loading so that no callback is missed. A refused load calls
    // finish while this method still holds m_Lock, which is why the mutex must be recursive.
    m_VideoPlayer = std::make_unique<VideoPlayer>();
    m_VideoPlayer->delegate = this;
    if (!m_VideoPlayer->loadVideo(url))
        finish();
}

void AVKitVideoPlayback::onPlayerReady()
{
    m_VideoViewController->SetPlayer(m_VideoPlayer->player());
    // Only the plain aspect-fit gravity is widened to fill; any other gravity from the request is
    // kept.
    if (VideoPlayer::CheckScalingModeAspectFill(m_VideoPlayer->videoSize(), DerudRootViewBounds().size) &&
        m_VideoViewController->GetVideoGravity() == host::kVideoGravityResizeAspect)
        m_VideoViewController->SetVideoGravity(host::kVideoGravityResizeAspectFill);
    m_VideoPlayer->playVideoPlayer();
    DerudAppController* app = GetAppController();
    host::ViewController* top = app ? app->topMostController() : nullptr;
    // Presents only a controller that is neither on top nor already presented, so a repeated ready
    // call does not present it twice.
    if (top && top != m_VideoViewController.get() && m_VideoViewController->GetPresentingViewController() == nullptr)
        top->PresentViewController(m_VideoViewController.get());
}

void AVKitVideoPlayback::AnimationControllerForDismissedController(host::ViewController* dismissed)
{
    if (dismissed == m_VideoViewController.get())
        finish();
}

void AVKitVideoPlayback::TouchesEnded(const host::TouchSet&, const host::TouchEvent&)
{
    if (m_VideoViewController)
        m_VideoViewController->HandleTap();
}

void AVKitVideoPlayback::finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Finished)
        return;
    // Set before the teardown: if dismissing the controller calls back into finish on this thread,
    // the recursive lock lets it in and this flag turns it away.
    m_Finished = true;
    if (m_VideoViewController)
        if (host::ViewController* presenter = m_VideoViewController->GetPresentingViewController())
            presenter->DismissViewController();
    if (m_TakesTouches)
    {
        DerudRemoveTouchOverlay(this);
        m_TakesTouches = false;
    }
    if (m_CancelOnTouchView)
        m_CancelOnTouchView->RemoveFromSuperview();
    if (m_VideoPlayer)
        m_VideoPlayer->unloadPlayer();
    m_CancelOnTouchView.reset();
    // The player may be finishing from inside its own delegate call: it goes with this object.
    if (m_VideoViewController)
        m_VideoViewController->SetPlayer(nullptr);
    // Another movie may already occupy the slot, so only this object's own entry is cleared. The
    // queued copy also keeps m_Lock alive until the guard above has released it.
    if (_AVKitVideoPlayback.get() == this)
    {
        // Released on the next pass: finish may run inside this object's own callbacks.
        std::shared_ptr<AVKitVideoPlayback> released = std::move(_AVKitVideoPlayback);
        host::RunLoop::Main().DispatchMain([released] {});
    }
    // The m_Finished check keeps a late second ending from getting here and lifting a pause begun
    // since.
    if (DerudIsPaused())
        DerudPause(0);
}
