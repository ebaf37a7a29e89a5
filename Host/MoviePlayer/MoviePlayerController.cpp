/*
 * Runs a movie from URL to finish notice by chaining an asset load, a player item and a player,
 * and tells the outside through notifications sent by the controller. PrepareToPlay starts the
 * load on a worker, whose completion hops to the main queue and enters Prepared, which posts what
 * was found and then builds the player. Play, Pause and Stop act on that player once it exists;
 * before that, Play starts the load and Stop leaves a flag that Prepared reads.
 */
#include "Host/MoviePlayer/MoviePlayerController.h"

#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/RunLoop/RunLoop.h"

namespace host
{
const char* const kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const kMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
const char* const kMovieSourceTypeAvailableNotification = "MPMovieSourceTypeAvailableNotification";
const char* const kMovieMediaTypesAvailableNotification = "MPMovieMediaTypesAvailableNotification";
const char* const kMovieNaturalSizeAvailableNotification = "MPMovieNaturalSizeAvailableNotification";

std::unique_ptr<MoviePlayerController> MoviePlayerController::Make(const std::string& url)
{
    std::shared_ptr<MovieAsset> asset = MovieAsset::Make(url);
    if (!asset)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<MoviePlayerController>(new MoviePlayerController(std::move(asset)));
}

MoviePlayerController::MoviePlayerController(std::shared_ptr<MovieAsset> asset)
    : m_Asset(std::move(asset)), m_Self(std::make_shared<MoviePlayerController*>(this))
{
    m_View.AddSubview(&m_Background);
}

void MoviePlayerController::SetScalingMode(int mode)
{
    m_ScalingMode = mode;
    static const PlayerLayer::Gravity kGravities[] = {PlayerLayer::kGravityNaturalSize, PlayerLayer::kGravityAspect,
                                                      PlayerLayer::kGravityAspectFill, PlayerLayer::kGravityResize};
    // A mode outside 0 to 3 shows as aspect fit, yet GetScalingMode still returns it: 7 is stored
    // as 7.
    m_Layer.SetGravity(mode >= 0 && mode <= 3 ? kGravities[mode] : PlayerLayer::kGravityAspect);
}

MoviePlayerController::~MoviePlayerController()
{
    *m_Self = nullptr;
    // Prepared sets m_Item and registers the observer in the same run, so an item means there is a
    // registration to undo.
    if (m_Item)
        NotificationCenter::Default().RemoveObserver(this);
    m_Background.RemoveFromSuperview();
}

void MoviePlayerController::PrepareToPlay()
{
    if (m_Preparing)
        return;
    // Stays set from here on, so the asset is loaded and Prepared runs at most once per
    // controller.
    m_Preparing = true;
    std::shared_ptr<MoviePlayerController*> self = m_Self;
    m_Asset->LoadValuesAsynchronously({"tracks", "playable"}, [self] {
        // The check of *self must run on the main thread, where the destructor clears it; on the
        // worker the controller could go between check and call.
        RunLoop::Main().DispatchMain([self] {
            if (*self)
                (*self)->Prepared();
        });
    });
}

void MoviePlayerController::Prepared()
{
    NotificationCenter& center = NotificationCenter::Default();
    const bool loaded = m_Asset->StatusOfValue("playable", nullptr) == MovieAsset::kKeyStatusLoaded;
    m_SourceType = !loaded ? kSourceTypeUnknown : (m_Asset->IsFileURL() ? kSourceTypeFile : kSourceTypeStreaming);
    // Every post may end the playback and destroy this controller: check after each.
    std::shared_ptr<MoviePlayerController*> self = m_Self;
    center.Post(kMovieSourceTypeAvailableNotification, this);
    if (*self == nullptr)
        return;
    if (!loaded)
    {
        center.Post(kMoviePlayerPlaybackDidFinishNotification, this);
        return;
    }
    // A movie with pictures and sound gives 1 | 2 = 3, one with sound alone 2.
    m_MediaTypes = (m_Asset->HasVideoTrack() ? kMediaTypeVideo : 0u) | (m_Asset->GetAudioTrackIDs().empty() ? 0u : kMediaTypeAudio);
    center.Post(kMovieMediaTypesAvailableNotification, this);
    if (*self == nullptr || m_MediaTypes == 0)
        return;
    m_Asset->GetNaturalSize(&m_NaturalSize.width, &m_NaturalSize.height);
    center.Post(kMovieNaturalSizeAvailableNotification, this);
    if (*self == nullptr || m_Stopped)
        return;

    m_Item = std::make_shared<MoviePlayerItem>(m_Asset);
    m_Player = std::make_unique<MoviePlayer>(m_Item);
    m_Layer.SetPlayer(m_Player.get());
    // The observer is called at once with the unknown status, which matches neither branch;
    // m_Player is set before the ready status arrives.
    m_Item->SetStatusObserver([this](int status) {
        if (status == MoviePlayerItem::kStatusReadyToPlay)
            m_Player->Play();
        else if (status == MoviePlayerItem::kStatusFailed)
            NotificationCenter::Default().Post(kMoviePlayerPlaybackDidFinishNotification, this);
    });
    // Filtered by this item, so the end of another player's movie is not reported here.
    center.AddObserver(this, kPlayerItemDidPlayToEndTimeNotification, m_Item.get(),
                       [this](const Notification&) { NotificationCenter::Default().Post(kMoviePlayerPlaybackDidFinishNotification, this); });
}

void MoviePlayerController::Play()
{
    // Lets a load still under way go on to make its player after an earlier Stop.
    m_Stopped = false;
    if (m_Player)
        m_Player->Play();
    else
        PrepareToPlay();
}

void MoviePlayerController::Pause()
{
    if (m_Player)
        m_Player->Pause();
}

void MoviePlayerController::Stop()
{
    m_Stopped = true;
    if (m_Player)
    {
        m_Player->Pause();
        m_Player->SeekTo(MediaTime::Zero());
    }
}
}
