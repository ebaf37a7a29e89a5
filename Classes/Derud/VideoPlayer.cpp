/*
 * Loads a movie in the background and plays it either into a view or as textures fetched frame by
 * frame. loadVideo leads to prepareAsset on the main run loop, which builds the item and the
 * player; two observers then report the item as current and as playable, and once both have, the
 * delegate hears onPlayerReady. Play calls return false before that. For textures a separate
 * reader decodes the frames, and curFrameTexture keeps it in step with the player's clock.
 * unloadPlayer tears all of this down.
 */
#include "Classes/Derud/VideoPlayer.h"

#include <cmath>
#include <cstdio>

#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/RunLoop/RunLoop.h"

// Shared by all players: any player's route observer sets it, and the first stopped player asked
// for a texture clears it.
bool AudioRouteWasChanged = false;

bool VideoPlayer::CanPlayToTexture(const std::string& url) { return host::IsFileURLString(url); }

// True when video and screen have practically the same aspect. 1920x1080 on 1280x720 gives ratio 1
// and true; 1024x768 on 1920x1080 gives 0.75, and 768 is not 1024, so false. Rounding up forgives
// a ratio that shrinks each side by less than a pixel, but none above 1.
bool VideoPlayer::CheckScalingModeAspectFill(host::Size videoSize, host::Size screenSize)
{
    const float ratio = (videoSize.width / videoSize.height) / (screenSize.width / screenSize.height);
    return videoSize.width == std::ceil(videoSize.width * ratio) && videoSize.height == std::ceil(videoSize.height * ratio);
}

// m_Self is a shared cell holding this object's address. Pending loads copy the cell instead of
// the bare pointer, and the destructor empties it, so a load that ends later finds null. The cell
// has no lock: destroy the player on the thread of the main run loop.
VideoPlayer::VideoPlayer() : m_Self(std::make_shared<VideoPlayer*>(this)) {}

VideoPlayer::~VideoPlayer()
{
    *m_Self = nullptr;
    unloadPlayer();
}

float VideoPlayer::durationSeconds() const { return _duration.IsValid() ? (float)_duration.Seconds() : 0.0f; }

// true only means that loading has begun; later failures arrive through the delegate. false comes
// without a delegate call.
bool VideoPlayer::loadVideo(const std::string& url)
{
    std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make(url);
    if (!asset)
        return false;
    std::shared_ptr<VideoPlayer*> self = m_Self;
    asset->LoadValuesAsynchronously({"tracks", "playable"}, [self, asset] {
        // Moves on to the main run loop whatever thread finishes the loading; the captured asset
        // stays alive until then.
        host::RunLoop::Main().DispatchMain([self, asset] {
            if (*self)
                (*self)->prepareAsset(asset);
        });
    });
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<host::MovieAsset>& asset)
{
    for (const char* key : {"tracks", "playable"})
    {
        std::string text;
        if (asset->StatusOfValue(key, &text) == host::MovieAsset::kKeyStatusFailed)
        {
            reportError(VideoPlayerError{text, "The movie could not be opened."}, "prepareAsset");
            return;
        }
    }
    if (!asset->IsPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // Comes after the checks, so a movie that fails them leaves the previous item in place.
    stopObservingItem();

    _playerItem = std::make_shared<host::MoviePlayerItem>(asset);
    _playerItem->SetStatusObserver([this](int status) { observeItemStatus(status); });
    host::NotificationCenter::Default().AddObserver(this, host::kPlayerItemDidPlayToEndTimeNotification, _playerItem.get(),
                                                    [this](const host::Notification&) {
                                                        if (delegate)
                                                            delegate->onPlayerDidFinishPlayingVideo();
                                                    });
    // The player is built once and reused by later loads, so the route observer is added once as
    // well.
    if (!_player)
    {
        _player = std::make_shared<host::MoviePlayer>(_playerItem);
        _player->SetCurrentItemObserver([this](host::MoviePlayerItem* item) { observeCurrentItem(item); });
        _player->SetAllowsExternalPlayback(false);
        host::NotificationCenter::Default().AddObserver(this, host::kAudioSessionRouteChangeNotification, nullptr,
                                                        [](const host::Notification&) { AudioRouteWasChanged = true; });
    }
    // A player kept from an earlier load gets the new item; one that already holds it is just
    // wound to the start.
    if (_player->GetCurrentItem() != _playerItem.get())
        _player->ReplaceCurrentItem(_playerItem);
    else
        _player->SeekTo(host::MediaTime::Zero());
}

void VideoPlayer::observeCurrentItem(host::MoviePlayerItem* item)
{
    if (item == nullptr)
        return;
    // The two observers may report in either order: each sets its own flag, and calls becomeReady
    // only if the other flag is set.
    _itemReady = true;
    if (_assetReady)
        becomeReady();
}

void VideoPlayer::observeItemStatus(int status)
{
    if (status == host::MoviePlayerItem::kStatusReadyToPlay)
    {
        // Size and duration are stored before becomeReady, so the delegate can read them in
        // onPlayerReady. Without a video track the size stays unchanged.
        const std::shared_ptr<host::MovieAsset>& asset = _playerItem->GetAsset();
        if (asset->HasVideoTrack())
            asset->GetNaturalSize(&_videoSize.width, &_videoSize.height);
        _duration = _playerItem->GetDuration();
        _assetReady = true;
        if (_itemReady)
            becomeReady();
    }
    else if (status == host::MoviePlayerItem::kStatusFailed)
        reportError(VideoPlayerError{_playerItem->GetError(), "The item could not be played."}, "prepareAsset");
}

void VideoPlayer::becomeReady()
{
    _playerReady = true;
    if (delegate)
        delegate->onPlayerReady();
}

// Playback starts only if the player is ready and the prepare step succeeds; a null step means
// there is no target to prepare.
bool VideoPlayer::_playWithPrepareBlock(bool (VideoPlayer::*prepare)(VideoPlayerView*), VideoPlayerView* view)
{
    if (!_playerReady)
        return false;
    if (prepare && !(this->*prepare)(view))
        return false;
    // With both stamps at zero, the texture path reads from the reader again and takes the first
    // frame stamped later than zero as new.
    _lastFrameTimestamp = _curFrameTimestamp = host::MediaTime::Zero();
    _player->Play();
    return true;
}

bool VideoPlayer::attachToView(VideoPlayerView* view)
{
    view->setPlayer(_player);
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view) { return _playWithPrepareBlock(&VideoPlayer::attachToView, view); }
bool VideoPlayer::playToTexture() { return _playWithPrepareBlock(&VideoPlayer::prepareReaderBlock, nullptr); }
bool VideoPlayer::playVideoPlayer() { return _playWithPrepareBlock(nullptr, nullptr); }

// The ready flag is tested first: it is set only after a player has reported its item, so _player
// is not null behind it.
bool VideoPlayer::isPlaying() const { return _playerReady && _player->GetRate() != 0.0f; }

void VideoPlayer::pause()
{
    if (_playerReady && _player->GetRate() != 0.0f)
        _player->Pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && _player->GetRate() == 0.0f)
        _player->Play();
}

void VideoPlayer::rewind() { seekToTimestamp(host::MediaTime::Zero()); }

void VideoPlayer::seekTo(float seconds) { seekToTimestamp(host::MediaTime::FromSeconds(seconds, 1)); }

void VideoPlayer::seekToTimestamp(host::MediaTime time)
{
    if (_player)
        _player->SeekTo(time);
    // Both stamps move with the player, so the next frame stamped after the target counts as new.
    _lastFrameTimestamp = _curFrameTimestamp = time;
}

bool VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return false;
    // Each preparation makes a new reader over the whole movie, so the former reader is cancelled
    // and dropped first.
    cleanupAssetReader();
    const std::shared_ptr<host::MovieAsset>& asset = _playerItem->GetAsset();
    if (!asset->IsFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    std::string text;
    _reader = host::MovieReader::Make(asset, &text);
    if (!_reader)
        reportError(VideoPlayerError{text, "The movie could not be read."}, "prepareReader");
    // Without a reader there is nothing to add the output to: that is reported below as well.
    if (_reader)
        _reader->SetTimeRange(host::MediaTime::Zero(), _duration);
    _videoOut = std::make_shared<host::MovieReaderVideoOutput>();
    _videoOut->SetAlwaysCopiesSampleData(false);
    if (!_reader || !_reader->CanAddOutput(*_videoOut))
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    _reader->AddOutput(_videoOut);
    if (!_reader->StartReading())
        reportError(VideoPlayerError{_reader->GetError(), "The movie could not be read."}, "prepareReader");
    // Lets go of the old sample and texture before the sampler is initialised again.
    cleanupCVTextureCache();
    CMVideoSampling_Initialize(&_videoSampling);
    return true;
}

// Example with frames at 0.00, 0.04, 0.08 and 0.12 s: a first query at 0.10 reads up to 0.12 and
// samples that frame. At 0.11 nothing is read and the same texture returns; at 0.13 the next frame
// is read. Without a reader the answer is 0.
intptr_t VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    const intptr_t texture = CMVideoSampling_LastSampledTexture(&_videoSampling);
    const host::MediaTime now = _player ? _player->GetCurrentTime() : host::MediaTime::Zero();

    // A route change stops playback; the first texture query after it resumes, once.
    if (AudioRouteWasChanged && _player && _player->GetRate() == 0.0f)
    {
        _player->SetRate(1.0f);
        AudioRouteWasChanged = false;
    }
    if (host::CompareMediaTime(now, _curTime) == 0)
        return texture;   // the clock has not moved

    if (_reader->GetStatus() == host::MovieReader::kStatusReading)
    {
        _curTime = now;
        // Skips every frame whose time has passed; stops at the first one in the future.
        while (_curFrameTimestamp <= _curTime && _reader->GetStatus() == host::MovieReader::kStatusReading)
        {
            _cmSampleBuffer = _videoOut->CopyNextSampleBuffer();
            if (!_cmSampleBuffer)
            {
                // No further sample: the sampler is released, so the handle fetched above must not
                // be returned.
                cleanupCVTextureCache();
                return 0;
            }
            _curFrameTimestamp = _cmSampleBuffer->presentationTime;
        }
    }
    // Samples each frame once. From here on _videoSize is that of the decoded image, no longer the
    // track's natural size.
    if (_lastFrameTimestamp < _curFrameTimestamp && _cmSampleBuffer)
    {
        _lastFrameTimestamp = _curFrameTimestamp;
        size_t w = 0, h = 0;
        const intptr_t sampled = CMVideoSampling_SampleBuffer(&_videoSampling, _cmSampleBuffer->image, &w, &h);
        _videoSize = host::Size{(float)w, (float)h};
        return sampled;
    }
    return texture;
}

void VideoPlayer::setAudioVolume(float volume)
{
    // A volume set before the player is ready is dropped, not remembered. It applies to the
    // current item, so set it again after loading another movie.
    if (!_playerReady)
        return;
    for (int track : _playerItem->GetAsset()->GetAudioTrackIDs())
        _playerItem->SetAudioVolume(track, volume);
}

// Leaves the delegate and _videoSize as they are; the destructor runs this again after an explicit
// unload.
void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    _duration = _curTime = _lastFrameTimestamp = _curFrameTimestamp = host::MediaTime::Zero();
    _playerReady = _assetReady = _itemReady = false;
}

void VideoPlayer::cleanupCVTextureCache()
{
    _cmSampleBuffer.reset();
    // Also reached when no reader was ever prepared, so this call has to accept a sampler that is
    // not initialised.
    CMVideoSampling_Uninitialize(&_videoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (_reader)
        _reader->CancelReading();
    _reader.reset();
    _videoOut.reset();
}

void VideoPlayer::stopObservingItem()
{
    if (!_playerItem)
        return;
    // The player may still share the item after the reset below, so the callbacks holding this are
    // detached first.
    _playerItem->SetStatusObserver(nullptr);
    host::NotificationCenter::Default().RemoveObserver(this, host::kPlayerItemDidPlayToEndTimeNotification);
    _playerItem.reset();
}

void VideoPlayer::cleanupPlayer()
{
    if (_player)
    {
        // Observers go before the pause and the release, so that neither can call back into a
        // player being taken apart.
        host::NotificationCenter::Default().RemoveObserver(this, host::kAudioSessionRouteChangeNotification);
        _player->SetCurrentItemObserver(nullptr);
        _player->Pause();
        _player.reset();
    }
    stopObservingItem();
}

// Callers pass temporaries: the delegate may use the error only during the call.
void VideoPlayer::reportError(const VideoPlayerError& error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    std::printf("%s\n", error.localizedFailureReason.c_str());
    if (delegate)
        delegate->onPlayerError(&error);
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    std::printf("[%s]Error: %s\n", category, text);
    // Here the delegate receives null, so its onPlayerError must accept a missing error.
    if (delegate)
        delegate->onPlayerError(nullptr);
}
