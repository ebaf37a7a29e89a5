/*
 * Keeps a movie's playback position as arithmetic on the media clock, and drives the sound and the
 * end notification from it. The position is a base time plus the clock time since then multiplied
 * by the rate, so nothing has to advance it per refresh. Changing the rate or seeking sets a new
 * base and then brings the sound into line. A display link compares the position with the
 * duration, and an item's status is settled in a task on the main queue.
 */
#include "Host/MoviePlayer/MoviePlayer.h"

#include <algorithm>

#include "Host/NotificationCenter/NotificationCenter.h"

namespace host
{
const char* const kPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
const char* const kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

namespace
{
// Player times are kept to the microsecond.
constexpr int32_t kPlayerTimeScale = 1000000;
}

void MoviePlayerItem::SetStatusObserver(std::function<void(int)> observer)
{
    // The observer hears the current status at once, so one set after the status has settled does
    // not miss it.
    m_StatusObserver = std::move(observer);
    if (m_StatusObserver)
        m_StatusObserver(m_Status);
}

void MoviePlayerItem::SetStatus(int status, const std::string& error)
{
    if (m_Status == status)
        return;
    m_Status = status;
    m_Error = error;
    // A copy: the observer may replace itself.
    std::function<void(int)> observer = m_StatusObserver;
    if (observer)
        observer(status);
}

// The shared cell holds this player's address and is nulled by the destructor. Queued tasks keep
// the cell, not the player, and look in it before touching the player.
MoviePlayer::MoviePlayer(std::shared_ptr<MoviePlayerItem> item)
    : m_EndCheck([this] { CheckForEnd(); }), m_Self(std::make_shared<MoviePlayer*>(this))
{
    RunLoop::Main().AddDisplayLink(&m_EndCheck);
    TakeItem(std::move(item));
}

MoviePlayer::~MoviePlayer()
{
    *m_Self = nullptr;
    m_Sound.reset();
    RunLoop::Main().RemoveDisplayLink(&m_EndCheck);
}

void MoviePlayer::SetCurrentItemObserver(std::function<void(MoviePlayerItem*)> observer)
{
    m_ItemObserver = std::move(observer);
    if (m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

void MoviePlayer::ReplaceCurrentItem(std::shared_ptr<MoviePlayerItem> item)
{
    TakeItem(std::move(item));
    std::function<void(MoviePlayerItem*)> observer = m_ItemObserver;
    if (observer)
        observer(m_Item.get());
}

void MoviePlayer::TakeItem(std::shared_ptr<MoviePlayerItem> item)
{
    // The old sound belongs to the old item. Clearing the tried flag with it lets the new item
    // have its own attempt.
    m_Sound.reset();
    m_SoundTried = false;
    m_Item = std::move(item);
    m_Rate = 0.0f;
    m_BaseSeconds = 0.0;
    m_ClockAtBase = GetMediaClock().Now();
    if (!m_Item || m_Item->GetStatus() != MoviePlayerItem::kStatusUnknown)
        return;
    std::weak_ptr<MoviePlayerItem> weakItem = m_Item;
    std::shared_ptr<MoviePlayer*> self = m_Self;
    // The status is settled later on the main queue, which leaves the caller time to set an
    // observer first. The task does nothing if the player or the item is gone or another item has
    // taken its place.
    RunLoop::Main().DispatchMain([self, weakItem] {
        std::shared_ptr<MoviePlayerItem> item = weakItem.lock();
        if (*self == nullptr || !item || (*self)->m_Item != item)
            return;
        std::string error;
        // The asset's load should have ended by now: a status still unknown or loading counts as
        // failed, with the general text because there is no error to pass on.
        const int keys = item->GetAsset()->StatusOfValue("playable", &error);
        if (keys == MovieAsset::kKeyStatusLoaded && item->GetAsset()->IsPlayable())
            item->SetStatus(MoviePlayerItem::kStatusReadyToPlay, std::string());
        else
            item->SetStatus(MoviePlayerItem::kStatusFailed, error.empty() ? "The item cannot be played" : error);
        // A play asked for before the item was ready is heard now (an observer may have let the
        // player go, or replaced its item).
        if (*self != nullptr && (*self)->m_Item == item)
            (*self)->UpdateSound();
    });
}

double MoviePlayer::ElapsedSeconds() const
{
    if (!m_Item || m_Item->GetStatus() != MoviePlayerItem::kStatusReadyToPlay)
        return 0.0;
    // With a base of 10 s, a rate of 0.5 and 4 s gone on the clock, this gives 10 + 4 * 0.5 = 12
    // s.
    const double t = m_BaseSeconds + (GetMediaClock().Now() - m_ClockAtBase) * m_Rate;
    return std::clamp(t, 0.0, m_Item->GetDuration().Seconds());
}

MediaTime MoviePlayer::GetCurrentTime() const { return MediaTime::FromSeconds(ElapsedSeconds(), kPlayerTimeScale); }

void MoviePlayer::SetRate(float rate)
{
    // The position must be taken with the old rate before the new one is stored. After 3 s at rate
    // 1, a change to 2 sets the base to 3, and 2 s later the position is 3 + 2 * 2 = 7; with the
    // old base it would jump to 5 * 2 = 10.
    m_BaseSeconds = ElapsedSeconds();
    m_ClockAtBase = GetMediaClock().Now();
    m_Rate = rate;
    UpdateSound();
}

void MoviePlayer::SeekTo(MediaTime time)
{
    m_BaseSeconds = std::max(0.0, time.Seconds());
    m_ClockAtBase = GetMediaClock().Now();
    // For a ready item of 30 s, a seek to 50 s ends at 30.
    m_BaseSeconds = ElapsedSeconds();   // clamped to the item
    UpdateSound();
}

void MoviePlayer::UpdateSound()
{
    if (!m_Item || m_Item->GetStatus() != MoviePlayerItem::kStatusReadyToPlay)
        return;
    // Sound is played at the natural speed only: other rates are silent.
    if (m_Rate != 1.0f)
    {
        if (m_Sound)
            m_Sound->Pause();
        return;
    }
    if (!m_Sound && !m_SoundTried)
    {
        // Set before the attempt, so an item for which no sound could be made is not tried again
        // at each play or seek.
        m_SoundTried = true;
        m_Sound = MovieSound::Make(*m_Item->GetAsset(), m_Item->GetAudioMix());
    }
    if (m_Sound)
        m_Sound->Play(ElapsedSeconds());
}

void MoviePlayer::CheckForEnd()
{
    if (m_Rate == 0.0f || !m_Item || m_Item->GetStatus() != MoviePlayerItem::kStatusReadyToPlay)
        return;
    if (ElapsedSeconds() < m_Item->GetDuration().Seconds())
        return;
    // Stopped before the post: a rate still running would meet the end again at the next refresh
    // and notify twice.
    Pause();
    // Posted from the main queue, not from inside the refresh: an observer may destroy the
    // player and with it this display link. The item outlives the post.
    std::shared_ptr<MoviePlayerItem> item = m_Item;
    RunLoop::Main().DispatchMain(
        [item] { NotificationCenter::Default().Post(kPlayerItemDidPlayToEndTimeNotification, item.get()); });
}
}
