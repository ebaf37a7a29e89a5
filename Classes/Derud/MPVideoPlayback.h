#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Host/MoviePlayer/MoviePlayerController.h"

class CancelOnTouchView;

// A full-screen movie over the movie player controller: its view over the root view's bounds
// (inside a cancel view when a touch cancels), the engine paused from the request until
// `finish`. It finishes at the movie's end, when no source type or no media could be found, on
// a cancelling touch and on a new request; the natural size turns aspect fit into aspect fill
// when the two ratios agree.
//
// Main thread only; `finish` holds the object's lock (notifications, the cancel block and a new
// request can each reach it). The object is held by the shell's current-playback slot.
class MPVideoPlayback : public DerudViewControllerListener, public std::enable_shared_from_this<MPVideoPlayback>
{
public:
    // Pauses the engine, keeps the settings, registers as a view-controller listener and starts
    // the movie on the next pass of the main loop.
    static std::shared_ptr<MPVideoPlayback> initAndPlay(const std::string& url, const float* rgba, int controlStyle,
                                                        int scalingMode, bool cancelOnTouch);
    ~MPVideoPlayback() override;

    void actuallyStartTheMovie(const std::string& url);
    void finish();

    host::MoviePlayerController* moviePlayer() const { return m_MoviePlayer.get(); }
    CancelOnTouchView* cancelOnTouchView() const { return m_CancelOnTouchView.get(); }

    unsigned ImplementedViewControllerOperations() const override { return kViewDidLayoutSubviews; }
    void viewDidLayoutSubviews(const host::Notification&) override;

private:
    MPVideoPlayback() = default;
    void moviePlayBackSourceTypeAvailable();
    void moviePlayBackMediaTypesAvailable();
    void moviePlayBackNaturalSizeAvailable();

    std::unique_ptr<host::MoviePlayerController> m_MoviePlayer;
    std::unique_ptr<CancelOnTouchView> m_CancelOnTouchView;
    float m_BgColor[4] = {0, 0, 0, 1};
    int m_ControlMode = 0;
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    bool m_Listening = false;
    bool m_Finished = false;
    std::recursive_mutex m_Lock;
};

// The current playback of this kind, or null.
extern std::shared_ptr<MPVideoPlayback> _MPVideoPlayback;
