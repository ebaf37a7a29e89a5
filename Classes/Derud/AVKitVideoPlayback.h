#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Classes/Derud/VideoPlayer.h"
#include "Host/MoviePlayer/PlayerViewController.h"
#include "Host/Touch/Touch.h"

class CancelOnTouchView;

// A full-screen movie over the player view controller: the movie loads through VideoPlayer;
// once it is ready the controller shows it, presented from the top-most controller, the engine
// paused from the request until `finish`. It finishes at the movie's end, on a load error, when
// the user dismisses the controller, on a cancelling touch and on a new request.
//
// Main thread only; `finish` holds the object's lock. The object is held by the shell's
// current-playback slot.
class AVKitVideoPlayback : public VideoPlayerDelegate,
                           public host::PlayerViewController::TransitioningDelegate,
                           public host::TouchResponder,
                           public std::enable_shared_from_this<AVKitVideoPlayback>
{
public:
    // Looks the controller class up once (its orientations become the root controller's).
    static void InitClass();
    static bool IsSupported();
    // Forgets the lookup (tests take both roads in one process).
    static void ResetClass();

    static std::shared_ptr<AVKitVideoPlayback> initAndPlay(const std::string& url, const float* rgba, bool showControls,
                                                           const char* videoGravity, bool cancelOnTouch);
    ~AVKitVideoPlayback() override;

    void actuallyStartTheMovie(const std::string& url);
    void finish();

    host::PlayerViewController* videoViewController() const { return m_VideoViewController.get(); }
    VideoPlayer* videoPlayer() const { return m_VideoPlayer.get(); }
    CancelOnTouchView* cancelOnTouchView() const { return m_CancelOnTouchView.get(); }

    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override { finish(); }
    void onPlayerError(const VideoPlayerError*) override { finish(); }
    void AnimationControllerForDismissedController(host::ViewController* dismissed) override;

    // Touches while the controller is up (without a cancel view): a tap is the controller's.
    void TouchesBegan(const host::TouchSet&, const host::TouchEvent&) override {}
    void TouchesMoved(const host::TouchSet&, const host::TouchEvent&) override {}
    void TouchesEnded(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesCancelled(const host::TouchSet&, const host::TouchEvent&) override {}

private:
    AVKitVideoPlayback() = default;

    std::unique_ptr<host::PlayerViewController> m_VideoViewController;
    std::unique_ptr<VideoPlayer> m_VideoPlayer;
    std::unique_ptr<CancelOnTouchView> m_CancelOnTouchView;
    float m_BgColor[4] = {0, 0, 0, 1};
    std::string m_VideoGravity;
    bool m_ShowControls = true;
    bool m_CancelOnTouch = false;
    bool m_Finished = false;
    bool m_TakesTouches = false;
    std::recursive_mutex m_Lock;
};

extern std::shared_ptr<AVKitVideoPlayback> _AVKitVideoPlayback;
