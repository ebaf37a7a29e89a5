#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Derud/CameraCapture.h"
#include "Host/MoviePlayer/MoviePlayer.h"
#include "Host/MoviePlayer/MovieReader.h"
#include "Host/MoviePlayer/PlayerLayer.h"
#include "Host/UI/View.h"

// The shell's movie player: loads a movie asynchronously, tells its delegate when it can play,
// when it played to its end and what failed, and plays into a view or, for a local file, into a
// GPU texture: a reader decodes the video track in step with the player's clock and each new
// frame becomes a texture through the texture cache (CMVideoSampling).
//
// Errors are printed as "[<category>]Error: <text>" ("prepareAsset", "prepareReader") and handed
// to the delegate; nothing is retried.
//
// Main thread only: the asset's load completes on a worker and is moved to the main queue
// before anything of the player is touched. The delegate is not owned and outlives the player.

// A failure with its texts (the platform's error object).
struct VideoPlayerError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // Null when the failure has only a text.
    virtual void onPlayerError(const VideoPlayerError* error) = 0;
};

// A view showing a player's picture through its player layer: on each display refresh the frame
// at the player's time, laid over the view by the layer's gravity. The view holds the player it
// shows, so a player its owner unloads stays (paused) for as long as a view shows it.
class VideoPlayerView : public host::View
{
public:
    explicit VideoPlayerView(const host::Rect& frame = host::Rect()) : host::View(frame), m_Layer(*this) {}
    host::MoviePlayer* player() const { return m_Player.get(); }
    // Null stops showing (the view keeps its last picture).
    void setPlayer(std::shared_ptr<host::MoviePlayer> player)
    {
        m_Layer.SetPlayer(player.get());
        m_Player = std::move(player);
    }
    host::PlayerLayer& playerLayer() { return m_Layer; }

private:
    std::shared_ptr<host::MoviePlayer> m_Player;
    host::PlayerLayer m_Layer;   // after the player: lets go of it first
};

// Set by every audio route change; the texture path restarts a player the change stopped and
// clears it then.
extern bool AudioRouteWasChanged;

class VideoPlayer
{
public:
    // True exactly for file URLs (and plain paths).
    static bool CanPlayToTexture(const std::string& url);
    // True when the video's aspect ratio equals the screen's, or is smaller by less than one
    // pixel's worth (single-precision arithmetic, as the platform computes it).
    static bool CheckScalingModeAspectFill(host::Size videoSize, host::Size screenSize);

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    VideoPlayerDelegate* delegate = nullptr;

    bool loadVideo(const std::string& url);
    bool readyToPlay() const { return _playerReady; }
    host::Size videoSize() const { return _videoSize; }
    host::MediaTime duration() const { return _duration; }
    float durationSeconds() const;
    host::MoviePlayer* player() const { return _player.get(); }
    // The presentation time of the frame last turned into a texture.
    host::MediaTime lastFrameTimestamp() const { return _lastFrameTimestamp; }

    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool playVideoPlayer();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    // Whole seconds: the target's time scale is 1.
    void seekTo(float seconds);
    void seekToTimestamp(host::MediaTime time);
    // The texture for the player's current time (texture path); 0 without a reader.
    intptr_t curFrameTexture();
    void setAudioVolume(float volume);
    void unloadPlayer();

private:
    bool _playWithPrepareBlock(bool (VideoPlayer::*prepare)(VideoPlayerView*), VideoPlayerView* view);
    bool attachToView(VideoPlayerView* view);
    bool prepareReaderBlock(VideoPlayerView*) { return prepareReader(); }
    bool prepareReader();
    void prepareAsset(const std::shared_ptr<host::MovieAsset>& asset);
    void observeCurrentItem(host::MoviePlayerItem* item);
    void observeItemStatus(int status);
    void becomeReady();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    void stopObservingItem();
    void reportError(const VideoPlayerError& error, const char* category);
    void reportErrorWithString(const char* text, const char* category);

    std::shared_ptr<host::MoviePlayerItem> _playerItem;
    std::shared_ptr<host::MoviePlayer> _player;   // shared with the views it plays into
    std::unique_ptr<host::MovieReader> _reader;
    std::shared_ptr<host::MovieReaderVideoOutput> _videoOut;
    host::MovieSampleBufferPtr _cmSampleBuffer;
    CMVideoSampling _videoSampling;
    host::MediaTime _duration, _curTime, _curFrameTimestamp, _lastFrameTimestamp;
    host::Size _videoSize;
    bool _playerReady = false, _assetReady = false, _itemReady = false;
    // Cleared by the destructor: the asset's completion reaches the main queue later.
    std::shared_ptr<VideoPlayer*> m_Self;
};
