#pragma once

#include <memory>
#include <string>

#include "Host/MoviePlayer/MoviePlayer.h"
#include "Host/MoviePlayer/PlayerLayer.h"
#include "Host/UI/View.h"

// The other full-screen player: a controller with its own view, playing a movie by URL once it
// is prepared (the player starts by itself). Preparing loads the asset; then it posts, with the
// controller as sender, the source type (0 when nothing could be opened, 1 a file, 2 a stream),
// the media types (bits: 1 video, 2 audio; 0 none), the natural size, and starts; the end of the
// movie or a failed load posts kMoviePlayerPlaybackDidFinishNotification.
//
// Main thread only: the load completes on a worker and is moved to the main queue.
namespace host
{
extern const char* const kMoviePlayerPlaybackDidFinishNotification;
extern const char* const kMoviePlayerDidExitFullscreenNotification;
extern const char* const kMovieSourceTypeAvailableNotification;
extern const char* const kMovieMediaTypesAvailableNotification;
extern const char* const kMovieNaturalSizeAvailableNotification;

class MoviePlayerController
{
public:
    enum SourceType : int
    {
        kSourceTypeUnknown = 0,
        kSourceTypeFile = 1,
        kSourceTypeStreaming = 2,
    };
    enum MediaTypes : unsigned
    {
        kMediaTypeVideo = 1,
        kMediaTypeAudio = 2,
    };

    // Null for an empty URL.
    static std::unique_ptr<MoviePlayerController> Make(const std::string& url);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    View& GetView() { return m_View; }
    View& GetBackgroundView() { return m_Background; }
    void PrepareToPlay();
    PlayerLayer& GetPlayerLayer() { return m_Layer; }
    void SetControlStyle(int style) { m_ControlStyle = style; }
    int GetControlStyle() const { return m_ControlStyle; }
    // 0 natural size, 1 aspect fit, 2 aspect fill, 3 fill.
    void SetScalingMode(int mode);
    int GetScalingMode() const { return m_ScalingMode; }
    int GetMovieSourceType() const { return m_SourceType; }
    unsigned GetMovieMediaTypes() const { return m_MediaTypes; }
    Size GetNaturalSize() const { return m_NaturalSize; }
    // Null until prepared.
    MoviePlayer* GetPlayer() const { return m_Player.get(); }
    void Play();
    void Pause();
    void Stop();

private:
    explicit MoviePlayerController(std::shared_ptr<MovieAsset> asset);
    void Prepared();

    std::shared_ptr<MovieAsset> m_Asset;
    std::shared_ptr<MoviePlayerItem> m_Item;
    std::unique_ptr<MoviePlayer> m_Player;
    View m_View;
    View m_Background;
    PlayerLayer m_Layer{m_View};  // after the player: it lets go of it first
    int m_ControlStyle = 1;
    int m_ScalingMode = 1;
    int m_SourceType = kSourceTypeUnknown;
    unsigned m_MediaTypes = 0;
    Size m_NaturalSize;
    bool m_Preparing = false;
    bool m_Stopped = false;
    // Cleared by the destructor: the load reaches the main queue later.
    std::shared_ptr<MoviePlayerController*> m_Self;
};
}
