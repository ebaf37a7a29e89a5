#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Host/MoviePlayer/MediaTime.h"
#include "Host/MoviePlayer/MovieAsset.h"
#include "Host/MoviePlayer/MovieSound.h"
#include "Host/RunLoop/RunLoop.h"

// Players of movie assets. An item of a loaded asset becomes ready (status 1) on the main loop's
// next pass after a player took it, or failed (status 2) when its asset is not playable. The
// player's time runs on the media clock at its rate from the last play, pause or seek, and stops
// at the item's duration: on the first display refresh past the end the player stops (rate 0)
// and queues kPlayerItemDidPlayToEndTimeNotification (sender: the item) on the main queue.
//
// While a player plays at rate 1 its item's sound plays too (MovieSound.h), at the item's audio
// mix (a volume per track); paused, at another rate, or without an output it is silent.
//
// Observers are told at once of the current value (the platform's "initial" option) and then of
// each change. Main thread only.
namespace host
{
extern const char* const kPlayerItemDidPlayToEndTimeNotification;
// Posted when the audio route changes (a device comes or goes); nothing posts it headless.
extern const char* const kAudioSessionRouteChangeNotification;

class MoviePlayerItem
{
public:
    enum Status : int
    {
        kStatusUnknown = 0,
        kStatusReadyToPlay = 1,
        kStatusFailed = 2,
    };

    explicit MoviePlayerItem(std::shared_ptr<MovieAsset> asset) : m_Asset(std::move(asset)) {}
    const std::shared_ptr<MovieAsset>& GetAsset() const { return m_Asset; }
    int GetStatus() const { return m_Status; }
    const std::string& GetError() const { return m_Error; }
    // Zero until the item is ready.
    MediaTime GetDuration() const { return m_Status == kStatusReadyToPlay ? m_Asset->GetDuration() : MediaTime::Zero(); }

    // Null removes it.
    void SetStatusObserver(std::function<void(int status)> observer);
    // A change is heard from the sound's next block on.
    void SetAudioVolume(int trackID, float volume) { m_Mix->SetVolume(trackID, volume); }
    // 1 for tracks without a mix entry.
    float GetAudioVolume(int trackID) const { return m_Mix->GetVolume(trackID); }
    std::shared_ptr<const MovieAudioMix> GetAudioMix() const { return m_Mix; }

private:
    friend class MoviePlayer;
    void SetStatus(int status, const std::string& error);

    std::shared_ptr<MovieAsset> m_Asset;
    int m_Status = kStatusUnknown;
    std::string m_Error;
    std::function<void(int)> m_StatusObserver;
    std::shared_ptr<MovieAudioMix> m_Mix = std::make_shared<MovieAudioMix>();   // read by the sound's thread
};

class MoviePlayer
{
public:
    explicit MoviePlayer(std::shared_ptr<MoviePlayerItem> item);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    MoviePlayerItem* GetCurrentItem() const { return m_Item.get(); }
    // Told with the current item (null when there is none). Null removes it.
    void SetCurrentItemObserver(std::function<void(MoviePlayerItem*)> observer);
    void ReplaceCurrentItem(std::shared_ptr<MoviePlayerItem> item);
    void SetAllowsExternalPlayback(bool allow) { m_AllowsExternalPlayback = allow; }

    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    float GetRate() const { return m_Rate; }
    void SetRate(float rate);
    // Zero without a ready item; never past the item's duration.
    MediaTime GetCurrentTime() const;
    void SeekTo(MediaTime time);

private:
    void TakeItem(std::shared_ptr<MoviePlayerItem> item);
    double ElapsedSeconds() const;
    void CheckForEnd();
    // The sound follows the rate and the time: made on the first play of a ready item.
    void UpdateSound();

    std::shared_ptr<MoviePlayerItem> m_Item;
    std::function<void(MoviePlayerItem*)> m_ItemObserver;
    float m_Rate = 0.0f;
    double m_BaseSeconds = 0.0;   // the time at the last rate change or seek
    double m_ClockAtBase = 0.0;   // the media clock then
    bool m_AllowsExternalPlayback = true;
    DisplayLink m_EndCheck;
    std::unique_ptr<MovieSound> m_Sound;
    bool m_SoundTried = false;   // for the current item
    // Cleared by the destructor: readiness is queued on the main loop.
    std::shared_ptr<MoviePlayer*> m_Self;
};
}
